#pragma once

#include "cli/devicesession.h"
#include "cli/subcommand.h"
#include "device/result.h"
#include "device/session/blockverifier.h"
#include "model/params/parametertree.h"

#include <QCoroTask>
#include <QStringList>

#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace cli {

using ApplyJson = nlohmann::ordered_json;

// The most `apply` reads: a whole dump of both families is about 20 KiB with 1600 names.
constexpr qint64 kMaxApplyInput = qint64(4) * 1024 * 1024;
constexpr std::size_t kMaxApplyNames = 10000;

// One value that apply stores and writes: a field's path, or a member of a band or level
// ("music.eq.2.gain"), and the JSON value for it.
struct ApplyEdit
{
    std::string path;
    ApplyJson value;
};

// What an apply run did: edits acknowledged, extra sends (unanswered writes and the read-back's
// resends), and each path that the read-back did not find as written, with the reason.
struct ApplyOutcome
{
    int written = 0;
    int resends = 0;
    std::vector<std::pair<std::string, QString>> failures;
};

// Reads back the blocks of the running set that hold the fields at these paths of the
// session's active tree and compares those fields, resending a differing one once
// (WriteParameter, as they were written).
[[nodiscard]] QCoro::Task<device::BlockVerifier::WriteCheck> verifyWrittenFields(
    DeviceSession &session, std::vector<std::string> fieldPaths);
// The same for the fields of one family's tree, written to that family's set (mode).
[[nodiscard]] QCoro::Task<device::BlockVerifier::WriteCheck> verifyWrittenFields(
    DeviceSession &session, const model::ParameterTree &tree, int mode,
    std::vector<std::string> fieldPaths);

// The failures a read-back names: each path that still differs, each block not read back.
std::vector<std::pair<std::string, QString>> failuresOf(
    const device::BlockVerifier::WriteCheck &check);

// The edits of a document for one tree (paths to values, nested objects and arrays of the
// tree's JSON form), in document order, each value tried on a scratch tree: the problems name
// their paths, one line each ("music.eq.2.gain: no such parameter", the setter's error, each
// number outside its limits).
struct CheckedEdits
{
    std::vector<ApplyEdit> edits;
    QStringList problems;
};
[[nodiscard]] CheckedEdits checkEdits(const ApplyJson &document);

// The edits of an apply document, in document order. The document is an object of paths to
// values ({"music.eq.2.gain": -30, "system.mode": 3}), nested objects and arrays of the tree's
// JSON form, or a whole dump (whose tree of the active family, singMode 0 sing else dance, is
// taken). Every value is checked against a scratch tree first; any path that names nothing
// or any value that does not fit fails the whole document, naming each, before a write.
[[nodiscard]] device::Result<std::vector<ApplyEdit>> applyEditsOf(
    const ApplyJson &document, int singMode);

// Stores the value at a path of the session's active tree and writes the field it belongs to
// through the awaited write path, sent once more when unanswered. Ok only when the processor
// acknowledged it.
[[nodiscard]] QCoro::Task<device::Result<void>> storeAndWrite(
    DeviceSession &session, std::string path, ApplyJson value, int *resends = nullptr);

// Every edit in turn through storeAndWrite, on the session already open, then the read-back of
// every field touched: a failure is a path that the processor does not hold as written.
[[nodiscard]] QCoro::Task<ApplyOutcome> applyEdits(
    DeviceSession &session, std::vector<ApplyEdit> edits);

// `mz350ctl apply FILE` ("-" for standard input): exit 0 only when every edit was read back
// and equal, else 1 with the differing paths on standard error.
// The longest leading part of a path that names a field ("music.eq.3" of "music.eq.3.gain"),
// or nothing when no part of it does.
[[nodiscard]] std::optional<std::string> fieldPathOf(
    const model::ParameterTree &tree, std::string path);

// An apply document read from a file or "-" (standard input): bounded in size and names, checked
// as every outside JSON is; the error texts begin with the file's name.
[[nodiscard]] device::Result<ApplyJson> readApplyDocument(const QString &file);

int runApply(const GlobalOptions &options, const QString &file);

// An apply document read from FILE ("-" for standard input), checked for size, names, depth
// and syntax; the reason, led by the file's name, otherwise.
[[nodiscard]] device::Result<ApplyJson> readApplyDocument(const QString &file);

} // namespace cli
