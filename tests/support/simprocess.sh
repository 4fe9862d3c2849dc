# Sourced by the end-to-end scripts: a separate mz350-sim on a free loopback port, a scratch
# folder, and a cleanup that stops the simulator on any exit. The caller sets `sim` (the
# simulator's path) before sourcing.
work=$(mktemp -d)
sim_pid=
cleanup() {
    [[ -n $sim_pid ]] && kill "$sim_pid" 2>/dev/null && wait "$sim_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

# start_sim [simulator options…]: sets `port`; returns once the simulator serves.
start_sim() {
    # A port from the ephemeral range that nothing listens on right now.
    port=$(python3 -c 'import socket; s=socket.socket(socket.AF_INET, socket.SOCK_DGRAM); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
    "$sim" --udp "127.0.0.1:$port" "$@" 2>"$work/sim.log" &
    sim_pid=$!
    for _ in $(seq 50); do grep -q serving "$work/sim.log" && return; sleep 0.1; done
    fail "mz350-sim did not start: $(cat "$work/sim.log")"
}
stop_sim() { kill -TERM "$sim_pid"; wait "$sim_pid" || fail "mz350-sim did not stop cleanly"; sim_pid=; }
