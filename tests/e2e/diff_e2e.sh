#!/usr/bin/env bash
# mz350ctl diff: a file against itself, the processor (a separate mz350-sim on loopback) against a
# preset saved from it before two changes, a stored mode, and input it cannot read.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"

status_of() { set +e; "$@" >"$work/out" 2>"$work/err"; status=$?; set -e; }

start_sim --state "$work/state.json"
net=(--net "127.0.0.1:$port")
"$ctl" "${net[@]}" preset save "$work/before.sp" 2>"$work/err" || fail "preset save: $(cat "$work/err")"
"$ctl" "${net[@]}" dump >"$work/before.json" 2>"$work/err" || fail "dump: $(cat "$work/err")"

# Equal: a file with itself, a preset with the dump of the same state, the processor with both.
for pair in "before.sp before.sp" "before.json before.json" "before.sp before.json"; do
    read -r a b <<<"$pair"
    status_of "$ctl" diff "$work/$a" "$work/$b"
    [[ $status == 0 && ! -s $work/out ]] || fail "diff $a $b: status $status, $(cat "$work/out" "$work/err")"
done
status_of "$ctl" "${net[@]}" diff device "$work/before.sp"
[[ $status == 0 && ! -s $work/out ]] || fail "diff device before.sp unchanged: status $status, $(cat "$work/err")"

# Two changes on the processor: exactly their lines, in walk order, both ways round. The
# microphone channels are one set of fields for both families, so the threshold shows in both.
"$ctl" "${net[@]}" set lr.eq.3.gain 15 2>"$work/err" || fail "set: $(cat "$work/err")"
"$ctl" "${net[@]}" set mic3.compThrsh -150 2>"$work/err" || fail "set: $(cat "$work/err")"
gain=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["sing"]["lr"]["eq"][3]["gain"])' "$work/before.json")
thrsh=$(python3 -c 'import json,sys; print(json.load(open(sys.argv[1]))["sing"]["mic3"]["compThrsh"])' "$work/before.json")
[[ $gain == 0 && $thrsh == 0 ]] || fail "unexpected start values $gain $thrsh"
status_of "$ctl" "${net[@]}" diff "$work/before.sp" device
[[ $status == 1 ]] || fail "diff before.sp device: status $status, $(cat "$work/err")"
printf '%s\t%s\n' \
    "sing.mic3.compThrsh" "Mic 3 · Thrsh: 0.0 dBu → -15.0 dBu" \
    "sing.lr.eq.3.gain" "Main · EQ 4 · Gain: 0.0 dB → 1.5 dB" \
    "dance.mic3.compThrsh" "Mic 3 · Thrsh: 0.0 dBu → -15.0 dBu" >"$work/expected"
diff -u "$work/expected" "$work/out" || fail "diff before.sp device: other lines"
status_of "$ctl" "${net[@]}" diff device "$work/before.json" --json
[[ $status == 1 ]] || fail "diff --json: status $status"
[[ $(cat "$work/out") == '[{"path":"sing.mic3.compThrsh","a":-150,"b":0},{"path":"sing.lr.eq.3.gain","a":15,"b":0},{"path":"dance.mic3.compThrsh","a":-150,"b":0}]' ]] \
    || fail "diff --json: $(cat "$work/out")"

# Stored modes, read from the processor: the one it runs (0) holds the changes, another does not.
status_of "$ctl" "${net[@]}" diff mode:0 device
[[ $status == 0 && ! -s $work/out ]] || fail "diff mode:0 device: status $status, $(cat "$work/out" "$work/err")"
status_of "$ctl" "${net[@]}" diff mode:5 mode:0
[[ $status == 1 ]] || fail "diff mode:5 mode:0: status $status, $(cat "$work/err")"
diff -u "$work/expected" "$work/out" || fail "diff mode:5 mode:0: other lines"
stop_sim

# Bad input: status 2 with the reason.
echo '{"sing": {"nowhere": 1}, "dance": {}}' >"$work/bad.json"
echo 'not json' >"$work/junk.json"
for args in "$work/missing.sp $work/before.sp" "$work/bad.json $work/before.sp" \
    "$work/junk.json $work/before.sp" "$work/before.sp" "mode:22 $work/before.sp"; do
    # shellcheck disable=SC2086
    status_of "$ctl" diff $args
    [[ $status == 2 && -s $work/err && ! -s $work/out ]] || fail "diff $args: status $status"
done
grep -q "nowhere: no such section" <("$ctl" diff "$work/bad.json" "$work/before.sp" 2>&1) || fail "bad dump: no reason"
grep -q "missing.sp" <("$ctl" diff "$work/missing.sp" "$work/before.sp" 2>&1) || fail "missing file: no name"
# Nobody there: the link's error, status 2.
status_of "$ctl" --net "127.0.0.1:$port" diff device "$work/before.sp"
[[ $status == 2 ]] || fail "no processor: status $status"
echo "1 passed, 0 failed"
