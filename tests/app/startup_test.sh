#!/usr/bin/env bash
# mz350 started without a usable display: help and the version still print; otherwise one line
# that says which display it tried.
set -uo pipefail
gui=$1
fail() { echo "FAIL: $*" >&2; exit 1; }
nodisplay=(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM)

out=$("${nodisplay[@]}" "$gui" --help 2>&1) || fail "--help without a display: status $? ($out)"
[[ $out == *--no-simulator* ]] || fail "--help printed: $out"
out=$("${nodisplay[@]}" "$gui" --version 2>&1) || fail "--version without a display: status $? ($out)"
[[ $out == "MZ350 0.0.1" ]] || fail "--version printed: $out"

out=$("${nodisplay[@]}" "$gui" 2>&1)
[[ $? == 1 && $out == *"no display is available"* ]] || fail "no display: $out"

# The simulated unit waiting for firmware belongs to the simulator: refused without it, and
# its byte count must be a number.
[[ $("${nodisplay[@]}" "$gui" --help 2>&1) == *--firmware-unit-leaves-after* ]] \
    || fail "--help lacks the firmware unit"
offscreen=(env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen)
for words in "--no-simulator --firmware-unit" "--firmware-unit-leaves-after many"; do
    # shellcheck disable=SC2086
    out=$("${offscreen[@]}" "$gui" $words 2>&1)
    status=$?
    [[ $status == 2 && $out == *firmware* ]] || fail "$words: status $status ($out)"
done

# A display number nothing serves.
for n in $(seq 97 120); do [[ -e /tmp/.X11-unix/X$n ]] || break; done
out=$(env -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM DISPLAY=":$n" "$gui" 2>&1)
status=$?
[[ $status == 1 ]] || fail "unreachable display: status $status ($out)"
[[ $out == *"DISPLAY=\":$n\""* ]] || fail "unreachable display not named: $out"
[[ $(wc -l <<<"$out") == 1 ]] || fail "more than one line: $out"
echo "1 passed, 0 failed"
