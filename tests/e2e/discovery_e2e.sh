#!/usr/bin/env bash
# mz350ctl --discover finds mz350-sim --discovery across a veth pair between two network
# namespaces made here (10.213.0.0/24 only), then works over the link it found.
set -uo pipefail
ctl=$1
sim=$2
source "$(dirname "$0")/veth_pair.sh"
veth_pair mz350e2e 10.213.0

ip netns exec "$b" "$sim" --udp 10.213.0.2:45000 --discovery 2>"$work/sim.log" &
for _ in $(seq 50); do grep -q serving "$work/sim.log" && break; sleep 0.1; done
grep -q serving "$work/sim.log" || fail "mz350-sim: $(cat "$work/sim.log")"

out=$(timeout 60 ip netns exec "$a" "$ctl" --discover get system.mode 2>"$work/ctl.log") \
    || fail "discover: $(cat "$work/ctl.log")"
[[ $out == 0 ]] || fail "discover printed $out"
grep -q "received on 10.213.0.1: " "$work/ctl.log" || fail "no discovery line: $(cat "$work/ctl.log")"
echo "1 passed, 0 failed"
