#!/usr/bin/env bash
# Writes of many values end with a read-back: mz350ctl exits 0 only when the processor holds
# what was written. A separate mz350-sim on 127.0.0.1 loses replies or keeps a field unchanged
# while acknowledging it; the tool then resends, or exits 1 naming what was not written.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"

net() { "$ctl" --net "127.0.0.1:$port" "$@"; }
value() { net dump 2>/dev/null | python3 -c 'import json,sys; d=json.load(sys.stdin); print(eval("d" + sys.argv[1]))' "$1"; }

# A preset whose sing and dance sets differ from the processor's defaults.
start_sim
printf '{"music.maxVol": 33, "music.eq.4.gain": -45, "lr.eq.1.gain": 25}' | net apply - \
    || fail "apply to a clean processor"
net preset save "$work/p.sp" || fail "preset save"
stop_sim

# Every 20th reply lost: the load still ends equal to the file.
start_sim --drop-every 20
net preset load "$work/p.sp" 2>"$work/err" || fail "preset load with lost replies: $(cat "$work/err")"
[[ $(value '["sing"]["music"]["maxVol"]') == 33 ]] || fail "maxVol after the load"
[[ $(value '["sing"]["lr"]["eq"][1]["gain"]') == 25 ]] || fail "lr band after the load"
stop_sim

# music.maxVol (block 0, index 19) acknowledged but never kept: exit 1, naming it.
start_sim --unstored-field 0:19
set +e
net preset load "$work/p.sp" 2>"$work/err"
status=$?
set -e
[[ $status == 1 ]] || fail "preset load into a processor that keeps no maxVol: status $status"
grep -q "not written: sing.music" "$work/err" || fail "preset load: $(cat "$work/err")"
grep -q "sing.music.maxVol" "$work/err" || fail "preset load: $(cat "$work/err")"
grep -q "written: sing.mic1" "$work/err" || fail "preset load: $(cat "$work/err")"
set +e
printf '{"music.maxVol": 12, "mic1.maxVol": 40}' | net apply - 2>"$work/err"
status=$?
set -e
[[ $status == 1 ]] || fail "apply of a value not kept: status $status"
grep -q "music.maxVol" "$work/err" || fail "apply: $(cat "$work/err")"
grep -q "mic1.maxVol" "$work/err" && fail "apply named a value that was kept: $(cat "$work/err")"
stop_sim
echo "1 passed, 0 failed"
