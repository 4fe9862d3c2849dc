#!/usr/bin/env bash
# mz350ctl dump against a simulator whose replies come late or not at all: the dump is exact
# (equal to the one a faultless simulator of the same state gives) or it fails with status 1.
# Never status 0 with wrong values.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"

# A state that differs from the defaults where a misplaced reply would show.
start_sim --state "$work/state.json"
"$ctl" --net "127.0.0.1:$port" set system.mode 3 2>/dev/null || fail "set system.mode"
"$ctl" --net "127.0.0.1:$port" set music.eq.2 '{"gain":-35,"bypassed":true}' 2>/dev/null \
    || fail "set music.eq.2"
"$ctl" --net "127.0.0.1:$port" dump >"$work/reference.json" 2>"$work/err.log" \
    || fail "reference dump: $(cat "$work/err.log")"
stop_sim

exact=0
failed=0
# dump_under NAME [simulator options…]: one dump against a faulty simulator of the same state.
dump_under() {
    local name=$1
    shift
    cp "$work/state.json" "$work/faulty.json"
    start_sim --state "$work/faulty.json" "$@"
    set +e
    "$ctl" --net "127.0.0.1:$port" dump >"$work/dump.json" 2>"$work/ctl.log"
    local status=$?
    set -e
    last_status=$status
    stop_sim
    local resent dropped
    resent=$(grep -c "again, attempt" "$work/ctl.log" || true)
    dropped=$(grep -c "dropped" "$work/ctl.log" || true)
    echo "$name: status $status, $resent resends, $dropped frames dropped; $(tail -n 1 "$work/sim.log")"
    if [[ $status == 0 ]]; then
        python3 - "$work/reference.json" "$work/dump.json" <<'PY' || fail "$name: status 0 with a wrong dump"
import json, sys
reference, dump = (json.load(open(p)) for p in sys.argv[1:])
if reference != dump:
    for set_name in ("sing", "dance"):
        for section, fields in reference.get(set_name, {}).items():
            if dump.get(set_name, {}).get(section) != fields:
                print(f"differs: {set_name}.{section}", file=sys.stderr)
    sys.exit(1)
PY
        exact=$((exact + 1))
    elif [[ $status == 1 ]]; then
        failed=$((failed + 1))
    else
        fail "$name: status $status: $(cat "$work/ctl.log")"
    fi
}

dump_under "every 7th reply late" --late-every 7
for seed in 5 7 9; do
    dump_under "every 7th late, 5 % lost (seed $seed)" --late-every 7 --drop-percent 5 --seed "$seed"
done
# Every reply misses the 800 ms time-out: nothing can be read, so the dump must fail.
dump_under "every reply 850 ms late" --latency 850
[[ $last_status == 1 ]] || fail "a dump through replies that all came late did not fail"
(( exact >= 1 )) || fail "no dump came through the late replies"
echo "$exact exact, $failed failed with status 1"
echo "1 passed, 0 failed"
