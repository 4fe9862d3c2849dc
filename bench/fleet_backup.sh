#!/usr/bin/env bash
# Wall time of `mz350ctl fleet backup` over twenty mz350-sim processes on loopback against the
# time of one processor, with --jobs 1 and --jobs 4. Every simulator delays each packet by
# LATENCY ms (default 5), so the link's time dominates over the two processor cores the
# simulators and the tool share. Prints each time (best of RUNS, default 3) and the target
# 1.3 × one processor's time × 20 / jobs.
#
#   bench/fleet_backup.sh build/dev/cli/mz350ctl build/dev/sim/mz350-sim
set -euo pipefail
ctl=$1
sim=$2
latency=${LATENCY:-5}
runs=${RUNS:-3}
units=20
work=$(mktemp -d)
pids=()
cleanup() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    rm -rf "$work"
}
trap cleanup EXIT
export XDG_DATA_HOME=$work/data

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
for i in "${!ports[@]}"; do
    "$sim" --udp "127.0.0.1:${ports[i]}" --latency "$latency" 2>"$work/sim-$i.log" &
    pids+=($!)
done
for i in "${!ports[@]}"; do
    for _ in $(seq 50); do grep -q serving "$work/sim-$i.log" && break; sleep 0.1; done
done
nets=()
for port in "${ports[@]}"; do nets+=(--net "127.0.0.1:$port"); done

# best TIMES-OF COMMAND…: the shortest wall time of RUNS runs, in seconds.
best() {
    local run start end shortest=
    for ((run = 0; run < runs; run++)); do
        start=$(date +%s.%N)
        "$@" >/dev/null 2>"$work/err" || { echo "failed: $*: $(cat "$work/err")" >&2; exit 1; }
        end=$(date +%s.%N)
        shortest=$(python3 -c "import sys; a, b = float(sys.argv[1]) - float(sys.argv[2]), sys.argv[3]; print(min(a, float(b)) if b else a)" "$end" "$start" "$shortest")
    done
    echo "$shortest"
}
one=$(best "$ctl" fleet backup --net "127.0.0.1:${ports[0]}")
jobs1=$(best "$ctl" fleet backup --jobs 1 "${nets[@]}")
jobs4=$(best "$ctl" fleet backup --jobs 4 "${nets[@]}")
python3 - "$one" "$jobs1" "$jobs4" "$latency" <<'PY'
import sys
one, jobs1, jobs4, latency = (float(v) for v in sys.argv[1:])
print(f"latency {latency:.0f} ms a packet; one processor: {one:.2f} s")
for jobs, took in ((1, jobs1), (4, jobs4)):
    target = 1.3 * one * 20 / jobs
    print(f"20 processors, --jobs {jobs}: {took:.2f} s (target <= {target:.2f} s: "
          f"{'met' if took <= target else 'NOT met'}; {took / (one * 20 / jobs):.2f} x ideal)")
PY
