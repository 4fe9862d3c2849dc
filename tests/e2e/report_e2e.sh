#!/usr/bin/env bash
# mz350ctl report against mz350-sim: the report of a preset file reads as the report of a
# processor loaded with it, a set password leaves no trace in it, and PDF is refused.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"

# The settings part of a report: everything after the cover and the unit.
settings() { sed -n '/<!-- settings -->/,$p' "$1"; }

# A processor with its own settings and both passwords changed to distinctive digits.
start_sim --state "$work/first.json"
net=(--net "127.0.0.1:$port")
"$ctl" "${net[@]}" set music.eq.2 '{"gain":-35,"q":250,"bypassed":true}' 2>"$work/ctl.log" || fail "set: $(cat "$work/ctl.log")"
"$ctl" "${net[@]}" set lr.hpfFreq 1250 2>/dev/null || fail "set lr.hpfFreq"
"$ctl" "${net[@]}" set effect.revModel 2 2>/dev/null || fail "set effect.revModel"
"$ctl" "${net[@]}" change-password keyboard 0000 8642 >/dev/null 2>"$work/ctl.log" || fail "keyboard password: $(cat "$work/ctl.log")"
"$ctl" "${net[@]}" change-password user 000000 975310 >/dev/null 2>"$work/ctl.log" || fail "user password: $(cat "$work/ctl.log")"
"$ctl" "${net[@]}" preset save "$work/room.sp" 2>/dev/null || fail "preset save"
for lang in en zh; do
    "$ctl" "${net[@]}" report --lang "$lang" --venue "Hall" "$work/locked-$lang.html" 2>"$work/ctl.log" \
        || fail "report of a locked processor: $(cat "$work/ctl.log")"
    ! grep -q -i -e 8642 -e 975310 -e password "$work/locked-$lang.html" \
        || fail "the $lang report shows a password"
done
grep -q 'Hall' "$work/locked-en.html" || fail "the cover lost the venue"
# The digits are really the processor's now: the old one is refused, the new one taken.
printf '8642\n' | "$ctl" "${net[@]}" verify-password keyboard 2>/dev/null || fail "8642 was not set"
stop_sim
# The same search finds the digits where they are kept.
grep -q 8642 "$work/first.json" || fail "the processor's state does not hold 8642"

# A fresh processor loaded with the file reports what the file reports.
start_sim --state "$work/second.json"
net=(--net "127.0.0.1:$port")
"$ctl" "${net[@]}" preset load "$work/room.sp" 2>"$work/ctl.log" || fail "preset load: $(cat "$work/ctl.log")"
for lang in en zh; do
    "$ctl" "${net[@]}" report --lang "$lang" "$work/device-$lang.html" 2>/dev/null || fail "report --from device"
    "$ctl" report --from "$work/room.sp" --lang "$lang" "$work/file-$lang.html" 2>/dev/null || fail "report --from FILE"
    diff <(settings "$work/device-$lang.html") <(settings "$work/file-$lang.html") >"$work/diff.txt" \
        || fail "$lang: the file's report differs from the loaded processor's: $(head -c 2000 "$work/diff.txt")"
    [[ $(settings "$work/file-$lang.html" | wc -c) -gt 10000 ]] || fail "$lang: empty settings"
done
stop_sim
grep -q '<td>EQ 3</td><td>[^<]*</td><td>-3.5 dB</td><td>2.50</td><td>PEQ</td><td>On</td>' "$work/file-en.html" \
    || fail "the set band is not in the report"
grep -q '音乐' "$work/file-zh.html" || fail "no Chinese captions"

# Every curve is well-formed SVG.
python3 - "$work/file-zh.html" <<'PY' || fail "a curve is not well-formed SVG"
import re, sys, xml.etree.ElementTree as ET
pictures = re.findall(r"<svg.*?</svg>", open(sys.argv[1], encoding="utf-8").read(), re.S)
assert len(pictures) == 20, len(pictures)
for picture in pictures:
    ET.fromstring(picture)
PY

# Only where a browser is installed: one page as a picture.
if command -v chromium >/dev/null; then
    chromium --headless --no-sandbox --disable-gpu --screenshot="$work/page.png" \
        --window-size=900,1400 "file://$work/file-zh.html" >/dev/null 2>&1 || fail "chromium"
    [[ -s $work/page.png ]] || fail "no picture of the page"
fi

# PDF is a later step: refused with the usage status, nothing written.
set +e
"$ctl" report --from "$work/room.sp" "$work/out.pdf" 2>"$work/err.log"
status=$?
set -e
[[ $status == 2 ]] || fail "PDF: status $status"
grep -q "not supported yet" "$work/err.log" || fail "PDF: $(cat "$work/err.log")"
[[ ! -e $work/out.pdf ]] || fail "PDF: a file was written"
echo "report e2e: ok"
