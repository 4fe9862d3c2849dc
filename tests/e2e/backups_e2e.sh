#!/usr/bin/env bash
# mz350ctl backup and backups against a separate mz350-sim on loopback: a backup lands in the XDG
# data folder under its name, holds what the processor held, and is listed.
set -euo pipefail
ctl=$(realpath "$1")
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"

export XDG_DATA_HOME=$work/data
folder=$XDG_DATA_HOME/mz350/backups
status_of() { set +e; "$@" >"$work/out" 2>"$work/err"; status=$?; set -e; }

# No backups yet: nothing listed.
status_of "$ctl" backups
[[ $status == 0 && ! -s $work/out ]] || fail "backups before any: status $status, $(cat "$work/out" "$work/err")"

start_sim --state "$work/state.json"
net=(--net "127.0.0.1:$port")
"$ctl" "${net[@]}" set lr.eq.3.gain 15 2>"$work/err" || fail "set: $(cat "$work/err")"
status_of "$ctl" "${net[@]}" backup
[[ $status == 0 ]] || fail "backup: status $status, $(cat "$work/err")"
path=$(cat "$work/out")
[[ $path =~ ^$folder/[0-9]{8}-[0-9]{6}-127\.0\.0\.1_$port-backup\.sp$ ]] || fail "backup named $path"
[[ -f $path ]] || fail "no backup at $path"
# What the processor holds equals the backup, and after a change no longer does.
status_of "$ctl" "${net[@]}" diff device "$path"
[[ $status == 0 ]] || fail "diff device backup: status $status, $(cat "$work/out" "$work/err")"
# A backup's bare name is looked up in the backup folder.
(cd "$work" && status_of "$ctl" "${net[@]}" diff device "$(basename "$path")"
    [[ $status == 0 ]] || fail "diff device by name: status $status, $(cat "$work/out" "$work/err")")
"$ctl" "${net[@]}" set lr.eq.3.gain 30 2>"$work/err" || fail "set: $(cat "$work/err")"
status_of "$ctl" "${net[@]}" diff "$path" device --json
[[ $status == 1 && $(cat "$work/out") == '[{"path":"sing.lr.eq.3.gain","a":15,"b":30}]' ]] \
    || fail "diff backup device: status $status, $(cat "$work/out" "$work/err")"
# To a file of one's own.
status_of "$ctl" "${net[@]}" backup "$work/mine.sp"
[[ $status == 0 && $(cat "$work/out") == "$work/mine.sp" ]] || fail "backup FILE: $(cat "$work/out" "$work/err")"
status_of "$ctl" "${net[@]}" diff device "$work/mine.sp"
[[ $status == 0 ]] || fail "diff device mine.sp: status $status"
stop_sim

status_of "$ctl" backups
[[ $status == 0 ]] || fail "backups: status $status, $(cat "$work/err")"
IFS=$'\t' read -r when unit action listed <"$work/out"
[[ $when =~ ^[0-9]{4}-[0-9]{2}-[0-9]{2}\ [0-9]{2}:[0-9]{2}:[0-9]{2}$ && $unit == "127.0.0.1_$port" \
    && $action == backup && $listed == "$path" && $(wc -l <"$work/out") == 1 ]] \
    || fail "backups listed $(cat "$work/out")"

# Without a processor there is nothing to back up: status 1 and no file.
status_of "$ctl" --net "127.0.0.1:$port" backup
[[ $status == 1 && $(find "$folder" -name '*.sp' | wc -l) == 1 ]] || fail "backup without processor: status $status"
status_of "$ctl" backup one two
[[ $status == 2 ]] || fail "backup with two files: status $status"
echo "1 passed, 0 failed"
