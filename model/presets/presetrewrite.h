#pragma once

#include "model/params/parametertree.h"
#include "model/presets/presetfile.h"
#include "model/result.h"

#include <filesystem>

namespace model {

// Saving edited trees back into a preset file in the file's own form, so a file that another
// program wrote stays that program's file where nothing was edited. Given the file's bytes as
// read and the edited trees, a section whose block did not change keeps its entry exactly as it
// was (compressed data, method, time, place), a nested archive without a changed section keeps
// its bytes, and the metadata and every entry this program does not read stay as they were.
// A changed section is written as writePresetFile writes it: stored, DOS attributes, the time of
// saving; a section the file lacked is added after the others. "Changed" compares the block
// encodings, so a value the codec normalises on reading (a Q between table steps) is no change.
// Errors: those of readPresetFile for the original bytes, or the ZIP writer's text.
Result<Bytes> rewritePresetFile(
    Bytes original, const ParameterTree &sing, const ParameterTree &dance);
Result<Bytes> rewriteSpeakerPresetFile(Bytes original, const ParamNode &section);

// The same through the safe save of writeWholeFile; the path may be the one the bytes came from
// (Save) or another (Save As).
Result<void> saveRewrittenPresetFile(const std::filesystem::path &path, Bytes original,
    const ParameterTree &sing, const ParameterTree &dance);
Result<void> saveRewrittenSpeakerPresetFile(
    const std::filesystem::path &path, Bytes original, const ParamNode &section);

} // namespace model
