/*
 * Checks how preset files are written, read and rewritten, by comparing archives and parameter
 * trees at each stage. One group of helpers builds archives as a foreign ZIP tool would, another
 * reads them back with libzip directly, so the results do not rest on the code under test alone. A
 * full preset is an outer archive whose DeviceInfo/0 and DeviceInfo/1 entries are themselves
 * archives of eleven encoded sections, for the sing and the dance tree; a speaker preset holds a
 * single section. The rewrite tests compare raw compressed entries before and after an edit, then
 * read the result back to see which fields moved.
 */
#include "model/eq/eqtables.h"
#include "model/params/fieldcopy.h"
#include "model/params/treejson.h"
#include "model/presets/presetfile.h"
#include "model/presets/presetrewrite.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <zip.h>

using namespace model;

namespace {

using Entries = std::vector<std::pair<std::string, Bytes>>;

// Copies the characters without a terminator, so the entry length is the text length: "junk"
// becomes 4 bytes.
Bytes text(std::string_view s)
{
    return Bytes(s.begin(), s.end());
}

// The time another tool wrote its archives: long before any test runs.
constexpr std::time_t kForeignTime = 1577836800; // 2020-01-01

// Builds an archive the way another ZIP tool might: deflated entries, folder entries of its own.
Bytes zipDeflated(const Entries &entries)
{
    // The archive is written into a growing memory source instead of a file. Nothing reaches that
    // source until zip_close, so its size and bytes can only be fetched after the close.
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *output = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = zip_open_from_source(output, ZIP_TRUNCATE, &error);
    // Closing the archive drops its own reference to the source. This extra one keeps the written
    // bytes alive for reading below and is given back by zip_source_free.
    zip_source_keep(output);
    for (const auto &[name, data] : entries) {
        // A trailing slash marks a folder entry; it has no content, so any data paired with such a
        // name is ignored.
        if (!name.empty() && name.back() == '/') {
            zip_file_set_mtime(archive,
                static_cast<zip_uint64_t>(zip_dir_add(archive, name.c_str(), 0)), kForeignTime, 0);
            continue;
        }
        // libzip reads entry data only at zip_close and then releases it with free(), because the
        // last argument of zip_source_buffer is 1. Hence a malloc copy per entry instead of a
        // pointer into `entries`. The extra byte keeps the request above zero for empty entries,
        // where malloc may return null.
        void *copy = std::malloc(data.size() + 1);
        std::memcpy(copy, data.data(), data.size());
        zip_source_t *source = zip_source_buffer(archive, copy, data.size(), 1);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
        // Sets deflate at level 9 explicitly, so these entries can be told from the stored ones
        // the preset writer produces.
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
        zip_file_set_mtime(archive, static_cast<zip_uint64_t>(index), kForeignTime, 0);
    }
    EXPECT_EQ(zip_close(archive), 0);
    // The source now holds the finished archive: its size is known, and it is opened, read in one
    // go and closed like a file.
    zip_stat_t stat;
    zip_source_stat(output, &stat);
    Bytes bytes(stat.size);
    zip_source_open(output);
    zip_source_read(output, bytes.data(), bytes.size());
    zip_source_close(output);
    zip_source_free(output);
    return bytes;
}

// What the archive directory says of one entry, without its content: enough to check names, order,
// sizes and the DOS details of a written file.
struct EntryInfo
{
    std::string name;
    // Uncompressed size in bytes.
    std::uint64_t size;
    std::uint16_t method;
    // The host system recorded for the entry; it decides how `attributes` is to be interpreted.
    std::uint8_t opsys;
    std::uint32_t attributes;
    std::time_t mtime;
};

// Lists the entries in directory order. An archive that does not open fails the running test
// through EXPECT_NE and gives an empty list, so callers assert the count before they index.
std::vector<EntryInfo> listArchive(const Bytes &bytes)
{
    std::vector<EntryInfo> out;
    zip_error_t error;
    zip_error_init(&error);
    // The 0 leaves ownership with the caller: libzip reads straight from `bytes`, which must stay
    // alive until zip_discard.
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    // ZIP_CHECKCONS adds strict consistency checks between the local headers and the central
    // directory, so an archive that is merely readable is not enough.
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(archive, nullptr);
    if (!archive)
        return out;
    for (zip_int64_t i = 0; i < zip_get_num_entries(archive, 0); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, static_cast<zip_uint64_t>(i), 0, &stat);
        // The name is copied into a std::string because stat.name points into the archive and is
        // gone after zip_discard. The two zeros are filled in by the attribute call that follows.
        EntryInfo info { stat.name, stat.size, stat.comp_method, 0, 0, stat.mtime };
        zip_file_get_external_attributes(
            archive, static_cast<zip_uint64_t>(i), 0, &info.opsys, &info.attributes);
        out.push_back(info);
    }
    // Closes without writing anything back, and frees the source along with the archive.
    zip_discard(archive);
    return out;
}

