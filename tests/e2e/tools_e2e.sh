#!/usr/bin/env bash
# mz350ctl against a separate mz350-sim process on 127.0.0.1, and against the built-in simulator.
set -euo pipefail
ctl=$1
sim=$2
work=$(mktemp -d)
sim_pid=
cleanup() {
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

start_sim() {
    # A port from the ephemeral range that nothing listens on right now.
    port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    "$sim" --udp "127.0.0.1:$port" --state "$work/state.json" "$@" 2>"$work/sim.log" &
    sim_pid=$!
    for _ in $(seq 50); do grep -q serving "$work/sim.log" && return; sleep 0.1; done
    fail "mz350-sim did not start: $(cat "$work/sim.log")"
}
stop_sim() { kill -TERM "$sim_pid"; wait "$sim_pid" || fail "mz350-sim did not stop cleanly"; sim_pid=; }

# One processor across separate runs and a restart of the simulator.
start_sim
"$ctl" --net "127.0.0.1:$port" set system.mode 3 2>"$work/ctl.log" || fail "set: $(cat "$work/ctl.log")"
[[ $("$ctl" --net "127.0.0.1:$port" get system.mode 2>/dev/null) == 3 ]] || fail "get after set"
stop_sim
start_sim
[[ $("$ctl" --net "127.0.0.1:$port" get system.mode 2>/dev/null) == 3 ]] || fail "state did not survive a restart"
"$ctl" --net "127.0.0.1:$port" set music.eq.2 '{"gain":-35,"bypassed":true}' 2>/dev/null || fail "band set"
band=$("$ctl" --net "127.0.0.1:$port" get music.eq.2 2>/dev/null)
[[ $band == *'"gain":-35'*'"bypassed":true'* ]] || fail "band read back as $band"
# A peer that pads every reply report to 64 bytes, as a USB device does.
stop_sim
start_sim --pad-reports
"$ctl" --net "127.0.0.1:$port" dump 2>"$work/err.log" | python3 -c 'import json,sys; d=json.load(sys.stdin); assert d["sing"]["music"]["eq"][2]["gain"] == -35' \
    || fail "dump from a padding peer: $(cat "$work/err.log")"
"$ctl" --net "127.0.0.1:$port" set system.mode 4 2>"$work/ctl.log" || fail "set on a padding peer: $(cat "$work/ctl.log")"
[[ $("$ctl" --net "127.0.0.1:$port" get system.mode 2>/dev/null) == 4 ]] || fail "get from a padding peer"
# A processor that leaves every third request unanswered: a read whose reply is lost is asked
# once more, so the whole dump still comes through.
stop_sim
start_sim --drop-every 3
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
