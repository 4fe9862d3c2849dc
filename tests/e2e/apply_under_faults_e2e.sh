#!/usr/bin/env bash
# mz350ctl apply of random valid edits against a simulator whose replies come late or not at
# all: status 0 only when a dump afterwards holds every value (equal to what a faultless
# simulator holds after the same apply), status 1 naming every path that did not land. Never
# status 0 with a difference.
#
# The edits touch every block of the active set (music … system) with every kind of field each
# block has: plain values (bytes, words, frequency codes), band members (each of the five in
# turn), level members. Every 7th reply comes 900 ms after its request, past the tool's fixed
# 800 ms time-out, and 5 % of the replies are lost. A late reply costs the tool its time-out, a
# lost one the time-out and the wait for the reply it is owed, so the number of requests, not
# the kinds of field, sets the run time: three edits a block keep it near 15 s. The seeds are
# fixed, so a run can be repeated.
set -euo pipefail
ctl=$1
sim=$2
# shellcheck source=tests/support/simprocess.sh
source "$(dirname "$0")/../support/simprocess.sh"

edits_per_block=${APPLY_EDITS_PER_BLOCK:-3}
edit_seed=${APPLY_EDIT_SEED:-350}
loss_seed=${APPLY_LOSS_SEED:-4}

net() { "$ctl" --net "127.0.0.1:$port" "$@"; }

dump_of() {
    start_sim ${1:+--state "$1"}
    net dump 2>/dev/null || fail "dump of ${1:-the defaults}"
    stop_sim
}
dump_of >"$work/defaults.json"

# The edits: each value unlike the default the processor starts with.
python3 - "$edits_per_block" "$edit_seed" "$work/defaults.json" >"$work/edits.json" <<'PY'
import json, random, sys
per_block, seed = int(sys.argv[1]), int(sys.argv[2])
defaults = json.load(open(sys.argv[3]))
defaults = defaults["dance" if defaults["singMode"] else "sing"]
rng = random.Random(seed)

def at(tree, path):
    for step in path.split("."):
        tree = tree[int(step)] if isinstance(tree, list) else tree[step]
    return tree

members = ["gain", "frequency", "q", "type", "bypassed"]
member_values = {
    "gain": lambda: rng.randint(-240, 120),
    "frequency": lambda: rng.randint(197, 202000),
    "q": lambda: rng.randint(40, 12800),
    "type": lambda: rng.randint(0, 2),
    "bypassed": lambda: rng.random() < 0.5,
}
bands_made = 0

# Each maker returns (kind, path, value) for a field under prefix.
def band(count):
    def make(prefix):
        # The members take turns, so every one of them is sent.
        global bands_made
        member = members[bands_made % len(members)]
        bands_made += 1
        return "band", f"{prefix}.{rng.randrange(count)}.{member}", member_values[member]()
    return make

def level(highest=200):
    def make(prefix):
        if rng.random() < 0.5:
            return "level", f"{prefix}.num", rng.randint(0, highest)
        return "level", f"{prefix}.phase", rng.randint(0, 1)
    return make

def number(low, high):
    return lambda prefix: ("value", prefix, rng.randint(low, high))

channel = {"hpfFreq": number(10, 3030), "compThrsh": number(-400, 0),
           "compRatio": number(10, 190), "compAttack": number(1, 200),
           "compRelease": number(1, 200), "initVol": number(0, 80), "maxVol": number(0, 80)}
output = {"mscVol": level(), "micVol": level(), "revVol": level(), "hpfSlope": number(0, 1),
          "hpfFreq": number(10, 3030), "compRatio": number(10, 190), "compThrsh": number(-400, 0)}
recorder = {"mscLVol": level(), "micVol": level(), "echoRVol": level(), "revLVol": level(),
            "vol": number(0, 80)}
blocks = {
    "music": {"eq": band(15), "lpfFreq": number(59900, 220000), "input": number(0, 2),
              **{k: channel[k] for k in ("hpfFreq", "initVol", "maxVol")}},
    "mic1": {"eq": band(15), "vol": level(), **channel},
    "mic3": {"eq": band(15), "vol": level(), **channel},
    "effect": {"echoEq": band(5), "revEq": band(5), "effEq": band(5),
               "echoDelay": number(0, 500), "echoRep": number(1, 90),
               "revTime": number(0, 900), "revSpace": number(25, 75),
               "revRefVol": level(80), "mic1Vol": level(), "echoHpfFreq": number(197, 3030)},
    "lr": {"eq": band(10), "lchVol": number(0, 80), "rchDelay": number(0, 1200),
           "mic2VolNum": number(0, 200), **output},
    "surround": {"eq": band(7), "rchVol": number(0, 80), "lchDelay": number(0, 1200),
                 **output},
    "center": {"eq": band(7), "vol": number(0, 80), "delay": number(0, 1200),
               "mic2VolPhase": number(0, 1), **output},
    "subwoofer": {"eq": band(5), "mic2Vol": level(), "vol": number(0, 80),
                  "mic1Ctrl": number(0, 255), "polarity": number(0, 1),
                  "lpfSlope": number(0, 4), "subCtrlLrCh": number(0, 1), "delay": number(0, 1200)},
    "rec1": recorder,
    "rec2": recorder,
    # Not the mode, the family or the sub-control switch: they change what the tool reads.
    "system": {"mscVol": number(0, 80), "effVol": number(0, 80), "autoSave": number(0, 1),
               "mic1Fbc": number(0, 3), "mscEx": number(0, 3), "allMute": number(0, 1),
               "effBypassed": number(0, 1), "spk": number(0, 10), "autoLock": number(0, 1)},
}
edits = {}
for section, fields in blocks.items():
    # First one field of each kind the block has (band, level, value), then any.
    kinds = set()
    tries = 0
    while len([p for p in edits if p.startswith(section + ".")]) < per_block:
        tries += 1
        name = rng.choice(sorted(fields))
        kind, path, value = fields[name](f"{section}.{name}")
        if path in edits or (kind in kinds and tries < 100) or value == at(defaults, path):
            continue
        kinds.add(kind)
        edits[path] = value