// An entry as it lies in the archive: its compressed bytes and what the directory says of them.
struct RawEntry
{
    std::string name;
    std::uint16_t method;
    std::time_t mtime;
    // Checksum of the uncompressed content, as the directory records it.
    std::uint32_t crc;
    Bytes compressed;

    // Compares all five members, so two entries are equal only if method, time and compressed
    // bytes match too. An entry that was unpacked and packed again would normally differ even with
    // the same content.
    bool operator==(const RawEntry &) const = default;
};

// Collects every entry in directory order without inflating it, so that a rewrite can be shown to
// have carried an entry over unchanged rather than merely kept its content.
std::vector<RawEntry> rawEntries(const Bytes &bytes)
{
    std::vector<RawEntry> out;
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *source = zip_source_buffer_create(bytes.data(), bytes.size(), 0, &error);
    zip_t *archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    EXPECT_NE(archive, nullptr);
    if (!archive)
        return out;
    for (zip_uint64_t i = 0; i < static_cast<zip_uint64_t>(zip_get_num_entries(archive, 0)); ++i) {
        zip_stat_t stat;
        zip_stat_index(archive, i, 0, &stat);
        // The buffer is sized by the compressed size, which is what the raw read below delivers.
        RawEntry entry { stat.name, stat.comp_method, stat.mtime, stat.crc, Bytes(stat.comp_size) };
        // ZIP_FL_COMPRESSED hands out the bytes as they lie in the archive. Folder entries and
        // other empty ones have nothing to read and keep an empty buffer.
        zip_file_t *file = zip_fopen_index(archive, i, ZIP_FL_COMPRESSED);
        if (file && !entry.compressed.empty()) {
            EXPECT_EQ(zip_fread(file, entry.compressed.data(), entry.compressed.size()),
                static_cast<zip_int64_t>(entry.compressed.size()));
        }
        if (file)
            zip_fclose(file);
        out.push_back(std::move(entry));
    }
    zip_discard(archive);
    return out;
}

// The paths of the fields whose block encodings differ, without the root's empty name.
std::vector<std::string> differingFields(const ParamNode &a, const ParamNode &b)
{
    // forEachField starts each path with the root's empty name, so ".lr.eq.3" is reported as
    // "lr.eq.3".
    const auto named
        = [](const std::string &path) { return path.starts_with('.') ? path.substr(1) : path; };
    // The first walk records path and encoding of each field of `a`; the second walks `b` and
    // compares by position. Comparing encodings rather than values means that two values the codec
    // stores alike, such as a q of 123 and one of 126, do not count as a difference.
    std::vector<std::pair<std::string, Bytes>> encoded;
    forEachField(a, [&](const FieldPtr &field, const std::string &path) {
        encoded.emplace_back(path, encodeField(*field));
    });
    std::vector<std::string> paths;
    std::size_t i = 0;
    // A field of `b` is reported when it has no partner at its position, when the partner has
    // another path, or when the bytes differ. Fields that `a` has beyond the end of `b` are not
    // reported, so both trees should have the same shape.
    forEachField(b, [&](const FieldPtr &field, const std::string &path) {
        if (i >= encoded.size() || encoded[i].first != path
            || encoded[i].second != encodeField(*field))
            paths.push_back(named(path));
        ++i;
    });
    return paths;
}

// Reads one entry through ProfileContainer. The read has two layers: the outer one fails on an
// error, the inner one is empty when no entry has that name, hence the double dereference. Either
// case fails the test and gives empty bytes.
Bytes entryOf(const Bytes &archive, std::string_view name)
{
    auto container = ProfileContainer::load(archive);
    EXPECT_TRUE(container) << container.error().toStdString();
    auto data = container->read(name);
    EXPECT_TRUE(data && data->has_value());
    return data && data->has_value() ? **data : Bytes();
}

