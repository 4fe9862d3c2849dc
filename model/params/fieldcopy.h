#pragma once

#include "model/params/paramnode.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace model {

// Decides whether a source field is copied; gets the name of the innermost named member that
// holds it (a field's own name, or the name of the list that holds a band).
using CopyAcceptTest = std::function<bool(const ParamField &source, std::string_view member)>;

// Copies values from source into destination, two subtrees of the same shape, and returns the
// destination fields that took values. Only members both sides have are visited; fields of
// different kinds are left alone (a frequency counts as a word); no field object is added,
// removed or replaced.
std::vector<FieldPtr> copyFields(
    const ParamNode &destination, const ParamNode &source, const CopyAcceptTest &accept = {});

// An accept test that takes a member only when the record has a member of that name (how a
// reverb preset is copied into and out of the effect section).
CopyAcceptTest acceptMembersOf(const ParamNode &record);

using PathTest = std::function<bool(const std::string &path)>;

// Which fields a write list keeps; an empty test means the default.
struct WriteSelection
{
    PathTest number; // default: paths ending in "pfFreq", "pfType" or "pfSlope"
    PathTest eq; // default: every band
};

// The fields that a list write would send, in walk order from the empty name: plain-number
// fields whose path passes `number` and bands whose path passes `eq`; levels never.
std::vector<FieldPtr> listWriteFields(
    const ParamNode &subtree, const WriteSelection &selection = {});

// The effect panels' selections on the effect section.
WriteSelection reverbWriteSelection(); // revHpfFreq, revLpfFreq, revEq
WriteSelection echoWriteSelection(); // echoHpfFreq, echoLpfFreq, echoEq
WriteSelection effectWriteSelection(); // the filter frequencies and effEq

} // namespace model
