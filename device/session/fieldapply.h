#pragma once

#include "device/result.h"
#include "device/session/blockverifier.h"
#include "model/compare/setcompare.h"
#include "model/params/parametertree.h"
#include "model/params/treejson.h"

#include <QCoroTask>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace device {

class RequestEngine;

// One value to store and write: the family it belongs to, a field's path or a member of a band
// or level ("music.eq.2.gain") within that family, and its JSON form (a stored value, or a
// whole field's object).
struct FieldEdit
{
    model::Family family = model::Family::Sing;
    std::string path;
    model::Json value;
};

// Where a family's edits go: the tree that holds what the processor should hold (the edits are
// stored into it) and the set (mode number) of the processor its fields are written to. A family
// without a tree takes no edits.
struct FamilyTarget
{
    model::ParameterTree *tree = nullptr;
    int set = 0;
};

struct FieldApplyTargets
{
    FamilyTarget sing;
    FamilyTarget dance;
    // Written last: its system section chooses which family the processor's other writes reach.
    model::Family active = model::Family::Sing;
};

// How far a run is: `done` of `total` writes sent, then the read-back.
struct FieldApplyProgress
{
    int done = 0;
    int total = 0;
    bool readingBack = false;
};

// A path (within its family) that the processor does not hold as written, or a block not read
// back, with the reason.
struct FieldFailure
{
    model::Family family = model::Family::Sing;
    std::string path;
    QString reason;
};

struct FieldApplyOutcome
{
    int written = 0; // edits whose write the processor acknowledged
    int resends = 0; // writes sent again: unanswered ones and the read-back's
    std::vector<FieldFailure> failures;

    [[nodiscard]] bool verified() const { return failures.empty(); }
};

// The longest leading part of a path that names a field ("music.eq.3" of "music.eq.3.gain"),
// or nothing when no part of it does.
[[nodiscard]] std::optional<std::string> fieldPathOf(
    const model::ParameterTree &tree, std::string path);

// Stores a value at a path of the tree and writes the field it belongs to, to the set, through
// the awaited write path (sent once more when unanswered). Ok only when acknowledged.
[[nodiscard]] QCoro::Task<Result<void>> storeAndWriteField(QPointer<RequestEngine> engine,
    model::ParameterTree &tree, int set, std::string path, model::Json value,
    int *resends = nullptr);

// Reads back the blocks of a set that hold the fields at these paths of the tree and compares
// those fields, resending a differing one once (WriteParameter, as written).
[[nodiscard]] QCoro::Task<BlockVerifier::WriteCheck> verifyWrittenFields(
    QPointer<RequestEngine> engine, const model::ParameterTree &tree, int set,
    std::vector<std::string> fieldPaths);

// The verified write of a chosen list of fields: family by family (the active one last), each
// edit stored into its family's tree and written in turn (the system section's last), then the
// read-back of every field touched. The other family's fields are written straight to its set,
// so the processor keeps playing the active one. `progress` hears each write and the start of
// the read-back. The outcome names every path that still differs.
[[nodiscard]] QCoro::Task<FieldApplyOutcome> applyFieldEdits(QPointer<RequestEngine> engine,
    FieldApplyTargets targets, std::vector<FieldEdit> edits,
    std::function<void(FieldApplyProgress)> progress = {});

} // namespace device