// Distinct, encodable values in every field, so a lost or swapped field shows.
void fill(const ParamNode &subtree, int seed)
{
    // The counter grows by 7 per field and never restarts within a subtree: seed 1 gives 8, 15,
    // 22, seed 4 gives 11, 18, 25. Trees filled from different seeds therefore differ, and
    // neighbouring fields do as well.
    int n = seed;
    forEachField(subtree, [&n](const FieldPtr &field, const std::string &) {
        n += 7;
        if (auto *value = asValueField(field.get())) {
            // Each conversion gets values its encoding can return unchanged: frequencies come from
            // the table, negated fields are zero or less (0 to -49), and bytes stay below 256.
            // Anything else would come back altered and look like a lost field.
            if (value->conversion() == ValueConversion::Frequency)
                value->value = FREQUENCY_TABLE[static_cast<std::size_t>(n % 363)];
            else if (value->conversion() == ValueConversion::Negated)
                value->value = -(n % 50);
            else
                value->value = field->ftype() == FieldType::Byte ? n % 256 : n % 3000;
        } else if (field->ftype() == FieldType::Level) {
            static_cast<LevelField &>(*field).num = n % 200;
            // n / 7 grows by one from field to field, so the phase alternates between 0 and 1.
            static_cast<LevelField &>(*field).phase = (n / 7) % 2;
        } else {
            // Gains span -240 to 120: n = 8 gives 8 - 240 = -232. Frequency and both Q values are
            // table entries, since a value between two entries does not survive the encoding. The
            // bypass flag alternates like a level's phase.
            EqBand &band = static_cast<EqField &>(*field).value;
            band.type = n % 3;
            band.frequency = FREQUENCY_TABLE[static_cast<std::size_t>((n * 3) % 363)];
            band.gain = n % 361 - 240;
            band.q = Q_TABLE[static_cast<std::size_t>(n % 101)];
            band.sq = Q_TABLE[static_cast<std::size_t>((n / 3) % 101)];
            band.setBypassed((n / 7) % 2 == 0);
        }
    });
}

// Entry names in the order of the tree root's children: index i here belongs to root().at(i), and
// several tests pair the two by index. A reordered tree needs this list and the sizes below
// reordered with it.
const char *kSectionEntries[] = { "Music", "Mic1", "Mic3", "Effect", "LR", "Surround", "Center",
    "Subwoofer", "Rec1", "Rec2", "System" };
// Encoded length of each section in bytes, in the same order: Music takes 130, LR 110, System 82.
const std::uint64_t kSectionSizes[] = { 130, 136, 136, 180, 110, 84, 82, 82, 16, 16, 82 };

// The sections of a fresh tree, ready to be packed as a well-formed nested archive.
Entries defaultSections()
{
    const ParameterTree tree = createParameterTree();
    Entries entries;
    for (std::size_t i = 0; i < std::size(kSectionEntries); ++i)
        entries.emplace_back(kSectionEntries[i], encodeFields(tree.root().at(i)));
    return entries;
}

} // namespace

// Fixes the exact form of a written file: entry names and order, storage without compression, DOS
// attributes, times, metadata text and section sizes.
TEST(PresetFile, WrittenLayout)
{
    // Taken before the write, so together with the clock at the time of the check it brackets the
    // times stamped on the entries.
    const std::time_t before = std::time(nullptr);
    const auto bytes = writePresetFile(createParameterTree(), createParameterTree());
    ASSERT_TRUE(bytes) << bytes.error().toStdString();
    const auto outer = listArchive(*bytes);
    ASSERT_EQ(outer.size(), 4u);
    const char *names[] = { "[Metadata]", "DeviceInfo/", "DeviceInfo/0", "DeviceInfo/1" };
    for (std::size_t i = 0; i < outer.size(); ++i) {
        SCOPED_TRACE(names[i]);
        EXPECT_EQ(outer[i].name, names[i]);
        EXPECT_EQ(outer[i].method, ZIP_CM_STORE);
        EXPECT_EQ(outer[i].opsys, ZIP_OPSYS_DOS);
        // The low byte holds the DOS attributes: 0x10 marks a directory, here only "DeviceInfo/"
        // at index 1, and 0x20 is the archive bit of ordinary files.
        EXPECT_EQ(outer[i].attributes & 0xff, i == 1 ? 0x10u : 0x20u);
        // DOS times have two-second steps.
        EXPECT_GE(outer[i].mtime, before - 2);
        EXPECT_LE(outer[i].mtime, std::time(nullptr) + 2);
    }
    // Compared byte for byte, so key order and the absence of spaces are part of the expected
    // layout.
    EXPECT_EQ(entryOf(*bytes, "[Metadata]"), text(R"({"version":1,"code":"tw-h73"})"));
    for (const char *nestedName : { "DeviceInfo/0", "DeviceInfo/1" }) {
        SCOPED_TRACE(nestedName);
        const auto nested = listArchive(entryOf(*bytes, nestedName));
        ASSERT_EQ(nested.size(), 11u);
        for (std::size_t i = 0; i < nested.size(); ++i) {
            EXPECT_EQ(nested[i].name, kSectionEntries[i]);
            EXPECT_EQ(nested[i].size, kSectionSizes[i]);
            EXPECT_EQ(nested[i].method, ZIP_CM_STORE);
        }
    }

    const auto speaker = writeSpeakerPresetFile(createSpeakerPresetSection());
    ASSERT_TRUE(speaker);
    const auto entries = listArchive(*speaker);
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].name, "[Metadata]");
    EXPECT_EQ(entries[1].name, "SpeakerEffect");
    EXPECT_EQ(entries[1].size, 84u);
}

