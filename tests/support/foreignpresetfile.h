#pragma once

#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"
#include "model/presets/presetfile.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>
#include <zip.h>

namespace presettest {

using Entries = std::vector<std::pair<std::string, model::Bytes>>;

// An archive as another ZIP tool writes one: every entry deflated, no folder entries.
inline model::Bytes zipDeflated(const Entries &entries)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t *output = zip_source_buffer_create(nullptr, 0, 0, &error);
    zip_t *archive = zip_open_from_source(output, ZIP_TRUNCATE, &error);
    zip_source_keep(output);
    for (const auto &[name, data] : entries) {
        void *copy = std::malloc(data.size() + 1);
        std::memcpy(copy, data.data(), data.size());
        zip_source_t *source = zip_source_buffer(archive, copy, data.size(), 1);
        const zip_int64_t index = zip_file_add(archive, name.c_str(), source, 0);
        zip_set_file_compression(archive, static_cast<zip_uint64_t>(index), ZIP_CM_DEFLATE, 9);
    }
    EXPECT_EQ(zip_close(archive), 0);
    zip_stat_t stat;
    zip_source_stat(output, &stat);
    model::Bytes bytes(stat.size);
    zip_source_open(output);
    zip_source_read(output, bytes.data(), bytes.size());
    zip_source_close(output);
    zip_source_free(output);
    return bytes;
}

// A preset file this program did not write: deflated archives, the metadata record with its
// keys in another order and one more, and every block one byte longer than this program
// writes it (0x7f past the fields), so any block rewritten from the trees shows.
inline model::Bytes foreignPresetFile(
    const model::ParameterTree &sing, const model::ParameterTree &dance)
{
    const std::string metadata = R"({ "code": "tw-h73", "version": 1, "writer": "venue tool" })";
    Entries outer { { std::string(model::kMetadataEntry),
        model::Bytes(metadata.begin(), metadata.end()) } };
    for (const auto &[name, tree] :
        { std::pair { model::kSingEntry, &sing }, std::pair { model::kDanceEntry, &dance } }) {
        Entries sections;
        for (const model::SectionSchema &schema : model::treeSchema()) {
            model::Bytes block = model::encodeFields(*tree->section(schema.name));
            block.push_back(0x7f);
            sections.emplace_back(std::string(schema.entryName), std::move(block));
        }
        outer.emplace_back(std::string(name), zipDeflated(sections));
    }
    return zipDeflated(outer);
}

// One entry's data of a loaded archive (a nested one when `nested` is given).
inline model::Bytes entryOf(
    const model::Bytes &file, std::string_view nested, std::string_view name)
{
    auto outer = model::ProfileContainer::load(file);
    EXPECT_TRUE(outer.isOk());
    if (!outer.isOk())
        return {};
    if (nested.empty())
        return outer->read(name).value().value_or(model::Bytes {});
    auto inner
        = model::ProfileContainer::load(outer->read(nested).value().value_or(model::Bytes {}));
    EXPECT_TRUE(inner.isOk());
    if (!inner.isOk())
        return {};
    return inner->read(name).value().value_or(model::Bytes {});
}

} // namespace presettest

namespace presettest {

// A speaker preset file another program wrote: deflated, its section one byte longer.
inline model::Bytes foreignSpeakerPresetFile(const model::ParamNode &section)
{
    const std::string metadata = R"({ "code": "tw-h73", "version": 1 })";
    model::Bytes block = model::encodeFields(section);
    block.push_back(0x7f);
    return zipDeflated(
        { { std::string(model::kMetadataEntry), model::Bytes(metadata.begin(), metadata.end()) },
            { std::string(model::kSpeakerEntry), std::move(block) } });
}

} // namespace presettest
