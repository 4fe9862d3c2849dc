#pragma once

#include "device/engine/fieldwrite.h"
#include "model/params/parametertree.h"

#include <QString>

#include <optional>
#include <string_view>

// Turns parameter fields of the model into the single-parameter writes the engine sends.
// The key of a write is the field's path ("music.eq.3"), so later writes of the same field
// replace a waiting one. Plain functions; UI thread like the trees they read.
namespace device::FieldWrites {

// Value bytes by field kind:
//   byte, word   w(convertBack(value)), a byte field travels as a word too;
//   band         type, Q code of sq, w(frequency code, +30000 when bypassed), w(gain + 250),
//                w(Q code of q);
//   level        w(num + phase × 250), i.e. the bytes phase, num.
FieldWrite of(const model::ParamField &field, QString key);

// The write for the field at a path of the tree, or nothing when the path names no field.
std::optional<FieldWrite> at(const model::ParameterTree &tree, std::string_view path);

// The write for a field of a subtree found under its path (walk order, paths beginning with
// name); nothing when the field is not under the subtree.
std::optional<FieldWrite> find(
    const model::ParamNode &subtree, const model::FieldPtr &field, std::string_view name);

} // namespace device::FieldWrites
