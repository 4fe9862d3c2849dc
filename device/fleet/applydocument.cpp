/*
 * Flattens a JSON document into path and value edits by walking it alongside the parameter tree,
 * then tries each edit on a scratch tree, so that misfits are known before anything is written.
 * checkDocumentEdits returns edits and problems side by side; documentEdits first picks the part
 * of the document to check and turns any problem into a failure of the whole.
 */
#include "device/fleet/applydocument.h"

#include "device/session/fieldapply.h"
#include "model/params/parametertree.h"

#include <QStringList>

namespace device {

namespace {

// Walks the document down to field paths; what names nothing is listed in unknown.
void collect(const model::Json &value, const std::string &path, const model::ParameterTree &tree,
    std::vector<DocumentEdit> &edits, std::vector<std::string> &unknown)
{
    // Tested before the descent, so an object or array given for a field stays one edit instead of
    // being split up.
    if (!path.empty() && fieldPathOf(tree, path)) {
        edits.push_back({ path, value });
        return;
    }
    const model::ParamNode *node = tree.root().find(path);
    if (node && !node->isField() && value.is_object()) {
        // Keys are joined as they stand, so a dotted key works at any depth: "eq.2" inside "music"
        // becomes "music.eq.2".
        for (auto it = value.begin(); it != value.end(); ++it)
            collect(*it, path.empty() ? it.key() : path + '.' + it.key(), tree, edits, unknown);
        return;
    }
    // The position in the array becomes a path part: the third element under "music.eq" is
    // "music.eq.2".
    if (node && node->isList() && value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            collect(value[i], path + '.' + std::to_string(i), tree, edits, unknown);
        return;
    }
    unknown.push_back(path.empty() ? std::string("(document)") : path);
}

} // namespace

CheckedDocumentEdits checkDocumentEdits(const model::Json &tree)
{
    model::ParameterTree scratch = model::createParameterTree();
    CheckedDocumentEdits checked;
    std::vector<std::string> unknown;
    collect(tree, {}, scratch, checked.edits, unknown);
    for (const std::string &path : unknown)
        checked.problems << QString::fromStdString(path) + QStringLiteral(": no such parameter");
    // An edit that causes a problem stays in edits, so callers must look at problems before using
    // them.
    for (const DocumentEdit &edit : checked.edits) {
        if (const auto set = model::setFromJson(scratch.root(), edit.path, edit.value); !set) {
            // The setter names the path itself when the value misfits a member it knows.
            const QString path = QString::fromStdString(edit.path);
            checked.problems << (set.error().startsWith(path + QLatin1Char(':'))
                    ? set.error()
                    : path + QStringLiteral(": ") + set.error());
            // A value the setter refused gets no range check, which would only add a second
            // complaint about it.
            continue;
        }
        for (const std::string &refused : model::outOfRange(edit.path, edit.value))
            checked.problems << QString::fromStdString(refused);
    }
    return checked;
}

Result<std::vector<DocumentEdit>> documentEdits(const model::Json &document, int singMode)
{
    using Edits = Result<std::vector<DocumentEdit>>;
    if (!document.is_object())
        return Edits::fail(QStringLiteral("the document is not a JSON object"));
    // A dump carries both families' trees beside the mode; the screens' tree is the active one.
    const bool isDump = document.contains("sing") && document.contains("dance")
        && !model::createParameterTree().root().find("sing");
    CheckedDocumentEdits checked
        = checkDocumentEdits(isDump ? document[singMode == 0 ? "sing" : "dance"] : document);
    if (!checked.problems.isEmpty())
        return Edits::fail(checked.problems.join(QLatin1Char('\n')));
    // An empty object causes no problem and yields no edit; it fails here rather than pass as an
    // apply that did nothing.
    if (checked.edits.empty())
        return Edits::fail(QStringLiteral("the document names no parameter"));
    return Edits::ok(std::move(checked.edits));
}

} // namespace device
