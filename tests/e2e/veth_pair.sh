# Sourced by the discovery scripts: two network namespaces joined by a veth pair, made here and
# removed on exit. `veth_pair NAME SUBNET` (SUBNET like 10.213.0) sets a and b (the namespaces,
# a at SUBNET.1, b at SUBNET.2), work (a scratch folder) and fail; it exits 77 (skipped) where
# namespaces cannot be made. The cleanup stops every process left in b.
veth_pair() {
    local name=$1 subnet=$2
    if [[ $(id -u) -ne 0 ]] || ! command -v ip >/dev/null; then
        echo "skipped: creating network namespaces needs root and iproute2"
        exit 77
    fi
    a=$name-a-$$
    b=$name-b-$$
    work=$(mktemp -d)
    trap veth_pair_cleanup EXIT
    if ! ip netns add "$a" 2>"$work/err" || ! ip netns add "$b" 2>>"$work/err"; then
        echo "skipped: network namespaces cannot be created here: $(cat "$work/err")"
        exit 77
    fi
    ip link add va netns "$a" type veth peer name vb netns "$b" || fail "veth"
    ip -n "$a" addr add "$subnet.1/24" dev va
    ip -n "$b" addr add "$subnet.2/24" dev vb
    for ns in "$a" "$b"; do ip -n "$ns" link set lo up; done
    ip -n "$a" link set va up
    ip -n "$b" link set vb up
}

veth_pair_cleanup() {
    ip netns pids "$b" 2>/dev/null | xargs -r kill 2>/dev/null
    ip netns del "$a" 2>/dev/null
    ip netns del "$b" 2>/dev/null
    rm -rf "$work"
}

fail() { echo "FAIL: $*" >&2; exit 1; }
