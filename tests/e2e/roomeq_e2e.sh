#!/usr/bin/env bash
# mz350ctl eq import/export against a separate mz350-sim process on 127.0.0.1: the processor ends
# with the bands the printed table promised, a dry run writes nothing, and an exported file
# imported again leaves the bands as they are.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"

cat >"$work/room.txt" <<'TEXT'
Filter Settings file

Room EQ V5.20
Equaliser: Generic
Filter  1: ON  PK       Fc   63.40 Hz  Gain  -8.60 dB  Q  4.510
Filter  2: ON  PK       Fc   92.90 Hz  Gain   3.80 dB  Q  1.000
Filter  3: ON  LSC      Fc   35,00 Hz  Gain   4,50 dB  Q  0,707
Filter  4: OFF PK       Fc  180.0 Hz  Gain  -2.00 dB  Q  2.000
Filter  5: ON  HP       Fc   20.0 Hz
Filter  6: ON  None
TEXT

music() { "$ctl" --net "127.0.0.1:$port" dump 2>/dev/null | python3 -c 'import json,sys; print(json.dumps(json.load(sys.stdin)["sing"]["music"]["eq"]))'; }

start_sim --state "$work/state.json"
"$ctl" --net "127.0.0.1:$port" set music.eq.6.gain 40 2>/dev/null || fail "set a band"
before=$(music)

"$ctl" --net "127.0.0.1:$port" eq import music "$work/room.txt" --dry-run --allow-skipped >"$work/dry.txt" 2>"$work/dry.err" \
    || fail "dry run: $(cat "$work/dry.err")"
grep -q "Dry run: nothing was written" "$work/dry.txt" || fail "dry run said: $(cat "$work/dry.txt")"
grep -q "line 9: HP filter not supported, skipped" "$work/dry.err" || fail "skipped line not named: $(cat "$work/dry.err")"
[[ $(music) == "$before" ]] || fail "a dry run changed the processor"

# A skipped line stops the import unless allowed; a file without a usable filter is refused.
"$ctl" --net "127.0.0.1:$port" eq import music "$work/room.txt" >/dev/null 2>"$work/skipped.err" \
    && fail "an import with a skipped line passed without --allow-skipped"
grep -q "line 9 of the file gave no band: nothing was written" "$work/skipped.err" \
    || fail "skipped line refusal: $(cat "$work/skipped.err")"
[[ $(music) == "$before" ]] || fail "a refused import changed the processor"
: >"$work/empty.txt"
"$ctl" --net "127.0.0.1:$port" eq import music "$work/empty.txt" >/dev/null 2>"$work/empty.err" \
    && fail "an empty file was imported"
grep -q "no filter this equalizer can take" "$work/empty.err" || fail "empty file: $(cat "$work/empty.err")"
[[ $(music) == "$before" ]] || fail "an empty file changed the processor"

"$ctl" --net "127.0.0.1:$port" eq import music "$work/room.txt" --allow-skipped >"$work/table.txt" 2>"$work/import.err" \
    || fail "import: $(cat "$work/import.err")"
music | python3 -c '
import json, sys
eq = json.load(sys.stdin)
want = [(0, 637, -86, 450, None, False), (0, 919, 38, 100, None, False),
        (1, 351, 45, None, 71, False), (0, 1800, -20, 200, None, True)]
for band, (kind, freq, gain, q, sq, off) in zip(eq, want):
    assert (band["type"], band["frequency"], band["gain"], band["bypassed"]) == (kind, freq, gain, off), band
    assert q is None or band["q"] == q, band
    assert sq is None or band["sq"] == sq, band
assert all(band["gain"] == 0 for band in eq[4:]), eq[4:]
' || fail "processor bands after import: $(music) (table: $(cat "$work/table.txt"))"
grep -q "   1  ON  PK     63.40 Hz   -8.60 dB  Q   4.510  -> ON  PK     63.7 Hz   -8.6 dB  Q   4.50" "$work/table.txt" \
    || fail "table: $(cat "$work/table.txt")"

imported=$(music)
"$ctl" --net "127.0.0.1:$port" eq export music "$work/out.txt" 2>"$work/export.err" || fail "export: $(cat "$work/export.err")"
"$ctl" --net "127.0.0.1:$port" --no-backup eq import music "$work/out.txt" >/dev/null 2>"$work/again.err" || fail "import of the export: $(cat "$work/again.err")"
[[ ! -s "$work/again.err" ]] || fail "the export did not read back cleanly: $(cat "$work/again.err")"
[[ $(music) == "$imported" ]] || fail "export then import changed the bands"
stop_sim
echo "1 passed, 0 failed"
