/*
 * Turns a JSON document of parameter edits into writes on the processor and an exit status.
 * runApply reads and checks the document before it opens a session, then applyOnDevice runs inside
 * that session: open, work out the edits for the family being played, back up, write, report. That
 * order matters, since the family is known only after the open and a failed backup must stop the
 * run before any edit is written. The conversion functions sit between this layer's types and
 * those of the device layer, which does the storing, sending and reading back.
 */
#include "cli/applysubcommand.h"

#include "cli/backupfolder.h"
#include "cli/boundedinput.h"
#include "cli/errortext.h"
#include "device/fleet/applydocument.h"
#include "device/session/fieldapply.h"
#include "host/jsontext.h"
#include "model/params/treejson.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

namespace cli {

namespace {

using device::Result;

// Returns the exit status as well as printing, so a caller can leave with it in one statement;
// applyOnDevice also calls it once per failed path and drops the status.
int fail(const QString &text)
{
    std::cerr << "mz350ctl apply: " << readableError(text).toStdString() << '\n';
    return kExitFailure;
}

// Object member names of a JSON text, counted without building the document; the count stops
// one past the limit.
std::size_t countNames(const std::string &text)
{
    struct Counter : nlohmann::json_sax<ApplyJson>
    {
        std::size_t names = 0;
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(number_integer_t) override { return true; }
        bool number_unsigned(number_unsigned_t) override { return true; }
        bool number_float(number_float_t, const string_t &) override { return true; }
        bool string(string_t &) override { return true; }
        bool binary(binary_t &) override { return true; }
        bool start_object(std::size_t) override { return true; }
        // Returning false ends the parse. With the limit at 10000, the 10001st name leaves the
        // count at 10001, which the caller's test refuses, while exactly 10000 passes. Names count
        // over the whole document, nested objects and duplicates included.
        bool key(string_t &) override { return ++names <= kMaxApplyNames; }
        bool end_object() override { return true; }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        bool parse_error(
            std::size_t, const std::string &, const nlohmann::detail::exception &) override
        {
            return false;
        }
    };
    Counter counter;
    // The last argument turns off the check for leftover input, so text after the first value goes
    // unnoticed here. Like a syntax error, it is left to the parses that follow in
    // readApplyDocument.
    ApplyJson::sax_parse(text, &counter, nlohmann::detail::input_format_t::json, false);
    return counter.names;
}

} // namespace

// Unlike applyEditsOf, this hands back edits and problems side by side rather than one or the
// other, so a caller has to look at the problems before using the edits.
CheckedEdits checkEdits(const ApplyJson &document)
{
    device::CheckedDocumentEdits found = device::checkDocumentEdits(document);
    CheckedEdits checked;
    checked.problems = std::move(found.problems);
    checked.edits.reserve(found.edits.size());
    for (device::DocumentEdit &edit : found.edits)
        checked.edits.push_back({ std::move(edit.path), std::move(edit.value) });
    return checked;
}

Result<std::vector<ApplyEdit>> applyEditsOf(const ApplyJson &document, int singMode)
{
    using Edits = Result<std::vector<ApplyEdit>>;
    // Not const, because the loop below moves each path and value out of the result instead of
    // copying the JSON.
    auto found = device::documentEdits(document, singMode);
    if (!found)
        return Edits::fail(found.error());
    std::vector<ApplyEdit> edits;
    edits.reserve(found->size());
    for (device::DocumentEdit &edit : found.value())
        edits.push_back({ std::move(edit.path), std::move(edit.value) });
    return Edits::ok(std::move(edits));
}

QCoro::Task<Result<void>> storeAndWrite(
    DeviceSession &session, std::string path, ApplyJson value, int *resends)
{
    model::ParameterTree &tree = session.service().info();
    // Both checks come before the call that stores, so a refused value leaves neither a changed
    // tree nor a write. fieldPathOf takes its path by value, which keeps this one whole for the
    // later move.
    if (!fieldPathOf(tree, path))
        co_return Result<void>::fail(QStringLiteral("no such parameter"));
    if (const auto refused = model::outOfRange(path, value); !refused.empty()) {
        QStringList lines;
        for (const std::string &line : refused)
            lines << QString::fromStdString(line);
        co_return Result<void>::fail(lines.join(QLatin1Char('\n')));
    }
    device::RequestEngine &engine = session.engine();
    co_return co_await device::storeAndWriteField(
        &engine, tree, engine.deviceMode(), std::move(path), std::move(value), resends);
}

QCoro::Task<device::BlockVerifier::WriteCheck> verifyWrittenFields(
    DeviceSession &session, std::vector<std::string> fieldPaths)
{
    co_return co_await verifyWrittenFields(
        session, session.service().info(), session.engine().deviceMode(), std::move(fieldPaths));
}

QCoro::Task<device::BlockVerifier::WriteCheck> verifyWrittenFields(DeviceSession &session,
    const model::ParameterTree &tree, int mode, std::vector<std::string> fieldPaths)
{
    co_return co_await device::verifyWrittenFields(
        &session.engine(), tree, mode, std::move(fieldPaths));
}

std::vector<std::pair<std::string, QString>> failuresOf(
    const device::BlockVerifier::WriteCheck &check)
{
    // The first member of a pair is a parameter path for a differing field, but a section name for
    // a block that was not read.
    std::vector<std::pair<std::string, QString>> failures;
    for (const std::string &path : check.differingPaths)
        failures.emplace_back(path, QStringLiteral("the processor holds another value"));
    for (const std::string &section : check.unreadSections)
        failures.emplace_back(section, QStringLiteral("could not be read back"));
    return failures;
}

QCoro::Task<ApplyOutcome> applyEdits(DeviceSession &session, std::vector<ApplyEdit> edits)
{
    // Every edit goes to the family the processor plays, to the set it plays.
    device::DeviceService &service = session.service();
    device::RequestEngine &engine = session.engine();
    const bool sing = service.singMode() == 0;
    const model::Family family = sing ? model::Family::Sing : model::Family::Dance;
    device::FieldApplyTargets targets;
    // Only the target of the playing family is filled in, and every edit below is tagged with that
    // same family, so the two must agree. With singMode 0, targets.sing gets the tree and mode,
    // and targets.dance stays as constructed.
    targets.active = family;
    (sing ? targets.sing : targets.dance) = { &service.info(), engine.deviceMode() };
    std::vector<device::FieldEdit> fields;
    fields.reserve(edits.size());
    for (ApplyEdit &edit : edits)
        fields.push_back({ family, std::move(edit.path), std::move(edit.value) });
    const device::FieldApplyOutcome applied
        = co_await device::applyFieldEdits(&engine, targets, std::move(fields));
    ApplyOutcome outcome;
    outcome.written = applied.written;
    outcome.resends = applied.resends;
    for (const device::FieldFailure &failure : applied.failures)
        outcome.failures.emplace_back(failure.path, failure.reason);
    co_return outcome;
}

std::optional<std::string> fieldPathOf(const model::ParameterTree &tree, std::string path)
{
    return device::fieldPathOf(tree, std::move(path));
}

namespace {

QCoro::Task<int> applyOnDevice(DeviceSession &session, GlobalOptions options, ApplyJson document)
{
    if (const auto opened = co_await session.open(); !opened)
        co_return fail(opened.error());
    // Worked out again with the mode the processor reports: runApply's earlier pass assumed sing,
    // and a whole dump yields the edits of one family only.
    auto edits = applyEditsOf(document, session.service().singMode());
    if (!edits)
        co_return fail(edits.error());
    // Last step before writing: a failure up to here returns with no edit sent.
    if (const auto saved = backUpBefore(
            options, "apply", session.service().singTree(), session.service().danceTree());
        !saved)
        co_return fail(saved.error());
    const ApplyOutcome outcome = co_await applyEdits(session, std::move(edits.value()));
    // The writes are over by now, so a failed path stops nothing; each gets its own line, and a
    // single one turns the exit status to failure.
    for (const auto &[path, error] : outcome.failures)
        fail(QString::fromStdString(path) + QStringLiteral(": ") + error);
    co_return outcome.failures.empty() ? kExitOk : kExitFailure;
}

} // namespace

Result<ApplyJson> readApplyDocument(const QString &file)
{
    using Read = Result<ApplyJson>;
    const auto input = readBoundedInput(file, kMaxApplyInput);
    if (!input)
        return Read::fail(file + QStringLiteral(": ") + input.error());
    const QByteArray &bytes = input.value();
    const std::string text(bytes.constData(), std::size_t(bytes.size()));
    // The ordered parse takes time in the square of the names in one object: count them first.
    if (countNames(text) > kMaxApplyNames) {
        return Read::fail(file + QStringLiteral(": more than ") + QString::number(kMaxApplyNames)
            + QStringLiteral(" names: refused unread (a whole dump holds about 1600)"));
    }
    // Checked for depth and syntax the way every outside JSON is, before the ordered parse.
    if (const auto checked = host::parseJsonText(text); !checked)
        return Read::fail(file + QStringLiteral(": ") + checked.error());
    // With no callback and exceptions switched off, a syntax error comes back as a discarded
    // value, tested below, instead of a throw.
    ApplyJson document = ApplyJson::parse(text, nullptr, false);
    if (document.is_discarded())
        return Read::fail(file + QStringLiteral(": not JSON"));
    return Read::ok(std::move(document));
}

int runApply(const GlobalOptions &options, const QString &file)
{
    const auto read = readApplyDocument(file);
    if (!read)
        return fail(read.error());
    const ApplyJson &document = read.value();
    // The paths and values are checked before a link is opened; the family is known only then.
    if (const auto edits = applyEditsOf(document, 0); !edits)
        return fail(edits.error());
    // The document is captured by reference, which holds while runApply is still running;
    // applyOnDevice takes it by value, so the coroutine keeps its own copy across suspensions.
    const DeviceSession::Work work = [&document, options](DeviceSession &session) {
        return applyOnDevice(session, options, document);
    };
    return DeviceSession::run(options, work);
}

} // namespace cli
