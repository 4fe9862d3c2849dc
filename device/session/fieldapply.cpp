/*
 * Stores edited values in the parameter trees, sends the fields they belong to and checks the
 * result against the processor. An edit may address a member inside a field, so its path is first
 * cut back to the field that can be sent. The value goes into the tree before the send, because
 * the write is built from the tree. For a list of edits, all families are written first and only
 * then read back; that read-back, not the acknowledgement, settles whether a sent value counts as
 * failed.
 */
#include "device/session/fieldapply.h"

#include "device/engine/requestengine.h"
#include "device/session/fieldwrites.h"

#include <algorithm>

namespace device {

namespace {

// Writes the field at a path of the tree to the set, awaited; nothing when no such field.
QCoro::Task<std::optional<WriteOutcome>> sendField(QPointer<RequestEngine> engine,
    const model::ParameterTree &tree, int set, const std::string &fieldPath, int *resends)
{
    std::optional<FieldWrite> write = FieldWrites::at(tree, fieldPath);
    if (!write)
        co_return std::nullopt;
    if (!engine)
        co_return WriteOutcome {};
    const WriteOutcome sent = co_await engine->writeFieldConfirmed(std::move(*write), set);
    // The first attempt is no resend: three attempts add 2, and an outcome with no attempts adds 0
    // rather than -1.
    if (resends)
        *resends += std::max(0, sent.attempts - 1);
    co_return sent;
}

} // namespace

// Drops trailing path parts until a field is found. If "music.eq.3.gain" is a member of the field
// "music.eq.3", the first lookup misses, ".gain" is cut and the second one hits. Nothing is
// returned when even the first part names no field, or for an empty path.
std::optional<std::string> fieldPathOf(const model::ParameterTree &tree, std::string path)
{
    while (!path.empty()) {
        if (tree.field(path))
            return path;
        const auto dot = path.rfind('.');
        if (dot == std::string::npos)
            break;
        path.resize(dot);
    }
    return std::nullopt;
}

// Stores under the full path but sends the whole enclosing field. The tree keeps the new value
// even when the write fails, so a failure here does not mean the tree is unchanged.
QCoro::Task<Result<void>> storeAndWriteField(QPointer<RequestEngine> engine,
    model::ParameterTree &tree, int set, std::string path, model::Json value, int *resends)
{
    const auto fieldPath = fieldPathOf(tree, path);
    if (!fieldPath)
        co_return Result<void>::fail(QStringLiteral("no such parameter"));
    if (const auto stored = model::setFromJson(tree.root(), path, value); !stored)
        co_return Result<void>::fail(stored.error());
    const std::optional<WriteOutcome> outcome
        = co_await sendField(engine, tree, set, *fieldPath, resends);
    if (!outcome)
        co_return Result<void>::fail(QStringLiteral("no such parameter"));
    const WriteOutcome &sent = *outcome;
    if (sent.acknowledged())
        co_return Result<void>::ok();
    co_return Result<void>::fail(sent.error.isEmpty()
            ? QStringLiteral("the processor did not answer")
            : QStringLiteral("no acknowledgement: ") + sent.error);
}

// The expected values are taken from the tree at the time of the call, so it must already hold
// what was sent. A section's position in the root serves as its block number, which ties the order
// of the root's sections to the processor's blocks.
QCoro::Task<BlockVerifier::WriteCheck> verifyWrittenFields(QPointer<RequestEngine> engine,
    const model::ParameterTree &tree, int set, std::vector<std::string> fieldPaths)
{
    const model::ParamNode &root = tree.root();
    std::vector<BlockVerifier::IntendedBlock> blocks;
    for (std::size_t block = 0; block < root.size(); ++block) {
        const std::string section = root.nameAt(block);
        std::vector<std::string> wanted;
        for (const std::string &path : fieldPaths) {
            // The dot is part of the prefix so that a section does not claim the paths of another
            // whose name merely begins the same way.
            if (path.rfind(section + '.', 0) == 0 || path == section)
                wanted.push_back(path);
        }
        if (wanted.empty())
            continue;
        blocks.push_back(BlockVerifier::intended(set, int(block), root.at(block), section, wanted));
    }
    co_return co_await BlockVerifier::verify(
        engine, std::move(blocks), BlockVerifier::Resend::Fields);
}

QCoro::Task<FieldApplyOutcome> applyFieldEdits(QPointer<RequestEngine> engine,
    FieldApplyTargets targets, std::vector<FieldEdit> edits,
    std::function<void(FieldApplyProgress)> progress)
{
    FieldApplyOutcome outcome;
    const auto isSystem = [](const FieldEdit &edit) { return edit.path.rfind("system.", 0) == 0; };
    const model::Family other
        = targets.active == model::Family::Sing ? model::Family::Dance : model::Family::Sing;
    // Speaker edits are left out because the loop below never processes them. With five edits, one
    // of them Speaker, the total is 4, and done reaches 4 since refused edits are counted as well.
    const int total = int(std::count_if(edits.begin(), edits.end(),
        [](const FieldEdit &edit) { return edit.family != model::Family::Speaker; }));
    int done = 0;
    const auto tell = [&](bool readingBack) {
        if (progress)
            progress({ done, total, readingBack });
    };
    // What one family's pass leaves for the read-back: where it wrote and which fields, each
    // listed once.
    struct Touched
    {
        model::Family family;
        FamilyTarget target;
        std::vector<std::string> fields;
    };
    std::vector<Touched> touched;
    tell(false);
    // The active family comes second, so when both families carry system edits, the active one's
    // are sent last and its choice of family stands.
    for (const model::Family family : { other, targets.active }) {
        const FamilyTarget target = family == model::Family::Sing ? targets.sing : targets.dance;
        std::vector<FieldEdit> mine;
        for (FieldEdit &edit : edits) {
            if (edit.family == family)
                mine.push_back(std::move(edit));
        }
        if (mine.empty())
            continue;
        // The system section goes last: it chooses the family the others are written to.
        std::stable_partition(
            mine.begin(), mine.end(), [&](const FieldEdit &edit) { return !isSystem(edit); });
        Touched written { family, target, {} };
        for (FieldEdit &edit : mine) {
            const auto fieldPath
                = target.tree ? fieldPathOf(*target.tree, edit.path) : std::nullopt;
            if (!fieldPath) {
                outcome.failures.push_back(
                    { family, edit.path, QStringLiteral("no such parameter") });
                ++done;
                tell(false);
                continue;
            }
            // Two edits to members of one band share a field path, which is compared once, after
            // both have been stored. The field is listed before its value is stored, so it is read
            // back even if the tree refuses the value.
            if (std::find(written.fields.begin(), written.fields.end(), *fieldPath)
                == written.fields.end())
                written.fields.push_back(*fieldPath);
            if (const auto stored = model::setFromJson(target.tree->root(), edit.path, edit.value);
                !stored) {
                outcome.failures.push_back({ family, edit.path, stored.error() });
            } else {
                // An unacknowledged write may still have landed: the read-back decides.
                const std::optional<WriteOutcome> sent = co_await sendField(
                    engine, *target.tree, target.set, *fieldPath, &outcome.resends);
                // Counts acknowledged edits, not fields. An unacknowledged one adds neither to
                // written nor to failures here; it becomes a failure only if the read-back differs
                // or cannot be made.
                if (!sent)
                    outcome.failures.push_back(
                        { family, edit.path, QStringLiteral("no such parameter") });
                else if (sent->acknowledged())
                    ++outcome.written;
            }
            ++done;
            tell(false);
        }
        touched.push_back(std::move(written));
    }
    // The family loop moved out only Sing and Dance edits, so the paths of the Speaker ones are
    // still intact here.
    for (const FieldEdit &edit : edits) {
        if (edit.family == model::Family::Speaker)
            outcome.failures.push_back(
                { edit.family, edit.path, QStringLiteral("not written by a compare") });
    }
    tell(true);
    // Starts only after both families are written, so a write for one that disturbed the other's
    // fields shows up as well.
    for (Touched &family : touched) {
        const BlockVerifier::WriteCheck check = co_await verifyWrittenFields(
            engine, *family.target.tree, family.target.set, std::move(family.fields));
        outcome.resends += check.resent;
        for (const std::string &path : check.differingPaths)
            outcome.failures.push_back(
                { family.family, path, QStringLiteral("the processor holds another value") });
        // An unread section has no entries in differingPaths, so it is reported once, by its
        // section name.
        for (const std::string &section : check.unreadSections)
            outcome.failures.push_back(
                { family.family, section, QStringLiteral("could not be read back") });
    }
    co_return outcome;
}

} // namespace device