// Writes two differently filled trees and reads them back, which would show a lost field, swapped
// fields or the two trees exchanged.
TEST(PresetFile, RoundTripKeepsEveryFieldOfBothTrees)
{
    ParameterTree sing = createParameterTree();
    ParameterTree dance = createParameterTree();
    fill(sing.root(), 1);
    fill(dance.root(), 4);
    sing.fieldAs<EqField>("lr.eq.3")->value.q = 123; // comes back as the table entry 126
    const auto bytes = writePresetFile(sing, dance);
    ASSERT_TRUE(bytes);
    auto read = readPresetFile(*bytes);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(read->sing.fieldAs<EqField>("lr.eq.3")->value.q, 126);
    // The expected tree takes the value the codec settles on; with 123 left in place the
    // comparison below would fail for that reason alone.
    sing.fieldAs<EqField>("lr.eq.3")->value.q = 126;
    // Compared as JSON so a difference names its field; bypass flags are part of it.
    EXPECT_EQ(toJson(read->sing), toJson(sing));
    EXPECT_EQ(toJson(read->dance), toJson(dance));
    // Guards the two checks above: if both trees were equal, a reader that returned one of them
    // twice would pass.
    EXPECT_NE(toJson(read->sing), toJson(read->dance));
    // Fresh trees: nothing shared with what was written.
    EXPECT_NE(read->sing.field("music.eq.0"), sing.field("music.eq.0"));

    ParamNode speaker = createSpeakerPresetSection();
    fill(speaker, 9);
    const auto speakerBytes = writeSpeakerPresetFile(speaker);
    ASSERT_TRUE(speakerBytes);
    auto speakerRead = readSpeakerPresetFile(*speakerBytes);
    ASSERT_TRUE(speakerRead) << speakerRead.error().toStdString();
    EXPECT_EQ(toJson(*speakerRead), toJson(speaker));
}

TEST(PresetFile, ReadsArchivesRecompressedByAnotherTool)
{
    ParameterTree sing = createParameterTree();
    fill(sing.root(), 2);
    Entries sections;
    for (std::size_t i = 0; i < std::size(kSectionEntries); ++i)
        sections.emplace_back(kSectionEntries[i], encodeFields(sing.root().at(i)));
    // Another order and extra entries: readers go by name and ignore the rest.
    std::reverse(sections.begin(), sections.end());
    sections.emplace_back("notes.txt", text("ignored"));
    const Bytes nested = zipDeflated(sections);
    const Bytes file = zipDeflated(
        { { "DeviceInfo/", {} }, { "DeviceInfo/1", nested }, { "DeviceInfo/0", nested },
            { "[Metadata]", text(R"({"version":1,"code":"tw-h73"})") }, { "extra/", {} } });
    // Entry 1 is DeviceInfo/1. Were it not really deflated, the test would only repeat the case of
    // stored entries.
    ASSERT_EQ(listArchive(file)[1].method, ZIP_CM_DEFLATE);
    auto read = readPresetFile(file);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(toJson(read->sing), toJson(sing));
    // Both DeviceInfo entries hold the same nested archive, so dance must equal sing here.
    EXPECT_EQ(toJson(read->dance), toJson(sing));

    // The version is compared as a number, so 1.0 is accepted for 1, and the order of the metadata
    // keys does not matter.
    const Bytes speaker
        = zipDeflated({ { "[Metadata]", text(R"({"code":"tw-h73","version":1.0})") },
            { "SpeakerEffect", encodeFields(createSpeakerPresetSection()) } });
    EXPECT_TRUE(readSpeakerPresetFile(speaker));
}

