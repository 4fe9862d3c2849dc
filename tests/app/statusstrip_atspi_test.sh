#!/usr/bin/env bash
# The status strip as a screen reader finds it, on the accessibility bus: with --simulator it
# names the simulated processor (and so does the title), and Ctrl+Tab shows the next tab;
# against a separate mz350-sim it names that simulator by its address, counts one EQ edit as
# one unsaved field and none after Write, and after Read of another mode strip, screen and
# processor agree. Runs on its own X server and session bus.
set -uo pipefail
gui=$1
sim=$2
ctl=$3
here=$(dirname "$0")
# shellcheck source=tests/support/simprocess.sh
source "$here/../support/simprocess.sh"

run_session() {
    # $1: the client's part; the rest: the program's words.
    local part=$1
    shift
    dbus-run-session -- bash "$here/under_atspi.sh" "$WORK/gui-$part.log" \
        /usr/bin/python3 "$here/statusstrip_atspi.py" "$part" \
        -- "$@" 2>>"$work/session.log"
}

export WORK=$work
run_session builtin "$gui" --simulator || fail "built-in simulator: $(cat "$work"/gui-builtin.log)"

# Mode P01 (3) holds a music band 1 gain of +6.0 dB (sing and disco sets); mode POP plays.
start_sim --state "$work/state.json"
stop_sim
python3 - "$work/state.json" <<'PY' || fail "could not prepare the state"
import json, sys
path = sys.argv[1]
state = json.load(open(path))
for mode in (3, 14):
    state['modes'][mode][0][4:6] = [(250 + 60) // 250, (250 + 60) % 250]
json.dump(state, open(path, 'w'))
PY
start_sim --state "$work/state.json"
"$ctl" --net "127.0.0.1:$port" --no-backup set system.sysAuthorityCtrl 1 >/dev/null \
    || fail "could not grant administrator rights"
run_session separate "$gui" --net "127.0.0.1:$port" --no-simulator \
    || fail "separate simulator: $(cat "$work"/gui-separate.log)"
# The processor plays what the screen showed: P01's band, with POP still the running mode.
gain=$("$ctl" --net "127.0.0.1:$port" --no-backup get music.eq.0)
[[ $gain == *'"gain":60'* ]] || fail "the processor plays $gain after Read of P01"
stop_sim
python3 -c 'import json,sys; sys.exit(json.load(open(sys.argv[1]))["currentMode"] != 0)' \
    "$work/state.json" || fail "the running mode is no longer POP"

echo "1 passed, 0 failed"
