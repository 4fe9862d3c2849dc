#!/usr/bin/env bash
# mz350ctl fleet apply of a 300-value document to twenty mz350-sim processes on loopback, four
# at a time: every processor is backed up first and then holds what one processor holds after
# the same apply. Then the same over twenty fresh processors of which two switch off in the
# middle of their writes: the other eighteen succeed and hold the same, the two are reported
# failed with a reason (after their backup), and the status is 1. Last, SIGINT cancels a batch:
# the processor under way finishes, none starts after it.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"
export XDG_DATA_HOME=$work/data
units=20
pids=()
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
}
trap 'stop_all; cleanup' EXIT

# Twenty free loopback ports, held open together so none comes twice.
mapfile -t ports < <(python3 - "$units" <<'PY'
import socket, sys
held = []
for _ in range(int(sys.argv[1])):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", 0))
    held.append(s)
for s in held:
    print(s.getsockname()[1])
PY
)

# start_fleet ROUND [INDEX:OPTIONS]…: one simulator a port, each with its own state file.
start_fleet() {
    local round=$1 i extra
    shift
    for i in "${!ports[@]}"; do
        extra=()
        for knob in "$@"; do
            [[ ${knob%%:*} == "$i" ]] && read -ra extra <<<"${knob#*:}"
        done
        "$sim" --udp "127.0.0.1:${ports[i]}" --state "$work/$round-$i.state" "${extra[@]}" \
            2>"$work/$round-$i.log" &
        pids+=($!)
    done
    for i in "${!ports[@]}"; do
        for _ in $(seq 50); do grep -q serving "$work/$round-$i.log" && break; sleep 0.1; done
        grep -q serving "$work/$round-$i.log" || fail "mz350-sim $i: $(cat "$work/$round-$i.log")"
    done
}
nets=()
for port in "${ports[@]}"; do nets+=(--net "127.0.0.1:$port"); done
replies() { sed -n 's/^mz350-sim: \([0-9]*\) replies sent.*/\1/p' "$1"; }

# The document: gain, frequency, q and type of the equalizer bands in turn, each unlike the
# value the processor starts with.
start_sim
"$ctl" --net "127.0.0.1:$port" dump >"$work/defaults.json" 2>/dev/null || fail "dump of the defaults"
stop_sim
opened=$(replies "$work/sim.log")
python3 - "$work/defaults.json" >"$work/doc.json" <<'PY'
import json, random, sys
tree = json.load(open(sys.argv[1]))["sing"]
rng = random.Random(350)
ranges = {"gain": (-240, 120), "frequency": (197, 202000), "q": (40, 12800), "type": (1, 2)}
lists = [("music", "eq"), ("mic1", "eq"), ("mic3", "eq"), ("lr", "eq"), ("surround", "eq"),
         ("center", "eq"), ("subwoofer", "eq"), ("effect", "echoEq"), ("effect", "revEq"),
         ("effect", "effEq")]
doc = {}
for section, name in lists:
    for i, band in enumerate(tree[section][name]):
        for member, (low, high) in ranges.items():
            value = band[member]
            while value == band[member]:
                value = rng.randint(low, high)
            doc[f"{section}.{name}.{i}.{member}"] = value
doc = dict(list(doc.items())[:300])
assert len(doc) == 300, len(doc)
json.dump(doc, sys.stdout)
PY

# What one processor holds after the apply, and how many requests the apply took.
start_sim --state "$work/reference.state"
"$ctl" --no-backup --net "127.0.0.1:$port" apply "$work/doc.json" 2>"$work/err" \
    || fail "apply to one processor: $(cat "$work/err")"
stop_sim
applied=$(replies "$work/sim.log")
start_sim --state "$work/reference.state"
"$ctl" --net "127.0.0.1:$port" dump >"$work/reference.json" 2>/dev/null || fail "reference dump"
stop_sim

# same_as_reference INDEX…: each of these processors holds what the reference holds.
same_as_reference() {
    local i
    for i in "$@"; do
        "$ctl" --net "127.0.0.1:${ports[i]}" dump >"$work/dump-$i.json" 2>"$work/err" \
            || fail "dump of processor $i: $(cat "$work/err")"
        cmp -s <(python3 -m json.tool --sort-keys "$work/reference.json") \
            <(python3 -m json.tool --sort-keys "$work/dump-$i.json") \
            || fail "processor $i holds another state than the reference"
    done
}