// Reading starts from default trees and overlays what the file holds: an absent section keeps all
// its defaults, a short one those of the fields it does not fully cover.
TEST(PresetFile, MissingOrShortSectionsKeepTheDefaults)
{
    ParameterTree filled = createParameterTree();
    fill(filled.root(), 3);
    Entries sections;
    sections.emplace_back("Music", encodeFields(*filled.section("music")));
    Bytes effect = encodeFields(*filled.section("effect"));
    effect.resize(15); // ends inside echoLpfFreq
    sections.emplace_back("Effect", effect);
    // "music" in lower case is not "Music": names match exactly.
    sections.emplace_back("lr", encodeFields(*filled.section("lr")));
    const Bytes nested = zipDeflated(sections);
    const Bytes file = zipDeflated({ { "[Metadata]", text(R"({"version":1,"code":"tw-h73"})") },
        { "DeviceInfo/0", nested }, { "DeviceInfo/1", nested } });
    auto read = readPresetFile(file);
    ASSERT_TRUE(read) << read.error().toStdString();
    const ParameterTree defaults = createParameterTree();
    EXPECT_EQ(toJson(*read->sing.section("music")), toJson(*filled.section("music")));
    EXPECT_EQ(toJson(*read->sing.section("lr")), toJson(*defaults.section("lr")));
    EXPECT_EQ(toJson(*read->sing.section("system")), toJson(*defaults.section("system")));
    // echoHpfFreq lies wholly before the cut at byte 15 and is taken from the file. echoLpfFreq is
    // only partly there, so it keeps its default of 202000 rather than a value made of half its
    // bytes.
    EXPECT_EQ(read->sing.fieldAs<WordField>("effect.echoHpfFreq")->value,
        filled.fieldAs<WordField>("effect.echoHpfFreq")->value);
    EXPECT_EQ(read->sing.fieldAs<WordField>("effect.echoLpfFreq")->value, 202000);
}

TEST(PresetFile, ErrorTexts)
{
    // Intact parts shared by the cases, so that each file fails only for the defect its name
    // gives.
    const Bytes nested = zipDeflated(defaultSections());
    const Bytes goodMeta = text(R"({"version":1,"code":"tw-h73"})");
    // The cases also fix the order of the checks. 40000 zero bytes in place of a nested archive
    // are no ZIP either, yet the answer is "Invalid data": the length is judged before the bytes
    // are opened as an archive.
    const struct
    {
        const char *name;
        Bytes file;
        std::string error; // a trailing '*' matches any rest
    } cases[] = {
        { "not a zip", text("PK\3\4 certainly not an archive"), "Not a zip archive" },
        { "empty", {}, "Not a zip archive" },
        { "no metadata", zipDeflated({ { "DeviceInfo/0", nested }, { "DeviceInfo/1", nested } }),
            "Invalid metadata" },
        { "null metadata",
            zipDeflated({ { "[Metadata]", text("null") }, { "DeviceInfo/0", nested } }),
            "Invalid metadata" },
        { "metadata not JSON", zipDeflated({ { "[Metadata]", text("{version:1}") } }),
            "[json.exception.parse_error.101]*" },
        { "version 2", zipDeflated({ { "[Metadata]", text(R"({"version":2,"code":"tw-h73"})") } }),
            "invalid version or code" },
        { "version as text",
            zipDeflated({ { "[Metadata]", text(R"({"version":"1","code":"tw-h73"})") } }),
            "invalid version or code" },
        { "other code", zipDeflated({ { "[Metadata]", text(R"({"version":1,"code":"tw-h74"})") } }),
            "invalid version or code" },
        { "no code", zipDeflated({ { "[Metadata]", text(R"({"version":1})") } }),
            "invalid version or code" },
        { "array metadata", zipDeflated({ { "[Metadata]", text("[1]") } }),
            "invalid version or code" },
        { "no DeviceInfo/1",
            zipDeflated({ { "[Metadata]", goodMeta }, { "DeviceInfo/0", nested } }),
            "Invalid data" },
        { "no DeviceInfo/0",
            zipDeflated({ { "[Metadata]", goodMeta }, { "DeviceInfo/1", nested } }),
            "Invalid data" },
        { "nested not a zip",
            zipDeflated({ { "[Metadata]", goodMeta }, { "DeviceInfo/0", text("junk") },
                { "DeviceInfo/1", nested } }),
            "Not a zip archive" },
        { "section too long",
            zipDeflated({ { "[Metadata]", goodMeta },
                { "DeviceInfo/0", zipDeflated({ { "Music", Bytes(2000, 0) } }) },
                { "DeviceInfo/1", nested } }),
            "Invalid data" },
        { "nested too long",
            zipDeflated({ { "[Metadata]", goodMeta }, { "DeviceInfo/0", Bytes(40000, 0) },
                { "DeviceInfo/1", nested } }),
            "Invalid data" },
    };
    // A pattern ending in '*' is compared without it and only over its own length: for the JSON
    // error that is the first 32 characters, which leaves the parser's own wording free to change.
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        auto read = readPresetFile(c.file);
        ASSERT_FALSE(read);
        if (c.error.back() == '*')
            EXPECT_EQ(read.error().toStdString().substr(0, c.error.size() - 1),
                c.error.substr(0, c.error.size() - 1))
                << read.error().toStdString();
        else
            EXPECT_EQ(read.error().toStdString(), c.error);
    }

    // The entry has the right size of 84 bytes but a lower-case name, so it counts as missing.
    const auto speaker = readSpeakerPresetFile(
        zipDeflated({ { "[Metadata]", goodMeta }, { "speakereffect", Bytes(84, 0) } }));
    ASSERT_FALSE(speaker);
    EXPECT_EQ(speaker.error(), QStringLiteral("Invalid data"));
    EXPECT_EQ(readSpeakerPresetFile(zipDeflated({ { "SpeakerEffect", Bytes(84, 0) } })).error(),
        QStringLiteral("Invalid metadata"));
}

