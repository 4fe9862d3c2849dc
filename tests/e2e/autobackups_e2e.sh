#!/usr/bin/env bash
# The automatic backups of mz350ctl against a separate mz350-sim on loopback: every command that
# replaces the processor's data first saves what it held (a stored mode for save-mode), names
# the file on standard error, and stops without sending when no backup can be written;
# --no-backup writes none; restore of a backup brings the processor back exactly.
set -euo pipefail
ctl=$(realpath "$1")
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"

export XDG_DATA_HOME=$work/data
folder=$XDG_DATA_HOME/mz350/backups
status_of() { set +e; "$@" >"$work/out" 2>"$work/err"; status=$?; set -e; }
count() { { find "$folder" -name '*.sp' 2>/dev/null || true; } | wc -l; }
dump() { "$ctl" "${net[@]}" dump 2>/dev/null; }

cat >"$work/room.txt" <<'TEXT'
Filter Settings file

Equaliser: Generic
Filter  1: ON  PK       Fc   63.40 Hz  Gain  -8.60 dB  Q  4.510
TEXT
echo '{"lr.eq.3.gain": 30, "music.eq.1.gain": -20}' >"$work/edit.json"

start_sim --state "$work/state.json"
net=(--net "127.0.0.1:$port")
"$ctl" "${net[@]}" set lr.eq.3.gain 15 2>"$work/err" || fail "set: $(cat "$work/err")"
"$ctl" "${net[@]}" preset save "$work/saved.sp" 2>"$work/err" || fail "preset save: $(cat "$work/err")"
"$ctl" "${net[@]}" set lr.eq.3.gain 25 2>"$work/err" || fail "set: $(cat "$work/err")"

# Each command: one more backup, named on standard error after the action, that holds exactly
# what the processor held before.
backed_up() { # action command…
    local action=$1; shift
    dump >"$work/before.json"
    local before; before=$(count)
    status_of "$ctl" "${net[@]}" "$@"
    [[ $status == 0 ]] || fail "$*: status $status, $(cat "$work/err")"
    path=$(sed -n 's/^mz350ctl: backup //p' "$work/err")
    [[ $path =~ ^$folder/[0-9]{8}-[0-9]{6}-127\.0\.0\.1_$port-$action(\.[0-9]+)?\.sp$ && -f $path ]] \
        || fail "$*: backup named '$path', $(cat "$work/err")"
    [[ $(count) == $((before + 1)) ]] || fail "$*: $(count) backups after $before"
    if [[ $action != save-mode-* ]]; then
        status_of "$ctl" diff "$path" "$work/before.json"
        [[ $status == 0 ]] || fail "$*: backup differs from before: $(cat "$work/out" "$work/err")"
    fi
}
backed_up apply apply "$work/edit.json"
first=$path
cp "$work/before.json" "$work/first.json"
backed_up preset-load preset load "$work/saved.sp"
backed_up eq-import eq import music "$work/room.txt"
backed_up copy-mode copy-mode
backed_up load-mode load-mode 0

# --no-backup writes none and still applies.
before=$(count)
"$ctl" "${net[@]}" --no-backup apply "$work/edit.json" 2>"$work/err" || fail "--no-backup apply: $(cat "$work/err")"
[[ $(count) == "$before" ]] && ! grep -q 'backup' "$work/err" || fail "--no-backup wrote a backup"

# A backup that cannot be written stops the command before anything is sent.
dump >"$work/before.json"
mkdir -p "$work/blocked" && touch "$work/blocked/mz350"
for command in "apply $work/edit.json" "preset load $work/saved.sp" "eq import music $work/room.txt" \
    copy-mode "load-mode 0" "save-mode 9" "restore $first"; do
    read -ra words <<<"$command"
    XDG_DATA_HOME=$work/blocked status_of "$ctl" "${net[@]}" "${words[@]}"
    [[ $status == 1 ]] && grep -q 'no backup' "$work/err" || fail "$command without a backup folder: status $status, $(cat "$work/err")"
done
dump >"$work/after.json"
cmp -s "$work/before.json" "$work/after.json" || fail "the processor changed without a backup"

# restore: --dry-run lists and sends nothing; restore brings back the dump before the first apply.
before=$(count)
status_of "$ctl" "${net[@]}" restore "$first" --dry-run
[[ $status == 0 && -s $work/out ]] && grep -q 'lr.eq.3.gain' "$work/out" || fail "restore --dry-run: status $status, $(cat "$work/out" "$work/err")"
dump >"$work/after.json"
cmp -s "$work/before.json" "$work/after.json" && [[ $(count) == "$before" ]] || fail "restore --dry-run changed something"
status_of "$ctl" "${net[@]}" restore "$(basename "$first")"
[[ $status == 0 ]] || fail "restore: status $status, $(cat "$work/out" "$work/err")"
grep -q '^mz350ctl: backup .*-restore\.sp$' "$work/err" || fail "restore made no backup: $(cat "$work/err")"
dump >"$work/after.json"
cmp -s "$work/first.json" "$work/after.json" || fail "restore: $(diff <(python3 -m json.tool "$work/first.json") <(python3 -m json.tool "$work/after.json") | head -20)"
status_of "$ctl" "${net[@]}" restore "$first"
[[ $status == 0 && ! -s $work/out ]] || fail "restore of what it holds: status $status, $(cat "$work/out")"

# save-mode backs up the stored mode it overwrites, not the running data: the backup differs
# from the running data exactly as mode 7 did before.
"$ctl" "${net[@]}" set lr.eq.3.gain 40 2>"$work/err" || fail "set: $(cat "$work/err")"
dump >"$work/running.json"
status_of "$ctl" "${net[@]}" diff mode:7 "$work/running.json" --json
[[ $status == 1 ]] || fail "mode 7 already holds the running data: status $status, $(cat "$work/err")"
cp "$work/out" "$work/mode7.json"
backed_up save-mode-7 save-mode 7
status_of "$ctl" diff "$path" "$work/running.json" --json
cmp -s "$work/out" "$work/mode7.json" || fail "save-mode's backup is not mode 7 before: $(cat "$work/out" "$work/err")"
stop_sim
echo "1 passed, 0 failed"
