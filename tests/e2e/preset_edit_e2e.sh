#!/usr/bin/env bash
# mz350ctl preset set / preset apply: a preset file edited in place with the checks of set and
# apply, a file another program wrote keeping what was not edited, and nothing written on any
# error.
set -euo pipefail
ctl=$1
work=$(mktemp -d)
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }
status_of() { set +e; "$@" >"$work/out" 2>"$work/err"; status=$?; set -e; }
# show FILE FAMILY PYTHON-EXPRESSION-OF-TREE: prints the value from `preset show`.
show() { "$ctl" preset show "$1" | python3 -c 'import json,sys; t=json.load(sys.stdin)[sys.argv[1]]; print(json.dumps(eval(sys.argv[2])))' "$2" "$3"; }

"$ctl" preset new "$work/room.sp" || fail "preset new"

# Good edits: one value, a band given in part, a document of both families and paths, and the
# same from standard input. `preset show` afterwards shows each.
"$ctl" preset set "$work/room.sp" sing.lr.eq.3.gain 15 2>"$work/err" || fail "preset set: $(cat "$work/err")"
[[ $(show "$work/room.sp" sing 't["lr"]["eq"][3]["gain"]') == 15 ]] || fail "sing gain not set"
[[ $(show "$work/room.sp" dance 't["lr"]["eq"][3]["gain"]') == 0 ]] || fail "dance gain changed with sing"
"$ctl" preset set "$work/room.sp" dance.music.eq.2 '{"gain":-35,"bypassed":true}' || fail "band set"
[[ $(show "$work/room.sp" dance 't["music"]["eq"][2]["gain"], t["music"]["eq"][2]["bypassed"]') == '[-35, true]' ]] \
    || fail "band set: $(show "$work/room.sp" dance 't["music"]["eq"][2]')"
echo '{"sing": {"system": {"mode": 3}, "music.eq.1.gain": -20}, "dance.mic3.compThrsh": -150}' >"$work/rooms.json"
"$ctl" preset apply "$work/room.sp" "$work/rooms.json" 2>"$work/err" || fail "preset apply: $(cat "$work/err")"
[[ $(show "$work/room.sp" sing '[t["system"]["mode"], t["music"]["eq"][1]["gain"], t["lr"]["eq"][3]["gain"]]') == '[3, -20, 15]' ]] \
    || fail "preset apply: sing $(show "$work/room.sp" sing 't["system"]')"
[[ $(show "$work/room.sp" dance 't["mic3"]["compThrsh"]') == -150 ]] || fail "preset apply: dance"
echo '{"dance": {"system.mode": 4}}' | "$ctl" preset apply "$work/room.sp" - || fail "preset apply -"
[[ $(show "$work/room.sp" dance 't["system"]["mode"]') == 4 ]] || fail "preset apply -: dance mode"

# Bad edits: the exit status, the text, and the file as it was.
echo '{"sing": {"system.mode": 5, "music.eq.0.frequency": 1}}' >"$work/range.json"
echo '{"sing": {"nowhere": 1}, "lr": {}}' >"$work/unknown.json"
echo 'not json {' >"$work/junk.json"
echo '[1, 2]' >"$work/array.json"
echo '{"sing": {}}' >"$work/empty.json"
echo 'PK certainly not an archive' >"$work/junk.sp"
cp "$work/room.sp" "$work/locked.sp"
chmod a-w "$work/locked.sp"
while IFS='|' read -r expected file words text; do
    [[ -z $expected ]] && continue
    cp "$work/$file" "$work/before"
    # shellcheck disable=SC2086
    status_of "$ctl" preset $words
    [[ $status == "$expected" ]] || fail "preset $words: status $status, $(cat "$work/err")"
    grep -qF -- "$text" "$work/err" || fail "preset $words: '$(cat "$work/err")' lacks '$text'"
    cmp -s "$work/before" "$work/$file" || fail "preset $words changed $file"
