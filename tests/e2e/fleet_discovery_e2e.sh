#!/usr/bin/env bash
# mz350ctl fleet list --discover finds every mz350-sim --discovery across a veth pair between
# two network namespaces made here (10.214.0.0/24 only), each once, together with an address
# given with --net that the discovery also finds; then backs them all up.
set -uo pipefail
ctl=$1
sim=$2
if [[ $(id -u) -ne 0 ]] || ! command -v ip >/dev/null; then
    echo "skipped: creating network namespaces needs root and iproute2"
    exit 77
fi
a=mz350fleet-a-$$
b=mz350fleet-b-$$
work=$(mktemp -d)
cleanup() {
    ip netns pids "$b" 2>/dev/null | xargs -r kill 2>/dev/null
    ip netns del "$a" 2>/dev/null
    ip netns del "$b" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
if ! ip netns add "$a" 2>"$work/err" || ! ip netns add "$b" 2>>"$work/err"; then
    echo "skipped: network namespaces cannot be created here: $(cat "$work/err")"
    exit 77
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
ip link add va netns "$a" type veth peer name vb netns "$b" || fail "veth"
ip -n "$a" addr add 10.214.0.1/24 dev va
ip -n "$b" addr add 10.214.0.2/24 dev vb
for ns in "$a" "$b"; do ip -n "$ns" link set lo up; done
ip -n "$a" link set va up
ip -n "$b" link set vb up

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
