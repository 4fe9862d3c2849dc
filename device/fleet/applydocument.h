#pragma once

#include "device/result.h"
#include "model/params/treejson.h"

#include <QStringList>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

namespace device {

// One value an apply document sets: a field's path, or a member of a band or level
// ("music.eq.2.gain"), and the JSON value for it.
struct DocumentEdit
{
    std::string path;
    model::Json value;
};

// The edits of a document for one tree (paths to values, nested objects and arrays of the
// tree's JSON form), in document order, each value tried on a scratch tree: the problems name
// their paths, one line each ("music.eq.2.gain: no such parameter", the setter's error, each
// number outside its limits). Preset files' edits check each family's part with this.
struct CheckedDocumentEdits
{
    std::vector<DocumentEdit> edits;
    QStringList problems;
};
[[nodiscard]] CheckedDocumentEdits checkDocumentEdits(const model::Json &tree);

// The edits of an apply document, in document order. The document is an object of paths to
// values ({"music.eq.2.gain": -30, "system.mode": 3}), nested objects and arrays of the tree's
// JSON form, or a whole dump (whose tree of the active family, singMode 0 sing else dance, is
// taken). Every value is checked against a scratch tree first; any path that names nothing or
// any value that does not fit fails the whole document, naming each, before a write.
[[nodiscard]] Result<std::vector<DocumentEdit>> documentEdits(
    const model::Json &document, int singMode);

} // namespace device