// A small archive whose entry expands to 16 MiB is refused from its size, without inflating it.
TEST(PresetFile, OversizedEntriesAreRefusedBeforeReading)
{
    const Bytes bomb = zipDeflated({ { "[Metadata]", Bytes(16 << 20, ' ') } });
    // The whole archive is far smaller than its one entry, so the refusal must come from the
    // entry's size and not from the length of the file.
    ASSERT_LT(bomb.size(), 50000u);
    EXPECT_EQ(readPresetFile(bomb).error(), QStringLiteral("Invalid data"));

    // The same when the archive lies about the size: patch the 1 MiB down to 16 bytes in both
    // the local header and the central directory; the read stops at the limit.
    Bytes lying = zipDeflated({ { "[Metadata]", Bytes(1 << 20, ' ') } });
    // Writes 16 as a four-byte little-endian number. The true size of 1 MiB is stored as 00 00 10
    // 00 and becomes 10 00 00 00.
    const auto patch = [&](std::size_t at) {
        lying[at] = 16;
        lying[at + 1] = lying[at + 2] = lying[at + 3] = 0;
    };
    // The archive has one entry, so its local header starts at byte 0 and the field offset is also
    // the position in the file.
    patch(22); // local header: uncompressed size
    // Central directory records start with the bytes 'P', 'K', 1, 2. Both copies of the size have
    // to agree, or the lie would show as a mismatch between the two headers.
    for (std::size_t i = 0; i + 4 < lying.size(); ++i) {
        if (lying[i] == 'P' && lying[i + 1] == 'K' && lying[i + 2] == 1 && lying[i + 3] == 2)
            patch(i + 24); // central directory: uncompressed size
    }
    const auto read = readPresetFile(lying);
    ASSERT_FALSE(read);
    EXPECT_EQ(read.error(), QStringLiteral("Invalid data"));
}

// Writing to a path adds its parent folders first, each only once, and writing to an existing name
// replaces the content without moving the entry. That is why "a/b/c" stays ahead of "a/d" after
// its second write.
TEST(PresetFile, ContainerReplacesEntriesAndAddsFoldersOnce)
{
    ProfileContainer container = ProfileContainer::createNew();
    container.write("a/b/c", text("1"));
    container.write("a/d", text("2"));
    container.write("a/b/c", text("3"));
    EXPECT_EQ(container.names(), (std::vector<std::string> { "a/", "a/b/", "a/b/c", "a/d" }));
    const auto bytes = container.buffer();
    ASSERT_TRUE(bytes);
    auto loaded = ProfileContainer::load(*bytes);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(loaded->names(), (std::vector<std::string> { "a/", "a/b/", "a/b/c", "a/d" }));
    EXPECT_EQ(**loaded->read("a/b/c"), text("3"));
    EXPECT_FALSE(loaded->read("A/B/C")->has_value());
    // readMetadata parses the entry as JSON, whatever its name: the text "3" becomes the number 3.
    auto metadata = loaded->readMetadata("a/b/c");
    ASSERT_TRUE(metadata && metadata->has_value());
    EXPECT_EQ(**metadata, 3);
}

