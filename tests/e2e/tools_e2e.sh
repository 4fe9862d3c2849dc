#!/usr/bin/env bash
# mz350ctl against a separate mz350-sim process on 127.0.0.1, and against the built-in simulator.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"

# One processor across separate runs and a restart of the simulator.
start_sim --state "$work/state.json"
"$ctl" --net "127.0.0.1:$port" set system.mode 3 2>"$work/ctl.log" || fail "set: $(cat "$work/ctl.log")"
[[ $("$ctl" --net "127.0.0.1:$port" get system.mode 2>/dev/null) == 3 ]] || fail "get after set"
stop_sim
start_sim --state "$work/state.json"
[[ $("$ctl" --net "127.0.0.1:$port" get system.mode 2>/dev/null) == 3 ]] || fail "state did not survive a restart"
"$ctl" --net "127.0.0.1:$port" set music.eq.2 '{"gain":-35,"bypassed":true}' 2>/dev/null || fail "band set"
band=$("$ctl" --net "127.0.0.1:$port" get music.eq.2 2>/dev/null)
[[ $band == *'"gain":-35'*'"bypassed":true'* ]] || fail "band read back as $band"
# A peer that pads every reply report to 64 bytes, as a USB device does.
stop_sim
start_sim --state "$work/state.json" --pad-reports
"$ctl" --net "127.0.0.1:$port" dump 2>"$work/err.log" | python3 -c 'import json,sys; d=json.load(sys.stdin); assert d["sing"]["music"]["eq"][2]["gain"] == -35' \
    || fail "dump from a padding peer: $(cat "$work/err.log")"
"$ctl" --net "127.0.0.1:$port" set system.mode 4 2>"$work/ctl.log" || fail "set on a padding peer: $(cat "$work/ctl.log")"
[[ $("$ctl" --net "127.0.0.1:$port" get system.mode 2>/dev/null) == 4 ]] || fail "get from a padding peer"
# A processor that leaves every third request unanswered: a read whose reply is lost is asked
# once more, so the whole dump still comes through.
stop_sim
start_sim --state "$work/state.json" --drop-every 3
"$ctl" --net "127.0.0.1:$port" dump 2>"$work/err.log" | python3 -c 'import json,sys; d=json.load(sys.stdin); assert d["sing"]["music"]["eq"][2]["gain"] == -35' \
    || fail "dump over a lossy link: $(cat "$work/err.log")"
stop_sim

# Nobody there: a clear error and status 1.
set +e
"$ctl" --net "127.0.0.1:$port" get system.mode >/dev/null 2>"$work/err.log"
status=$?
set -e
[[ $status == 1 ]] || fail "no processor: status $status"
grep -q "no io found" "$work/err.log" || fail "no processor: $(cat "$work/err.log")"

# The built-in simulator: the whole stack over the simulated USB device.
"$ctl" --simulator set music.eq.2 '{"type":1,"frequency":1010,"gain":-35,"q":100,"sq":56,"bypassed":true}' \
    || fail "simulator set"
"$ctl" --simulator dump | python3 -c 'import json,sys; d=json.load(sys.stdin); assert len(d["sing"]["music"]["eq"]) > 0 and d["speakerNames"][0] == "00 ----"' \
    || fail "simulator dump"
echo "1 passed, 0 failed"
