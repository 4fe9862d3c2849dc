/*
 * Describes the processor's blocks as constant tables from which the parameter tree is built. A
 * member row gives name, kind, index, count, default in stored units, byte offset and, where
 * needed, a conversion; a section row ties such a table to its block number, byte length and
 * default band frequencies. Index and offset advance separately: a band takes one index but eight
 * bytes, a word or level two bytes, a byte field one. Inserting or resizing a member therefore
 * means renumbering the rows after it and the section's length.
 */
#include "model/params/paramschema.h"

#include <array>

namespace model {

namespace {

using K = MemberKind;
// Used by the "compThrsh" rows, whose stored value is zero or less while the processor holds the
// magnitude. Freq rows need no entry here, since their field type brings its own conversion.
constexpr auto kNeg = ValueConversion::Negated;

// Default band tables, tenths of a hertz, band 0 first; every entry is a table frequency.
constexpr std::array<std::int32_t, 15> kMusicBands = { 253, 401, 637, 1010, 1610, 2500, 4050, 6300,
    10000, 16200, 25200, 40000, 63500, 101000, 160000 };
// Roughly one octave apart, from 32.5 Hz to 16 kHz. Shared by "lr" and the speaker preset, which
// both have ten bands.
constexpr std::array<std::int32_t, 10> kOutputBands
    = { 325, 650, 1250, 2500, 5000, 10000, 20000, 40000, 80000, 160000 };
// Shared by "surround" and "center", from 57.9 Hz to 16 kHz.
constexpr std::array<std::int32_t, 7> kSevenBands
    = { 579, 1350, 4050, 10000, 25200, 63500, 160000 };
// For the subwoofer, 25.3 to 250 Hz, so all five bands start below its default low-pass setting of
// 3030 (303 Hz).
constexpr std::array<std::int32_t, 5> kSubBands = { 253, 637, 1010, 1610, 2500 };
// Serves all three equalizers of the effect block. Each counts its bands from 0, so the first
// bands of "echoEq", "revEq" and "effEq" (indexes 8, 26 and 31) all start at 23.4 Hz.
constexpr std::array<std::int32_t, 5> kEffectBands = { 234, 1200, 6180, 31700, 163000 };

// The 15 bands take indexes 0 to 14 and 15 × 8 = 120 bytes, which puts "hpfFreq" at index 15,
// offset 120. The filter defaults 100 and 220000 are 10 Hz and 22 kHz.
constexpr MemberSchema kMusic[] = {
    { "eq", K::Band, 0, 15, 0, 0 },
    { "hpfFreq", K::Freq, 15, 1, 100, 120 },
    { "lpfFreq", K::Freq, 16, 1, 220000, 122 },
    { "input", K::Word, 17, 1, 0, 124 },
    { "initVol", K::Word, 18, 1, 0, 126 },
    { "maxVol", K::Word, 19, 1, 80, 128 },
};

// The high-pass word comes before the bands here, so band n has index n + 1 and offset 2 + 8n.
// Band 14 starts at 114 and ends where "compThrsh" begins, at 122.
constexpr MemberSchema kMic1[] = {
    { "hpfFreq", K::Freq, 0, 1, 100, 0 },
    { "eq", K::Band, 1, 15, 0, 2 },
    { "compThrsh", K::Word, 16, 1, 0, 122, kNeg },
    { "compRatio", K::Word, 17, 1, 10, 124 },
    { "compAttack", K::Word, 18, 1, 1, 126 },
    { "compRelease", K::Word, 19, 1, 1, 128 },
    { "vol", K::Level, 20, 1, 0, 130 },
    { "initVol", K::Word, 21, 1, 0, 132 },
    { "maxVol", K::Word, 22, 1, 80, 134 },
};

// Microphone 3 has the same layout; only its maximum volume starts at 0.
constexpr MemberSchema kMic3[] = {
    { "hpfFreq", K::Freq, 0, 1, 100, 0 },
    { "eq", K::Band, 1, 15, 0, 2 },
    { "compThrsh", K::Word, 16, 1, 0, 122, kNeg },
    { "compRatio", K::Word, 17, 1, 10, 124 },
    { "compAttack", K::Word, 18, 1, 1, 126 },
    { "compRelease", K::Word, 19, 1, 1, 128 },
    { "vol", K::Level, 20, 1, 0, 130 },
    { "initVol", K::Word, 21, 1, 0, 132 },
    { "maxVol", K::Word, 22, 1, 0, 134 },
};

// Three groups of five bands lie between the single members, and each moves the index on by 5 and
// the offset by 40: "echoEq" covers indexes 8 to 12 and bytes 16 to 55, so "revHpfFreq" follows at
// index 13, offset 56.
constexpr MemberSchema kEffect[] = {
    { "echoPreDelay", K::Word, 0, 1, 0, 0 },
    { "echoDelay", K::Word, 1, 1, 0, 2 },
    { "echoRep", K::Word, 2, 1, 1, 4 },
    { "echoHDamping", K::Freq, 3, 1, 59900, 6 },
    { "echoRPreDelay", K::Word, 4, 1, 0, 8 },
    { "echoRDelay", K::Word, 5, 1, 50, 10 },
    { "echoHpfFreq", K::Freq, 6, 1, 197, 12 },
    { "echoLpfFreq", K::Freq, 7, 1, 202000, 14 },
    { "echoEq", K::Band, 8, 5, 0, 16 },
    { "revHpfFreq", K::Freq, 13, 1, 197, 56 },
    { "revLpfFreq", K::Freq, 14, 1, 202000, 58 },
    { "revHDamping", K::Freq, 15, 1, 0, 60 },
    { "revPreDelay", K::Word, 16, 1, 0, 62 },
    { "revRefDelay", K::Word, 17, 1, 0, 64 },
    { "revRefHDamping", K::Freq, 18, 1, 0, 66 },
    { "revLateDelay", K::Word, 19, 1, 0, 68 },
    { "revTime", K::Word, 20, 1, 0, 70 },
    { "revLateHDamping", K::Freq, 21, 1, 0, 72 },
    { "revSpace", K::Word, 22, 1, 0, 74 },
    { "revDensity", K::Word, 23, 1, 0, 76 },
    { "revRefVol", K::Level, 24, 1, 0, 78 },
    { "revLateVol", K::Level, 25, 1, 0, 80 },
    { "revEq", K::Band, 26, 5, 0, 82 },
    { "effEq", K::Band, 31, 5, 0, 122 },
    { "mic1Vol", K::Level, 36, 1, 0, 162 },
    { "mic2Vol", K::Level, 37, 1, 0, 164 },
    { "echoEffVol", K::Level, 38, 1, 0, 166 },
    { "echoDirectVol", K::Level, 39, 1, 0, 168 },
    { "revEffVol", K::Level, 40, 1, 0, 170 },
    { "revDirectVol", K::Level, 41, 1, 0, 172 },
    { "revModel", K::Word, 42, 1, 0, 174 },
    { "initVol", K::Word, 43, 1, 0, 176 },
    { "maxVol", K::Word, 44, 1, 80, 178 },
};

// The last two rows are separate byte fields with their own indexes, 24 and 25, at offsets 108 and
// 109. A Level member would cover the same two bytes under a single index, so the pair can't be
// merged into one without losing index 25.
constexpr MemberSchema kLr[] = {
    { "mscVol", K::Level, 0, 1, 0, 0 },
    { "micVol", K::Level, 1, 1, 0, 2 },
    { "echoVol", K::Level, 2, 1, 0, 4 },
    { "revVol", K::Level, 3, 1, 0, 6 },
    { "lchVol", K::Word, 4, 1, 0, 8 },
    { "rchVol", K::Word, 5, 1, 0, 10 },
    { "hpfSlope", K::Word, 6, 1, 0, 12 },
    { "hpfFreq", K::Freq, 7, 1, 100, 14 },
    { "eq", K::Band, 8, 10, 0, 16 },
    { "compThrsh", K::Word, 18, 1, 0, 96, kNeg },
    { "compRatio", K::Word, 19, 1, 10, 98 },
    { "compAttack", K::Word, 20, 1, 1, 100 },
    { "compRelease", K::Word, 21, 1, 1, 102 },
    { "lchDelay", K::Word, 22, 1, 0, 104 },
    { "rchDelay", K::Word, 23, 1, 0, 106 },
    { "mic2VolPhase", K::Byte, 24, 1, 0, 108 },
    { "mic2VolNum", K::Byte, 25, 1, 0, 109 },
};

// Matches kLr up to the start of "eq", but with seven bands in place of ten: the compressor begins
// at index 8 + 7 = 15 and offset 16 + 56 = 72, where kLr has 18 and 96.
constexpr MemberSchema kSurround[] = {
    { "mscVol", K::Level, 0, 1, 0, 0 },
    { "micVol", K::Level, 1, 1, 0, 2 },
    { "echoVol", K::Level, 2, 1, 0, 4 },
    { "revVol", K::Level, 3, 1, 0, 6 },
    { "lchVol", K::Word, 4, 1, 0, 8 },
    { "rchVol", K::Word, 5, 1, 0, 10 },
    { "hpfSlope", K::Word, 6, 1, 0, 12 },
    { "hpfFreq", K::Freq, 7, 1, 100, 14 },
    { "eq", K::Band, 8, 7, 0, 16 },
    { "compThrsh", K::Word, 15, 1, 0, 72, kNeg },
    { "compRatio", K::Word, 16, 1, 10, 74 },
    { "compAttack", K::Word, 17, 1, 1, 76 },
    { "compRelease", K::Word, 18, 1, 1, 78 },
    { "lchDelay", K::Word, 19, 1, 0, 80 },
    { "rchDelay", K::Word, 20, 1, 0, 82 },
};

// One "vol" stands where kSurround has a left and right pair, so the rows from "hpfSlope" to
// "compRelease" sit one index and two bytes earlier than there. "delay" is single too, and the two
// byte fields after it fill offsets 80 and 81.
constexpr MemberSchema kCenter[] = {
    { "mscVol", K::Level, 0, 1, 0, 0 },
    { "micVol", K::Level, 1, 1, 0, 2 },
    { "echoVol", K::Level, 2, 1, 0, 4 },
    { "revVol", K::Level, 3, 1, 0, 6 },
    { "vol", K::Word, 4, 1, 0, 8 },
    { "hpfSlope", K::Word, 5, 1, 0, 10 },
    { "hpfFreq", K::Freq, 6, 1, 100, 12 },
    { "eq", K::Band, 7, 7, 0, 14 },
    { "compThrsh", K::Word, 14, 1, 0, 70, kNeg },
    { "compRatio", K::Word, 15, 1, 10, 72 },
    { "compAttack", K::Word, 16, 1, 1, 74 },
    { "compRelease", K::Word, 17, 1, 1, 76 },
    { "delay", K::Word, 18, 1, 0, 78 },
    { "mic2VolPhase", K::Byte, 19, 1, 0, 80 },
    { "mic2VolNum", K::Byte, 20, 1, 0, 81 },
};

// `_unknown` has no index of its own: it only holds offsets 10-11, so every later field sits
// one word further on than its index suggests.
constexpr MemberSchema kSubwoofer[] = {
    { "mscVol", K::Level, 0, 1, 0, 0 },
    { "micVol", K::Level, 1, 1, 0, 2 },
    { "mic2Vol", K::Level, 2, 1, 0, 4 },
    { "vol", K::Word, 3, 1, 0, 6 },
    { "mic1Ctrl", K::Byte, 4, 1, 0, 8 },
    { "mic2Ctrl", K::Byte, 5, 1, 0, 9 },
    { "_unknown", K::Word, -1, 1, 0, 10 },
    { "polarity", K::Word, 6, 1, 0, 12 },
    { "hpfSlope", K::Word, 7, 1, 0, 14 },
    { "hpfFreq", K::Freq, 8, 1, 197, 16 },
    { "lpfSlope", K::Word, 9, 1, 0, 18 },
    { "lpfFreq", K::Freq, 10, 1, 3030, 20 },
    { "eq", K::Band, 11, 5, 0, 22 },
    { "compThrsh", K::Word, 16, 1, 0, 62, kNeg },
    { "compRatio", K::Word, 17, 1, 10, 64 },
    { "compAttack", K::Word, 18, 1, 1, 66 },
    { "compRelease", K::Word, 19, 1, 1, 68 },
    { "delay", K::Word, 20, 1, 0, 70 },
    { "subCtrlMscCh", K::Word, 21, 1, 0, 72 },
    { "subCtrlLrCh", K::Word, 22, 1, 0, 74 },
    { "subCtrlSCh", K::Word, 23, 1, 0, 76 },
    { "subCtrlCCh", K::Word, 24, 1, 0, 78 },
    { "subCtrlSubCh", K::Word, 25, 1, 0, 80 },
};

// Used by both "rec1" and "rec2"; only the block number in the section row tells their fields
// apart, so a change here affects both. For a Level row the default 100 goes into the level
// number, and the phase stays 0.
constexpr MemberSchema kRec[] = {
    { "mscLVol", K::Level, 0, 1, 100, 0 },
    { "mscRVol", K::Level, 1, 1, 100, 2 },
    { "micVol", K::Level, 2, 1, 100, 4 },
    { "echoLVol", K::Level, 3, 1, 100, 6 },
    { "echoRVol", K::Level, 4, 1, 100, 8 },
    { "revLVol", K::Level, 5, 1, 100, 10 },
    { "revRVol", K::Level, 6, 1, 100, 12 },
    { "vol", K::Word, 7, 1, 80, 14 },
};

// 41 words, each at offset 2 × index, all starting at 0. Underscored members have no control
// and only keep the block layout.
constexpr MemberSchema kSystem[] = {
    { "mscVol", K::Word, 0, 1, 0, 0 },
    { "micVol", K::Word, 1, 1, 0, 2 },
    { "effVol", K::Word, 2, 1, 0, 4 },
    { "_input", K::Word, 3, 1, 0, 6 },
    { "mode", K::Word, 4, 1, 0, 8 },
    { "_mscInitVol", K::Word, 5, 1, 0, 10 },
    { "_micInitVol", K::Word, 6, 1, 0, 12 },
    { "_effInitVol", K::Word, 7, 1, 0, 14 },
    { "_mscMaxVol", K::Word, 8, 1, 0, 16 },
    { "_micMaxVol", K::Word, 9, 1, 0, 18 },
    { "_effMaxVol", K::Word, 10, 1, 0, 20 },
    { "autoSave", K::Word, 11, 1, 0, 22 },
    { "mic1Fbc", K::Word, 12, 1, 0, 24 },
    { "mic3Fbc", K::Word, 13, 1, 0, 26 },
    { "autoLock", K::Word, 14, 1, 0, 28 },
    { "allMute", K::Word, 15, 1, 0, 30 },
    { "lchMute", K::Word, 16, 1, 0, 32 },
    { "rchMute", K::Word, 17, 1, 0, 34 },
    { "slchMute", K::Word, 18, 1, 0, 36 },
    { "srchMute", K::Word, 19, 1, 0, 38 },
    { "cchMute", K::Word, 20, 1, 0, 40 },
    { "subMute", K::Word, 21, 1, 0, 42 },
    { "mscBypassed", K::Word, 22, 1, 0, 44 },
    { "mic1Bypassed", K::Word, 23, 1, 0, 46 },
    { "mic2Bypassed", K::Word, 24, 1, 0, 48 },
    { "effBypassed", K::Word, 25, 1, 0, 50 },
    { "lrchBypassed", K::Word, 26, 1, 0, 52 },
    { "schBypassed", K::Word, 27, 1, 0, 54 },
    { "cchBypassed", K::Word, 28, 1, 0, 56 },
    { "subBypassed", K::Word, 29, 1, 0, 58 },
    { "singMode", K::Word, 30, 1, 0, 60 },
    { "subCtrlMode", K::Word, 31, 1, 0, 62 },
    { "sysAuthorityCtrl", K::Word, 32, 1, 0, 64 },
    { "mscMute", K::Word, 33, 1, 0, 66 },
    { "micMute", K::Word, 34, 1, 0, 68 },
    { "effMute", K::Word, 35, 1, 0, 70 },
    { "mscEx", K::Word, 36, 1, 0, 72 },
    { "mscGain", K::Word, 37, 1, 0, 74 },
    { "echoBypassed", K::Word, 38, 1, 0, 76 },
    { "revBypassed", K::Word, 39, 1, 0, 78 },
    { "spk", K::Word, 40, 1, 0, 80 },
};

// Ten bands at indexes 2 to 11 fill bytes 4 to 83, which gives the section length of 84.
constexpr MemberSchema kSpeakerPreset[] = {
    { "hpfSlope", K::Word, 0, 1, 0, 0 },
    { "hpfFreq", K::Freq, 1, 1, 100, 2 },
    { "eq", K::Band, 2, 10, 0, 4 },
};

// Row order is block order, and it also becomes the order of the tree's members and of any walk
// over them. The length is the last member's offset plus its width: 109 + 1 = 110 for "lr", 14 + 2
// = 16 for "rec1". A band table needs an entry for each position of the section's longest Band
// member; sections without bands leave it empty, and defaultBand then returns nothing.
constexpr SectionSchema kTree[] = {
    { "music", "Music", 0, 130, kMusic, kMusicBands },
    { "mic1", "Mic1", 1, 136, kMic1, kMusicBands },
    { "mic3", "Mic3", 2, 136, kMic3, kMusicBands },
    { "effect", "Effect", 3, 180, kEffect, kEffectBands },
    { "lr", "LR", 4, 110, kLr, kOutputBands },
    { "surround", "Surround", 5, 84, kSurround, kSevenBands },
    { "center", "Center", 6, 82, kCenter, kSevenBands },
    { "subwoofer", "Subwoofer", 7, 82, kSubwoofer, kSubBands },
    { "rec1", "Rec1", 8, 16, kRec, {} },
    { "rec2", "Rec2", 9, 16, kRec, {} },
    { "system", "System", 10, 82, kSystem, {} },
};

// Kept apart from kTree so that a new parameter tree does not contain block 11. Code that looks
// sections up by name has to handle "speaker" itself, as defaultBand does.
constexpr SectionSchema kSpeakerSection
    = { "speaker", "SpeakerEffect", 11, 84, kSpeakerPreset, kOutputBands };

} // namespace

// The span refers to a constant array with static lifetime, so callers may keep it and pointers to
// its rows.
std::span<const SectionSchema> treeSchema()
{
    return kTree;
}

const SectionSchema &speakerPresetSchema()
{
    return kSpeakerSection;
}

// Matches the first name column exactly, case included: "music" is found, "Music" is not. Null
// means an unknown name, and "speaker" counts as one.
const SectionSchema *findSectionSchema(std::string_view name)
{
    // Iterating by reference matters, because the address returned must be that of the table row
    // and not of a loop copy.
    for (const SectionSchema &section : kTree) {
        if (section.name == name)
            return &section;
    }
    return nullptr;
}

} // namespace model
