#pragma once

#include "model/params/fieldtext.h"
#include "model/params/parametertree.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// The parts of a parameter set, in the order a compare lists them.
enum class Family {
    Sing,
    Dance,
    Speaker, // the block-11 speaker preset section
};

// "sing", "dance", "speaker": the family's member name in a dump.
[[nodiscard]] std::string_view familyName(Family family);

// One side of a compare: the two families of a mode and, where it was read, the speaker preset
// section. The set only points at trees its caller keeps alive for the compare.
struct ParameterSet
{
    const ParameterTree *sing = nullptr;
    const ParameterTree *dance = nullptr;
    const ParamNode *speaker = nullptr;
};

// One leaf that holds different stored values on the two sides. A leaf is a plain-number field,
// a member of a level ("lr.mscVol.num", ".phase") or of a band ("music.eq.3.gain", ".type",
// ".frequency", ".q", ".sq", ".bypassed" as 0 or 1): the paths `get`, `set` and dumps use.
struct FieldDifference
{
    Family family = Family::Sing;
    std::string path; // within the family: "music.eq.3.gain"; "speaker.hpfFreq" in block 11
    std::int32_t a = 0;
    std::int32_t b = 0;

    // The member name of the channel: the first segment of the path ("music").
    [[nodiscard]] std::string_view section() const;
    // The path as it lies in a dump: "sing.music.eq.3.gain", "speaker.hpfFreq".
    [[nodiscard]] std::string dumpPath() const;
    bool operator==(const FieldDifference &) const = default;
};

// How many leaves of one channel of one family differ.
struct ChannelDifferences
{
    Family family = Family::Sing;
    std::string section;
    std::size_t count = 0;
    bool operator==(const ChannelDifferences &) const = default;
};

struct SetComparison
{
    // Family by family, each in the tree's walk order (sections in block order).
    std::vector<FieldDifference> differences;
    // One entry per channel with differences, in the same order.
    std::vector<ChannelDifferences> channels;

    [[nodiscard]] bool equal() const { return differences.empty(); }
};

// Every leaf whose stored value differs between the two sets. A family is compared only when
// both sides hold it (a preset file holds no speaker section); members one side lacks are
// skipped, as are leaves of different kinds. Plain C++ without widgets, for the window, the
// tool and the report; the thread the trees belong to.
[[nodiscard]] SetComparison compareSets(const ParameterSet &a, const ParameterSet &b);
// The same walk listing every leaf both sets hold, equal ones too (a == b), with an entry for
// every channel walked; a channel's count is still that of its differing leaves.
[[nodiscard]] SetComparison listSets(const ParameterSet &a, const ParameterSet &b);

// A difference as one row in the language of `text`: where the field is, its caption and both
// values in shown units: "Main · EQ 4 · Gain: -3.0 dB → 1.5 dB".
[[nodiscard]] std::string differenceText(const FieldDifference &difference, const TextLookup &text);

// The heading of a family ("Sing", "Disco") and of a channel ("Main", "Rec.L").
[[nodiscard]] std::string familyText(Family family, const TextLookup &text);
[[nodiscard]] std::string channelText(std::string_view section, const TextLookup &text);

} // namespace model
