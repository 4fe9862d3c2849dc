#!/usr/bin/env bash
# mz350ctl fleet list --discover finds every mz350-sim --discovery across a veth pair between
# two network namespaces made here (10.214.0.0/24 only), each once, together with an address
# given with --net that the discovery also finds; then backs them all up.
set -uo pipefail
ctl=$1
sim=$2
source "$(dirname "$0")/veth_pair.sh"
veth_pair mz350fleet 10.214.0

for port in 45001 45002 45003; do
    ip netns exec "$b" "$sim" --udp "10.214.0.2:$port" --discovery 2>"$work/sim-$port.log" &
done
for port in 45001 45002 45003; do
    for _ in $(seq 50); do grep -q serving "$work/sim-$port.log" && break; sleep 0.1; done
    grep -q serving "$work/sim-$port.log" || fail "mz350-sim: $(cat "$work/sim-$port.log")"
done

export XDG_DATA_HOME=$work/data
timeout 60 ip netns exec "$a" "$ctl" fleet list --discover --net 10.214.0.2:45002 \
    >"$work/list.out" 2>"$work/list.err" || fail "fleet list: $(cat "$work/list.err")"
python3 - "$work/list.out" <<'PY' || fail "fleet list printed: $(cat "$work/list.out")"
import json, sys
*units, summary = [json.loads(line) for line in open(sys.argv[1])]
assert summary == {"summary": {"units": 3, "reached": 3, "unreached": 0}}, summary
assert sorted(u["unit"] for u in units) == [f"10.214.0.2:{p}" for p in (45001, 45002, 45003)]
for u in units:
    assert u["reached"] and u["build"] == "MZ-350 SIM 1.0" and u["family"] == "sing", u
    assert u["mode"] == 0 and u["locked"] is False and u["health"]["lastExchange"], u
PY
timeout 60 ip netns exec "$a" "$ctl" fleet backup --discover >"$work/backup.out" 2>"$work/err" \
    || fail "fleet backup: $(cat "$work/err")"
[[ $(ls "$work/data/mz350/backups" | grep -c -- '-backup\.sp$') == 3 ]] \
    || fail "backups: $(ls "$work/data/mz350/backups")"
echo "1 passed, 0 failed"
