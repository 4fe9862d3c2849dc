#!/usr/bin/env bash
# The Processors view as a screen reader and an automation client find it, on the
# accessibility bus: twenty mz350-sim processes on loopback, the window given each with --net;
# the view lists all twenty once, three chosen rows get a backup, each of them reports its
# result in its row and the others none, and the backups are on disk. Runs on its own X server
# and session bus.
set -uo pipefail
gui=$1
sim=$2
here=$(dirname "$0")
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null; done
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

count=20
# Free ports from the ephemeral range, all at once so no two are the same.
mapfile -t ports < <(python3 - "$count" <<'PY'
import socket, sys
sockets = []
for _ in range(int(sys.argv[1])):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(('127.0.0.1', 0))
    sockets.append(s)
for s in sockets:
    print(s.getsockname()[1])
PY
)
args=()
for i in "${!ports[@]}"; do
    "$sim" --udp "127.0.0.1:${ports[$i]}" 2>"$work/sim-$i.log" &
    pids+=($!)
    args+=(--net "127.0.0.1:${ports[$i]}")
done
for i in "${!ports[@]}"; do
    for _ in $(seq 100); do grep -q serving "$work/sim-$i.log" && break; sleep 0.1; done
    grep -q serving "$work/sim-$i.log" || fail "mz350-sim $i did not start: $(cat "$work/sim-$i.log")"
done

export XDG_DATA_HOME=$work/data XDG_CONFIG_HOME=$work/config WORK=$work
printf '%s\n' "${ports[@]}" >"$work/ports"
dbus-run-session -- bash "$here/under_atspi.sh" "$work/gui.log" \
    /usr/bin/python3 "$here/processors_atspi.py" "$work/ports" \
    -- "$gui" --no-simulator "${args[@]}" || fail "the view: $(tail -20 "$work/gui.log")"

# One backup per chosen processor, named after its address.
backups=$(find "$work/data/mz350/backups" -type f 2>/dev/null | wc -l)
[[ $backups -ge 3 ]] || fail "expected the three backups on disk, found $backups"
echo "1 passed, 0 failed"