// A file another program wrote: deflated, its own entry order, folders and extra entries, its
// own metadata spelling, a short section and one missing. Saving an edit of one field rewrites
// that field's section only.
TEST(PresetRewrite, ForeignFileKeepsEveryUntouchedEntryAsItWasRead)
{
    ParameterTree filled = createParameterTree();
    fill(filled.root(), 5);
    // A table value, so that the edit to 123 further down encodes to the very same bytes.
    filled.fieldAs<EqField>("lr.eq.3")->value.q = 126;
    Entries sections;
    for (std::size_t i = 0; i < std::size(kSectionEntries); ++i)
        sections.emplace_back(kSectionEntries[i], encodeFields(filled.root().at(i)));
    std::reverse(sections.begin(), sections.end());
    // After the reversal the list begins with System and Rec2, so index 1 is Rec2.
    sections.erase(sections.begin() + 1); // no "Rec2"
    sections[2].second.resize(9); // "Rec1" ends early
    sections.emplace_back("notes.txt", text("tuned by the other tool"));
    const Bytes nested0 = zipDeflated(sections);
    const Bytes nested1 = zipDeflated(defaultSections());
    const Bytes original = zipDeflated(
        { { "DeviceInfo/", {} }, { "DeviceInfo/1", nested1 }, { "DeviceInfo/0", nested0 },
            { "[Metadata]", text(R"({ "code": "tw-h73", "version": 1, "tool": "other" })") },
            { "extra/", {} }, { "extra/readme.txt", text("kept") } });
    auto read = readPresetFile(original);
    ASSERT_TRUE(read) << read.error().toStdString();

    // Unedited, and edited to a value the codec reads back as the one already there: the same
    // bytes.
    EXPECT_EQ(*rewritePresetFile(original, read->sing, read->dance), original);
    ParameterTree between = createParameterTree();
    // Copies into a fresh tree, destination first, so that read->sing stays as it was read and can
    // serve as the baseline for every comparison below.
    copyFields(between.root(), read->sing.root());
    EqBand &band = between.fieldAs<EqField>("lr.eq.3")->value;
    ASSERT_EQ(band.q, 126);
    band.q = 123; // read back as 126
    EXPECT_EQ(*rewritePresetFile(original, between, read->dance), original);

    ParameterTree sing = createParameterTree();
    copyFields(sing.root(), read->sing.root());
    sing.fieldAs<EqField>("lr.eq.3")->value.gain += 5;
    const auto rewritten = rewritePresetFile(original, sing, read->dance);
    ASSERT_TRUE(rewritten) << rewritten.error().toStdString();

    // The outer archive: only DeviceInfo/0 changed, now stored as this program writes it.
    const auto before = rawEntries(original);
    const auto after = rawEntries(*rewritten);
    ASSERT_EQ(after.size(), before.size());
    for (std::size_t i = 0; i < after.size(); ++i) {
        SCOPED_TRACE(before[i].name);
        if (before[i].name != "DeviceInfo/0") {
            EXPECT_EQ(after[i], before[i]);
            continue;
        }
        EXPECT_EQ(after[i].name, "DeviceInfo/0");
        EXPECT_EQ(after[i].method, ZIP_CM_STORE);
        // The rewritten entry gets a new time, while the others, compared above with theirs
        // included, keep the foreign one.
        EXPECT_GT(after[i].mtime, kForeignTime);
    }
    // The nested archive: only LR changed; "Rec1" stays short, "Rec2" stays absent.
    const auto nestedBefore = rawEntries(nested0);
    const auto nestedAfter = rawEntries(entryOf(*rewritten, "DeviceInfo/0"));
    ASSERT_EQ(nestedAfter.size(), nestedBefore.size());
    for (std::size_t i = 0; i < nestedAfter.size(); ++i) {
        SCOPED_TRACE(nestedBefore[i].name);
        if (nestedBefore[i].name != "LR") {
            EXPECT_EQ(nestedAfter[i], nestedBefore[i]);
            continue;
        }
        EXPECT_EQ(nestedAfter[i].name, "LR");
        EXPECT_EQ(nestedAfter[i].method, ZIP_CM_STORE);
        // The entry is stored, so its raw bytes are the section's encoding itself and can be
        // compared directly.
        EXPECT_EQ(nestedAfter[i].compressed, encodeFields(*sing.section("lr")));
    }

    auto reread = readPresetFile(*rewritten);
    ASSERT_TRUE(reread) << reread.error().toStdString();
    EXPECT_EQ(differingFields(read->sing.root(), reread->sing.root()),
        std::vector<std::string> { "lr.eq.3" });
    EXPECT_TRUE(differingFields(read->dance.root(), reread->dance.root()).empty());

    // An edit in the section the file lacks adds it after the others.
    sing.fieldAs<LevelField>("rec2.micVol")->num = 3;
    const auto added = rewritePresetFile(original, sing, read->dance);
    ASSERT_TRUE(added) << added.error().toStdString();
    // The added section is judged against the defaults the reader supplied for it. `sing` still
    // carries the gain edit, so two fields differ from the first read below.
    const auto addedNested = rawEntries(entryOf(*added, "DeviceInfo/0"));
    ASSERT_EQ(addedNested.size(), nestedBefore.size() + 1);
    EXPECT_EQ(addedNested.back().name, "Rec2");
    auto addedRead = readPresetFile(*added);
    ASSERT_TRUE(addedRead);
    EXPECT_EQ(differingFields(read->sing.root(), addedRead->sing.root()),
        (std::vector<std::string> { "lr.eq.3", "rec2.micVol" }));

    // A file that does not read is refused with the reader's text.
    EXPECT_EQ(rewritePresetFile(text("junk"), sing, read->dance).error(),
        QStringLiteral("Not a zip archive"));
}