# check_lines OUT OK FAILED: one line a unit, each named once, then the summary.
check_lines() {
    python3 - "$1" "$2" "$3" "$units" "${ports[@]}" <<'PY'
import json, os, sys
lines = [json.loads(line) for line in open(sys.argv[1])]
ok, failed, units = int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4])
ports = sys.argv[5:]
*results, summary = lines
assert summary == {"summary": {"units": units, "ok": ok, "failed": failed}}, summary
assert sorted(r["unit"] for r in results) == sorted(f"127.0.0.1:{p}" for p in ports), results
for r in results:
    assert set(r) >= {"unit", "ok", "backup", "error"}, r
    assert r["backup"] and os.path.isfile(r["backup"]), r
    assert f"127.0.0.1_{r['unit'].split(':')[1]}-apply" in r["backup"], r
    if r["ok"]:
        assert r["error"] is None and r["verified"] == "300 values read back as written", r
    else:
        assert r["error"], r
print("\n".join(f"{r['unit']} {r['error']}" for r in results if not r["ok"]))
PY
}

# Twenty processors, four at a time: all succeed and all hold the reference's state.
start_fleet a
status=0
"$ctl" fleet apply "$work/doc.json" --jobs 4 "${nets[@]}" --csv "$work/a.csv" \
    >"$work/a.out" 2>"$work/a.err" || status=$?
[[ $status == 0 ]] || fail "fleet apply ended with $status: $(cat "$work/a.err")"
check_lines "$work/a.out" 20 0 >/dev/null || fail "fleet apply lines: $(cat "$work/a.out")"
[[ $(wc -l <"$work/a.csv") == 21 && $(head -n 1 "$work/a.csv") == $'unit,ok,backup,verified,error\r' ]] \
    || fail "CSV: $(cat "$work/a.csv")"
same_as_reference $(seq 0 $((units - 1)))
stop_all

# Twenty fresh processors; 3 and 11 switch off halfway through the apply's requests.
halfway=$((opened + (applied - opened) / 2))
start_fleet b "3:--exit-after $halfway" "11:--exit-after $halfway"
status=0
"$ctl" fleet apply "$work/doc.json" "${nets[@]}" >"$work/b.out" 2>"$work/b.err" || status=$?
[[ $status == 1 ]] || fail "fleet apply with two switched off ended with $status"
failed=$(check_lines "$work/b.out" 18 2) || fail "fleet apply lines: $(cat "$work/b.out")"
grep -q "^127.0.0.1:${ports[3]} ." <<<"$failed" && grep -q "^127.0.0.1:${ports[11]} ." <<<"$failed" \
    || fail "the failed units are not 3 and 11: $failed"
grep -q "switched off at request $halfway" "$work/b-3.log" || fail "processor 3 did not switch off"
same_as_reference $(seq 0 $((units - 1)) | grep -vxE '3|11')
echo "failed as expected: $failed"
stop_all

# Cancelling: one at a time over five, the second frozen so that it is under way when SIGINT
# comes after the first one's line; it is let go then and finishes, no other starts.
start_fleet c
for i in "${!pids[@]}"; do ((i < 5)) || kill "${pids[i]}"; done
kill -STOP "${pids[1]}"
"$ctl" fleet backup --jobs 1 "${nets[@]:0:10}" >"$work/c.out" 2>"$work/c.err" &
ctl_pid=$!
for _ in $(seq 300); do [[ -s $work/c.out ]] && break; sleep 0.05; done
# A signal sent to a process goes to any of its threads that does not block it: the tool has
# threads of its own (its hosts', Qt's D-Bus), so the SIGINT goes to one of those, not to the
# main thread, as the kernel may choose.
python3 - "$ctl_pid" <<'PY' || fail "could not signal a thread of the tool"
import ctypes, os, platform, signal, sys
pid = int(sys.argv[1])
others = sorted(int(t) for t in os.listdir(f"/proc/{pid}/task") if int(t) != pid)
number = {"x86_64": 234, "aarch64": 131}.get(platform.machine())
if not others or number is None:
    os.kill(pid, signal.SIGINT)
else:
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.syscall(number, pid, others[-1], int(signal.SIGINT)) != 0:
        sys.exit("tgkill: " + os.strerror(ctypes.get_errno()))
PY
kill -CONT "${pids[1]}"
status=0
wait "$ctl_pid" || status=$?
[[ $status == 1 ]] || fail "cancelled fleet backup ended with $status: $(cat "$work/c.err")"
python3 - "$work/c.out" "${ports[@]:0:5}" <<'PY' || fail "cancelled fleet backup: $(cat "$work/c.out")"
import json, sys
*results, summary = [json.loads(line) for line in open(sys.argv[1])]
ports = sys.argv[2:]
assert [r["unit"] for r in results] == [f"127.0.0.1:{p}" for p in ports], results
assert [r["ok"] for r in results] == [True, True, False, False, False], results
assert all(r["error"] == "cancelled: not started" and r["backup"] is None for r in results[2:])
assert summary == {"summary": {"units": 5, "ok": 2, "failed": 3}}, summary
PY
grep -q "cancelled: the processors under way finish" "$work/c.err" || fail "no word of the cancel"
echo "1 passed, 0 failed"
