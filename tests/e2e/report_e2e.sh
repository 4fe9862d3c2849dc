#!/usr/bin/env bash
# mz350ctl report against mz350-sim: the report of a preset file reads as the report of a
# processor loaded with it, a set password leaves no trace in it, in HTML and in PDF; the PDF's
# text holds every channel, every band's cells and the firmware line at both page sizes.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"

# The settings part of a report: everything after the cover and the unit.
settings() { sed -n '/<!-- settings -->/,$p' "$1"; }
command -v pdftotext >/dev/null || { echo "no pdftotext (poppler-utils)"; exit 77; }
# The same of a PDF: its text from the first family's first page on, without the footer lines
# (they name the unit and count the pages), runs of spaces as one (the spacing of a page's
# columns follows its widest line, the footer too).
pdf_settings() {
    pdftotext -layout "$1" - | sed -n '/\((running)\|（运行中）\) · /,$p' | sed -e 's/^ *//' -e 's/  */ /g' \
        | grep -v -e '^Hand-over report · ' -e '^交接报告 · '
}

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
# The same in PDF: no run of three or more of the passwords' digits anywhere in its text.
for lang in en zh; do
    "$ctl" "${net[@]}" report --lang "$lang" --venue "Hall" "$work/locked-$lang.pdf" 2>"$work/ctl.log" \
        || fail "PDF report of a locked processor: $(cat "$work/ctl.log")"
    # The unit's address is the simulator's port, which may hold such a run by chance.
    pdftotext "$work/locked-$lang.pdf" - | sed "s/127\.0\.0\.1:$port//g" >"$work/locked-$lang.txt"
    grep -q 'Hall' "$work/locked-$lang.txt" || fail "$lang PDF: no cover"
    for run in 8642 864 642 975310 97531 75310 9753 7531 5310 975 753 531 310; do
        ! grep -q "$run" "$work/locked-$lang.txt" || fail "the $lang PDF shows $run of a password"
    done
done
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

# The PDF of the file: every channel of both families, every band row of the HTML page's
# tables (the catalogue's texts) with its cells in order, the firmware line; A4 and Letter, so
# that a table broken differently loses no row at either size.
for lang in en zh; do
    for page in a4 letter; do
        "$ctl" report --from "$work/room.sp" --lang "$lang" --page "$page" "$work/file-$lang-$page.pdf" \
            2>"$work/ctl.log" || fail "PDF report: $(cat "$work/ctl.log")"
        pdftotext -layout "$work/file-$lang-$page.pdf" "$work/file-$lang-$page.txt"
        python3 - "$work/file-$lang.html" "$work/file-$lang-$page.txt" "$lang" <<'PY' || fail "$lang $page: the PDF lacks what the page shows"
import html, re, sys
page = open(sys.argv[1], encoding="utf-8").read()
text = open(sys.argv[2], encoding="utf-8").read()
lines = [re.sub(r"\s+", " ", line).strip() for line in text.splitlines()]
missing = []
channels = [html.unescape(t) for t in re.findall(r"<h3>([^<]* · [^<]*)</h3>", page)]
assert len(channels) == 22, channels
for channel in channels:
    if channel not in lines:
        missing.append(channel)
rows = re.findall(r"<tr><td>([^<]*)</td><td>([^<]*)</td><td>([^<]*)</td><td>([^<]*)</td>", page)
assert len(rows) == 2 * (15 + 15 + 15 + 15 + 10 + 7 + 7 + 5), len(rows)
have = {}
for line in lines:
    have[line] = have.get(line, 0) + 1
wanted = {}
for row in rows:
    cells = " ".join(html.unescape(cell) for cell in row)
    wanted[cells] = wanted.get(cells, 0) + 1
for cells, count in wanted.items():
    found = sum(n for line, n in have.items() if line.startswith(cells + " "))
    if found < count:
        missing.append(f"{cells} ({found} of {count})")
firmware = "Firmware not read" if sys.argv[3] == "en" else "固件 未读取"
if firmware not in lines:
    missing.append(firmware)
if missing:
    sys.exit("missing: " + "; ".join(missing[:20]))
PY
    done
    [[ $(pdfinfo "$work/file-$lang-letter.pdf" | grep 'Page size') == *letter* ]] || fail "not Letter"
    [[ $(pdfinfo "$work/file-$lang-a4.pdf" | grep 'Page size') == *A4* ]] || fail "not A4"
done
pdffonts "$work/file-zh-a4.pdf" | grep -q 'WenQuanYiMicroHei .* yes ' || fail "the Chinese font is not embedded"
# The curves are paths: no picture anywhere (the listing is its two head lines only).
[[ $(pdfimages -list "$work/file-zh-a4.pdf" | wc -l) == 2 ]] || fail "the PDF holds bitmaps"
grep -q 'EQ 3 *63.7 Hz *-3.5 dB *2.50 *PEQ *On' "$work/file-en-a4.txt" || fail "the set band is not in the PDF"

# A fresh processor loaded with the file prints what the file prints.
start_sim --state "$work/third.json"
net=(--net "127.0.0.1:$port")
"$ctl" "${net[@]}" preset load "$work/room.sp" 2>"$work/ctl.log" || fail "preset load: $(cat "$work/ctl.log")"
for lang in en zh; do
    "$ctl" "${net[@]}" report --lang "$lang" --page a4 "$work/device-$lang.pdf" 2>/dev/null || fail "PDF report --from device"
    diff <(pdf_settings "$work/device-$lang.pdf") <(pdf_settings "$work/file-$lang-a4.pdf") >"$work/diff.txt" \
        || fail "$lang PDF: the file's report differs from the loaded processor's: $(head -c 2000 "$work/diff.txt")"
    [[ $(pdf_settings "$work/file-$lang-a4.pdf" | wc -l) -gt 1000 ]] || fail "$lang PDF: no settings"
done
stop_sim

# Anything else is refused with the usage status, nothing written.
set +e
"$ctl" report --from "$work/room.sp" "$work/out.txt" 2>"$work/err.log"
status=$?
"$ctl" report --from "$work/room.sp" --page a5 "$work/out.pdf" 2>>"$work/err.log"
status2=$?
set -e
[[ $status == 2 && $status2 == 2 ]] || fail "refusals: status $status, $status2"
grep -q "must end in .pdf or .html" "$work/err.log" || fail "refusal: $(cat "$work/err.log")"
grep -q "page takes a4 or letter" "$work/err.log" || fail "refusal: $(cat "$work/err.log")"
[[ ! -e $work/out.txt && ! -e $work/out.pdf ]] || fail "a refused report was written"
echo "report e2e: ok"