TEST(PresetRewrite, ForeignSpeakerFileKeepsItsOtherEntries)
{
    ParamNode speaker = createSpeakerPresetSection();
    fill(speaker, 11);
    const Bytes original
        = zipDeflated({ { "notes.txt", text("left") }, { "SpeakerEffect", encodeFields(speaker) },
            { "[Metadata]", text(R"({"code":"tw-h73","version":1.0})") } });
    auto read = readSpeakerPresetFile(original);
    ASSERT_TRUE(read) << read.error().toStdString();
    EXPECT_EQ(*rewriteSpeakerPresetFile(original, *read), original);

    // Picks the first plain value field without a conversion and gives it another value: 1 becomes
    // 2, anything else becomes 1. A field with a conversion might encode the new value just like
    // the old one, and the rewrite would then rightly change nothing.
    std::string changed;
    forEachField(*read, [&](const FieldPtr &field, const std::string &path) {
        if (auto *value = asValueField(field.get());
            value && changed.empty() && value->conversion() == ValueConversion::None) {
            value->value = value->value == 1 ? 2 : 1;
            changed = path.substr(1); // without the section's empty name
        }
    });
    // Without a suitable field the section would be unedited and the checks below would mean
    // nothing.
    ASSERT_FALSE(changed.empty());
    const auto rewritten = rewriteSpeakerPresetFile(original, *read);
    ASSERT_TRUE(rewritten) << rewritten.error().toStdString();
    const auto before = rawEntries(original);
    const auto after = rawEntries(*rewritten);
    ASSERT_EQ(after.size(), 3u);
    // The entries keep their places: notes.txt at 0, the rewritten SpeakerEffect at 1, the
    // metadata at 2.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_EQ(after[2], before[2]);
    EXPECT_EQ(after[1].method, ZIP_CM_STORE);
    auto reread = readSpeakerPresetFile(*rewritten);
    ASSERT_TRUE(reread);
    // The original is read again because the edit was made in place in `*read`, which no longer
    // holds the old values.
    EXPECT_EQ(differingFields(*readSpeakerPresetFile(original), *reread),
        std::vector<std::string> { changed });
}

// A change in the last entry of both archives of a file this program wrote: libzip keeps the
// archive's bytes before the first change where they are, in a buffer the rewrite must own.
TEST(PresetRewrite, EditInTheLastEntryOfBothArchives)
{
    const ParameterTree sing = createParameterTree();
    ParameterTree dance = createParameterTree();
    const auto original = writePresetFile(sing, dance);
    ASSERT_TRUE(original);
    // System is the last section of the nested archive and dance belongs to DeviceInfo/1, the last
    // outer entry, so everything before the change is left where it is in both archives.
    asValueField(dance.field("system.mode").get())->value = 3;
    const auto rewritten = rewritePresetFile(*original, sing, dance);
    ASSERT_TRUE(rewritten) << rewritten.error().toStdString();
    const auto before = rawEntries(*original);
    const auto after = rawEntries(*rewritten);
    ASSERT_EQ(after.size(), before.size());
    // Every entry but the last must be identical, compressed bytes and times included.
    EXPECT_EQ(
        std::vector(after.begin(), after.end() - 1), std::vector(before.begin(), before.end() - 1));
    auto read = readPresetFile(*rewritten);
    ASSERT_TRUE(read) << read.error().toStdString();
    // sing still holds the defaults dance started from, so it serves as the state before the edit.
    EXPECT_EQ(differingFields(sing.root(), read->dance.root()),
        std::vector<std::string> { "system.mode" });
}