json.dump(edits, sys.stdout)
PY
count=$(python3 -c 'import json,sys; print(len(json.load(open(sys.argv[1]))))' "$work/edits.json")

# What a faultless processor holds after the apply; every edit must change its value there, or
# the comparison below could not tell a lost edit from a kept one. The replies this simulator
# sends are the requests of an apply that never needs to send anything again.
start_sim --state "$work/reference.state"
net apply "$work/edits.json" 2>"$work/err" || fail "apply to a faultless simulator: $(cat "$work/err")"
stop_sim
needed=$(sed -n 's/^mz350-sim: \([0-9]*\) replies sent.*/\1/p' "$work/sim.log")
dump_of "$work/reference.state" >"$work/reference.json"
python3 - "$work/defaults.json" "$work/reference.json" "$work/edits.json" <<'PY' \
    || fail "an edit that changes nothing"
import json, sys
defaults, reference, edits = (json.load(open(p)) for p in sys.argv[1:])
family = "dance" if reference["singMode"] else "sing"

def at(tree, path):
    for step in path.split("."):
        tree = tree[int(step)] if isinstance(tree, list) else tree[step]
    return tree

same = [p for p in edits if at(defaults[family], p) == at(reference[family], p)]
if same:
    sys.exit("unchanged by the apply: " + ", ".join(same))
PY

# The same apply through late and lost replies; the state it leaves is dumped by a faultless
# simulator, so the dump itself cannot be spoilt.
start_sim --state "$work/state.json" --late-every 7 --late-ms 900 --drop-percent 5 \
    --seed "$loss_seed"
started=$SECONDS
set +e
net apply "$work/edits.json" 2>"$work/ctl.log"
status=$?
set -e
took=$((SECONDS - started))
stop_sim
faults=$(tail -n 1 "$work/sim.log")
sent=$(sed -n 's/^mz350-sim: \([0-9]*\) replies sent.*/\1/p' "$work/sim.log")
dump_of "$work/state.json" >"$work/dump.json"

# Resends: requests beyond those of the faultless apply (reads asked again, writes sent once
# more, the read-back's resends). Drains: frames the tool took off the link because they
# answered nothing in flight (late replies, replies that cannot answer the request, strays).
late_dropped=$(grep -c "dropped the late reply" "$work/ctl.log" || true)
mismatched=$(grep -c "reply that cannot answer" "$work/ctl.log" || true)
strays=$(grep -c "dropped a frame nobody asked for" "$work/ctl.log" || true)
never_came=$(grep -c "owed late reply(ies) never came" "$work/ctl.log" || true)
echo "$count edits, status $status in ${took} s; $faults"
echo "resends: $((sent - needed)) ($sent requests, $needed without faults; $(grep -c "again, attempt" "$work/ctl.log" || true) reads asked again);" \
    "drains: $late_dropped late replies, $mismatched replies that could not answer, $strays strays;" \
    "$never_came owed replies never came"

python3 - "$status" "$work/reference.json" "$work/dump.json" "$work/defaults.json" \
    "$work/ctl.log" <<'PY'
import json, sys
status = int(sys.argv[1])
reference, dump, defaults = (json.load(open(p)) for p in sys.argv[2:5])
log = open(sys.argv[5]).read()

def leaves(value, path):
    if isinstance(value, dict):
        for key, member in value.items():
            yield from leaves(member, f"{path}.{key}" if path else key)
    elif isinstance(value, list):
        for i, member in enumerate(value):
            yield from leaves(member, f"{path}.{i}")
    else:
        yield path, value

want = dict(leaves(reference, ""))
got = dict(leaves(dump, ""))
differing = sorted(p for p in set(want) | set(got) if want.get(p) != got.get(p))
if status == 0:
    if differing:
        sys.exit("FAIL: status 0 but the processor holds other values at " + ", ".join(differing))
    sys.exit(0)
if status != 1:
    sys.exit(f"FAIL: status {status}: {log}")
# Status 1 before anything was sent (the synchronisation could not read the sets): nothing
# changed, and the tool said why.
if dump == defaults:
    print("status 1 with nothing written: " + log.splitlines()[-1])
    sys.exit(0)
# Status 1: every path that did not land is named ("music.eq.3.gain: …"), or its section is
# ("music: could not be read back"). The dump's other family shows the fields it shares with
# the active one, so a name covers the path in both; nothing else may differ.
prefix = "mz350ctl apply: "
named = [line.removeprefix(prefix).split(": ")[0]
         for line in log.splitlines() if line.startswith(prefix)]
unnamed = []
for path in differing:
    family_of, _, inner = path.partition(".")
    if family_of not in ("sing", "dance") or not any(
            inner == n or inner.startswith(n + ".") for n in named):
        unnamed.append(path)
if not named:
    sys.exit("FAIL: status 1 without naming anything: " + log)
if unnamed:
    sys.exit("FAIL: status 1 but not named: " + ", ".join(unnamed))
print("status 1 named: " + ", ".join(named))
PY
echo "1 passed, 0 failed"
