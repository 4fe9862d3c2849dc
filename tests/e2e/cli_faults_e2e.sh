#!/usr/bin/env bash
# mz350ctl given bad input and faults: unreadable console lines, absurd nesting, a full disk,
# cut firmware images, a processor that never answers, odd file names.
set -euo pipefail
ctl=$1
work=$(mktemp -d)
listener_pid=
cleanup() {
    if [[ -n $listener_pid ]]; then
        # It may have ended on its own already: a slow run outlasts its minute.
        kill "$listener_pid" 2>/dev/null || true
        wait "$listener_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }
only_json() { python3 -c 'import json,sys; [json.loads(l) for l in sys.stdin]' <"$1"; }

# The console: a line that is not UTF-8 gets its error and the next line its answer.
printf '\xff\n{"cmd":"device_model"}\n' | timeout 20 "$ctl" bridge >"$work/out" 2>"$work/err" \
    || fail "bridge after a non-UTF-8 line: status $?"
[[ $(sed -n 2p "$work/out") == '{"ok":"mz350"}' ]] || fail "bridge after a non-UTF-8 line: $(cat "$work/out")"
# Nesting far past any real request: one error line, not a crash.
python3 -c 'n=90000; print("{\"cmd\":\"device_model\",\"args\":" + "["*n + "]"*n + "}")' \
    | timeout 20 "$ctl" bridge >"$work/out" 2>"$work/err" || fail "deep nesting: status $?"
grep -q '^{"error":"nested deeper than 64 levels' "$work/out" || fail "deep nesting: $(head -c 200 "$work/out")"
# Standard output carries JSON lines only; the host's own lines go to standard error.
printf '{"cmd":"net_close","args":{}}\n{"cmd":"hid_close","args":{"id":77}}\n' \
    | timeout 20 "$ctl" bridge >"$work/out" 2>"$work/err" || fail "bridge close: status $?"
only_json "$work/out" || fail "bridge printed more than JSON: $(cat "$work/out")"
[[ $(wc -l <"$work/out") == 2 ]] || fail "bridge close replies: $(cat "$work/out")"
grep -q "net close" "$work/err" || fail "net close went nowhere"

# Usage errors are found when the options are read.
set +e
"$ctl" --net 10.213.0.9 get system.mode 2>"$work/err"
status=$?
set -e
[[ $status == 2 ]] || fail "--net without a port: status $status"

# A processor that never answers: a time-out reads as one, and no "net close" follows.
port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
python3 -c 'import socket,sys,time; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", int(sys.argv[1]))); print("ready", flush=True); time.sleep(60)' "$port" >"$work/listener" &
listener_pid=$!
for _ in $(seq 50); do grep -q ready "$work/listener" && break; sleep 0.1; done
"$ctl" --net "127.0.0.1:$port" get system.mode >/dev/null 2>"$work/err" && fail "a silent processor answered"
grep -q "timed out" "$work/err" || fail "silent processor: $(cat "$work/err")"
grep -q "os error\|no io found" "$work/err" && fail "silent processor: $(cat "$work/err")"
grep -q "net close" "$work/err" && fail "device command printed net close"
echo '{"system.mode": 3}' >"$work/mode.json"
"$ctl" --net "127.0.0.1:$port" apply "$work/mode.json" 2>"$work/err" && fail "apply to a silent processor passed"
grep -q "timed out: the processor did not answer in time" "$work/err" || fail "apply to a silent processor: $(cat "$work/err")"
grep -q "os error\|no io found" "$work/err" && fail "apply to a silent processor: $(cat "$work/err")"

# Values the controls cannot reach are refused with the path and the range, before any link.
for args in "system.mode 62499" "system.singMode 9" "music.eq.0.frequency 1" "music.eq.0.frequency 220000" \
    "music.eq.0.q 12801" "music.eq.0.sq 5000"; do
    # shellcheck disable=SC2086
    "$ctl" --simulator set $args 2>"$work/err" && fail "set $args passed"
    grep -q "${args%% *}: ${args##* } is outside the allowed range" "$work/err" || fail "set $args: $(cat "$work/err")"
done
echo '{"music.eq.0.gain": -30, "music": {"eq": [{"frequency": 1}]}}' >"$work/range.json"
"$ctl" apply "$work/range.json" 2>"$work/err" && fail "apply of an out-of-range value passed"
grep -q "music.eq.0.frequency: 1 is outside the allowed range 197 to 202000" "$work/err" || fail "apply range: $(cat "$work/err")"

# Oversized and endless input is refused unread, whatever its source.
head -c $((50 * 1024 * 1024)) /dev/zero >"$work/big.json"
python3 -c 'import json; print(json.dumps({"k%d" % i: 0 for i in range(268000)}))' >"$work/keys.json"
for source in "apply $work/big.json" "apply $work/keys.json" "apply -" "eq import music /dev/zero"; do
    # shellcheck disable=SC2086
    "$ctl" --simulator $source </dev/zero 2>"$work/err" && fail "$source passed"
    grep -q "larger than [0-9]* MiB\|more than 10000 names" "$work/err" || fail "$source: $(cat "$work/err")"
done

# get takes the sub-field paths set takes.
"$ctl" --simulator set music.eq.0.gain -35 || fail "set of a sub-field"
[[ $("$ctl" --simulator get music.eq.0.gain) =~ ^-?[0-9]+$ ]] || fail "get of a sub-field"

# Passwords from standard input rather than the command line.
printf '000000\n' | "$ctl" --simulator verify-password user || fail "password from standard input"
printf '9999\n' | "$ctl" --simulator verify-password user 2>/dev/null && fail "a wrong password passed"

# Typed at a terminal, the digits are asked for and not echoed.
python3 - "$ctl" <<'PY' || fail "password at a terminal"
import os, pty, signal, sys
signal.alarm(30)
pid, fd = pty.fork()
if pid == 0:
    os.execv(sys.argv[1], [sys.argv[1], "--simulator", "verify-password", "user"])
seen = b""
while b"Password: " not in seen:
    seen += os.read(fd, 1024)
os.write(fd, b"000000\n")
try:
    while chunk := os.read(fd, 1024):
        seen += chunk
except OSError:
    pass
status = os.waitstatus_to_exitcode(os.waitpid(pid, 0)[1])
assert status == 0 and b"000000" not in seen, (status, seen)
PY

# preset load says which file it could not use.
printf 'junk' >"$work/junk.sp"
for file in "$work/none.sp" "$work/junk.sp"; do
    "$ctl" --simulator preset load "$file" 2>"$work/err" && fail "preset load of $file"
    grep -qF "$file" "$work/err" || fail "preset load error without the file: $(cat "$work/err")"
done

# A save that meets a full disk fails and leaves the old file as it was, with nothing beside it.
mkdir "$work/save"
printf 'the old preset' >"$work/save/keep.sp"
set +e
(trap '' XFSZ; ulimit -f 2; "$ctl" --simulator preset save "$work/save/keep.sp") 2>"$work/err"
status=$?
set -e
[[ $status == 1 ]] || fail "preset save on a full disk: status $status"
[[ $(cat "$work/save/keep.sp") == 'the old preset' ]] || fail "preset save on a full disk changed the file"
[[ $(ls -A "$work/save") == keep.sp ]] || fail "preset save left $(ls -A "$work/save")"

# A file name that is not UTF-8 is written and read under its own name.
"$ctl" preset new "$work/save/"$'\xe9'".sp" || fail "preset new with a Latin-1 name"
[[ -f "$work/save/"$'\xe9'".sp" ]] || fail "Latin-1 name written as $(ls "$work/save" | od -c)"
"$ctl" preset show "$work/save/"$'\xe9'".sp" >/dev/null || fail "preset show with a Latin-1 name"

# A firmware image cut short after its first segment is refused before anything is sent.
python3 - "$work/cut.enf" <<'PY'
import hashlib, struct, sys
segs = [bytes(range(40)), bytes(20)]
head = b"#enf" + struct.pack("<II", 7, sum(map(len, segs))) + b"MZ350 V2.1".ljust(32, b"\0")
head += hashlib.sha256(head).digest()
body = b"".join(struct.pack("<BIIII", 0xff, 0x1000 * i, len(s), 0, len(s)) + s for i, s in enumerate(segs))
open(sys.argv[1], "wb").write((head + body)[:76 + 17 + 40])
PY
"$ctl" firmware check "$work/cut.enf" >/dev/null 2>"$work/err" && fail "a cut image passed the check"
grep -q "Invalid firmware file: " "$work/err" || fail "cut image: $(cat "$work/err")"
"$ctl" --simulator firmware flash "$work/cut.enf" 2>"$work/err" && fail "a cut image was flashed"
grep -q "completed successfully" "$work/err" && fail "a cut image reported success"
grep -q "Invalid firmware file: " "$work/err" || fail "cut image flash: $(cat "$work/err")"
echo "1 passed, 0 failed"
