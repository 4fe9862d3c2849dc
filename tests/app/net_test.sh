#!/usr/bin/env bash
# mz350 --net against a separate mz350-sim on 127.0.0.1: the page connects over UDP and
# synchronises; a malformed endpoint is refused before any window opens.
set -uo pipefail
gui=$1
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

# Usage errors come first, even without a display.
for words in "--net 127.0.0.1" "--net 127.0.0.1:0" "--net 127.0.0.1:70000" "--net" \
    "--net=:5" "--net 127.0.0.1:5 --discover" "--simulator --discover"; do
    # shellcheck disable=SC2086
    out=$("${nodisplay[@]}" "$gui" $words 2>&1)
    status=$?
    [[ $status == 2 ]] || fail "mz350 $words: status $status ($out)"
    [[ $out == mz350:* ]] || fail "mz350 $words printed: $out"
done
out=$("${nodisplay[@]}" "$gui" --help 2>&1)
[[ $out == *--net*ADDR:PORT* && $out == *--discover* ]] || fail "--help lacks --net/--discover: $out"

start_sim

# The page's own start-up attempt finds the simulator at the endpoint; the program ends after
# the first synchronisation with its outcome. No USB processor, not even the built-in one, is
# offered, so the data can only have come over the network.
MZ350_STARTUP_REPORT=1 MZ350_EXIT_AFTER_SYNC=1 QT_QPA_PLATFORM=offscreen \
    timeout 60 "$gui" --net "127.0.0.1:$port" --no-simulator >"$work/gui.log" 2>&1
status=$?
[[ $status == 0 ]] || fail "mz350 --net: status $status ($(cat "$work/gui.log"))"
grep -q "synchronisation success" "$work/gui.log" || fail "no synchronisation: $(cat "$work/gui.log")"

echo "1 passed, 0 failed"
