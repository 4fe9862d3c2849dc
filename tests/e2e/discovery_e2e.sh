#!/usr/bin/env bash
# mz350ctl --discover finds mz350-sim --discovery across a veth pair between two network
# namespaces made here (10.213.0.0/24 only), then works over the link it found.
set -uo pipefail
ctl=$1
sim=$2
if [[ $(id -u) -ne 0 ]] || ! command -v ip >/dev/null; then
    echo "skipped: creating network namespaces needs root and iproute2"
    exit 77
fi
a=mz350e2e-a-$$
b=mz350e2e-b-$$
work=$(mktemp -d)
cleanup() {
    ip netns pids "$b" 2>/dev/null | xargs -r kill 2>/dev/null
    ip netns del "$a" 2>/dev/null
    ip netns del "$b" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
if ! ip netns add "$a" 2>"$work/err" || ! ip netns add "$b" 2>>"$work/err"; then
    echo "skipped: network namespaces cannot be created here: $(cat "$work/err")"
    exit 77
fi
fail() { echo "FAIL: $*" >&2; exit 1; }
ip link add va netns "$a" type veth peer name vb netns "$b" || fail "veth"
ip -n "$a" addr add 10.213.0.1/24 dev va
ip -n "$b" addr add 10.213.0.2/24 dev vb
for ns in "$a" "$b"; do ip -n "$ns" link set lo up; done
ip -n "$a" link set va up
ip -n "$b" link set vb up

ip netns exec "$b" "$sim" --udp 10.213.0.2:45000 --discovery 2>"$work/sim.log" &
for _ in $(seq 50); do grep -q serving "$work/sim.log" && break; sleep 0.1; done
grep -q serving "$work/sim.log" || fail "mz350-sim: $(cat "$work/sim.log")"

out=$(timeout 60 ip netns exec "$a" "$ctl" --discover get system.mode 2>"$work/ctl.log") \
    || fail "discover: $(cat "$work/ctl.log")"
[[ $out == 0 ]] || fail "discover printed $out"
grep -q "received on 10.213.0.1: " "$work/ctl.log" || fail "no discovery line: $(cat "$work/ctl.log")"
echo "1 passed, 0 failed"