done <<CASES
1|room.sp|set $work/room.sp sing.system.mode 62499|preset set: sing.system.mode: 62499 is outside the allowed range 0 to 10
1|room.sp|set $work/room.sp dance.music.eq.0.q 12801|preset set: dance.music.eq.0.q: 12801 is outside the allowed range
1|room.sp|set $work/room.sp sing.nowhere 1|preset set: sing.nowhere: no such parameter
1|room.sp|set $work/room.sp music.eq.0.gain 1|preset set: music.eq.0.gain: no such parameter
1|room.sp|set $work/room.sp sing.system.mode {|preset set: VALUE is
1|room.sp|apply $work/room.sp $work/range.json|preset apply: sing.music.eq.0.frequency: 1 is outside the allowed range 197 to 202000
1|room.sp|apply $work/room.sp $work/unknown.json|sing.nowhere: no such parameter
1|room.sp|apply $work/room.sp $work/unknown.json|lr: no such parameter
1|room.sp|apply $work/room.sp $work/junk.json|preset apply: $work/junk.json:
1|room.sp|apply $work/room.sp $work/array.json|the document is not a JSON object
1|room.sp|apply $work/room.sp $work/empty.json|the document names no parameter
1|room.sp|apply $work/room.sp $work/missing.json|preset apply: $work/missing.json:
1|locked.sp|set $work/locked.sp sing.system.mode 2|Permission denied
1|junk.sp|set $work/junk.sp sing.system.mode 2|Not a zip archive
2|room.sp|set $work/room.sp sing.system.mode|usage: mz350ctl preset
CASES
status_of "$ctl" preset set "$work/missing.sp" sing.system.mode 2
[[ $status == 1 && ! -e $work/missing.sp ]] || fail "preset set of a missing file: status $status"

# The same checks as set and apply on a processor give the same texts, without the family.
for args in "system.mode 62499" "music.eq.0.q 12801" "nowhere 1"; do
    read -r path value <<<"$args"
    status_of "$ctl" --simulator set "$path" "$value"
    device=$(sed 's/^mz350ctl set: //' "$work/err")
    status_of "$ctl" preset set "$work/room.sp" "sing.$path" "$value"
    [[ $(sed 's/^mz350ctl preset set: sing\.//' "$work/err") == "$device" ]] \
        || fail "preset set $args: '$(cat "$work/err")', the processor's set: '$device'"
done

# A file another program wrote (deflated, its own times, order, metadata and an extra entry):
# after an edit of one band every other entry is as it was, and the band's section is the
# only one written anew.
python3 - "$work/room.sp" "$work/foreign.sp" <<'PY'
import io, sys, zipfile
def rewrite(data, order=None):
    src = zipfile.ZipFile(io.BytesIO(data))
    names = [n for n in src.namelist() if not n.endswith('/')]
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w', zipfile.ZIP_DEFLATED) as dst:
        for name in (order or list(reversed(names))):
            body = src.read(name) if name in names else b'kept as it was'
            if name.startswith('DeviceInfo/'):
                body = rewrite(body)
            if name == '[Metadata]':
                body = b'{ "code": "tw-h73", "version": 1, "by": "another tool" }'
            dst.writestr(zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0)), body, zipfile.ZIP_DEFLATED)
    return out.getvalue()
data = open(sys.argv[1], 'rb').read()
open(sys.argv[2], 'wb').write(rewrite(data, ['DeviceInfo/1', 'notes.txt', '[Metadata]', 'DeviceInfo/0']))
PY
cp "$work/foreign.sp" "$work/foreign.before"
"$ctl" preset set "$work/foreign.sp" sing.lr.eq.3.gain 20 2>"$work/err" || fail "foreign preset set: $(cat "$work/err")"
[[ $(show "$work/foreign.sp" sing 't["lr"]["eq"][3]["gain"]') == 20 ]] || fail "foreign file: gain not set"
python3 - "$work/foreign.before" "$work/foreign.sp" <<'PY' || fail "foreign file: other entries changed"
import io, sys, zipfile
def entries(data):
    z = zipfile.ZipFile(io.BytesIO(data))
    return [(i.filename, i.compress_type, i.date_time, i.CRC, i.compress_size) for i in z.infolist()], z
before, zb = entries(open(sys.argv[1], 'rb').read())
after, za = entries(open(sys.argv[2], 'rb').read())
assert [e[0] for e in after] == [e[0] for e in before], (before, after)
for b, a in zip(before, after):
    if b[0] != 'DeviceInfo/0':
        assert a == b, (b, a)
nb, _ = entries(zb.read('DeviceInfo/0'))
na, _ = entries(za.read('DeviceInfo/0'))
assert [e[0] for e in na] == [e[0] for e in nb]
changed = [a[0] for b, a in zip(nb, na) if a != b]
assert changed == ['LR'], changed
assert na[[e[0] for e in na].index('LR')][1] == zipfile.ZIP_STORED
PY
echo "1 passed, 0 failed"
