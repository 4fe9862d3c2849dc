#include "cli/applysubcommand.h"

#include "cli/backupfolder.h"
#include "cli/boundedinput.h"
#include "cli/errortext.h"
#include "device/session/fieldwrites.h"
#include "host/jsontext.h"
#include "model/params/treejson.h"

#include <algorithm>
#include <iostream>
#include <nlohmann/json.hpp>

namespace cli {

namespace {

using device::Result;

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
    ApplyJson::sax_parse(text, &counter, nlohmann::detail::input_format_t::json, false);
    return counter.names;
}

// Walks the document down to field paths; what names nothing is listed in unknown.
void collect(const ApplyJson &value, const std::string &path, const model::ParameterTree &tree,
    std::vector<ApplyEdit> &edits, std::vector<std::string> &unknown)
{
    if (!path.empty() && fieldPathOf(tree, path)) {
        edits.push_back({ path, value });
        return;
    }
    const model::ParamNode *node = tree.root().find(path);
    if (node && !node->isField() && value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            collect(*it, path.empty() ? it.key() : path + '.' + it.key(), tree, edits, unknown);
        return;
    }
    if (node && node->isList() && value.is_array()) {
        for (std::size_t i = 0; i < value.size(); ++i)
            collect(value[i], path + '.' + std::to_string(i), tree, edits, unknown);
        return;
    }
    unknown.push_back(path.empty() ? std::string("(document)") : path);
}

} // namespace

Result<std::vector<ApplyEdit>> applyEditsOf(const ApplyJson &document, int singMode)
{
    using Edits = Result<std::vector<ApplyEdit>>;
    if (!document.is_object())
        return Edits::fail(QStringLiteral("the document is not a JSON object"));
    model::ParameterTree scratch = model::createParameterTree();
    // A dump carries both families' trees beside the mode; the screens' tree is the active one.
    const bool isDump
        = document.contains("sing") && document.contains("dance") && !scratch.root().find("sing");
    const ApplyJson &tree = isDump ? document[singMode == 0 ? "sing" : "dance"] : document;
    std::vector<ApplyEdit> edits;
    std::vector<std::string> unknown;
    collect(tree, {}, scratch, edits, unknown);
    QStringList problems;
    for (const std::string &path : unknown)
        problems << QString::fromStdString(path) + QStringLiteral(": no such parameter");
    for (const ApplyEdit &edit : edits) {
        if (const auto set = model::setFromJson(scratch.root(), edit.path, edit.value); !set) {
            problems << QString::fromStdString(edit.path + ": ") + set.error();
            continue;
        }
        for (const std::string &refused : model::outOfRange(edit.path, edit.value))
            problems << QString::fromStdString(refused);
    }
    if (!problems.isEmpty())
        return Edits::fail(problems.join(QLatin1Char('\n')));
    if (edits.empty())
        return Edits::fail(QStringLiteral("the document names no parameter"));
    return Edits::ok(std::move(edits));
}

QCoro::Task<Result<void>> storeAndWrite(
    DeviceSession &session, std::string path, ApplyJson value, int *resends)
{
    model::ParameterTree &tree = session.service().info();
    const auto fieldPath = fieldPathOf(tree, path);
    if (!fieldPath)
        co_return Result<void>::fail(QStringLiteral("no such parameter"));
    if (const auto refused = model::outOfRange(path, value); !refused.empty()) {
        QStringList lines;
        for (const std::string &line : refused)
            lines << QString::fromStdString(line);
        co_return Result<void>::fail(lines.join(QLatin1Char('\n')));
    }
    if (const auto set = model::setFromJson(tree.root(), path, value); !set)
        co_return Result<void>::fail(set.error());
    std::optional<device::FieldWrite> write = device::FieldWrites::at(tree, *fieldPath);
    if (!write)
        co_return Result<void>::fail(QStringLiteral("no such parameter"));
    device::RequestEngine &engine = session.engine();
    const device::WriteOutcome sent
        = co_await engine.writeFieldConfirmed(std::move(*write), engine.deviceMode());
    if (resends)
        *resends += std::max(0, sent.attempts - 1);
    if (sent.acknowledged())
        co_return Result<void>::ok();
    co_return Result<void>::fail(sent.error.isEmpty()
            ? QStringLiteral("the processor did not answer")
            : QStringLiteral("no acknowledgement: ") + sent.error);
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
    const model::ParamNode &root = tree.root();
    device::RequestEngine &engine = session.engine();
    std::vector<device::BlockVerifier::IntendedBlock> blocks;
    for (std::size_t block = 0; block < root.size(); ++block) {
        const std::string section = root.nameAt(block);
        std::vector<std::string> wanted;
        for (const std::string &path : fieldPaths) {
            if (path.rfind(section + '.', 0) == 0 || path == section)
                wanted.push_back(path);
        }
        if (wanted.empty())
            continue;
        blocks.push_back(
            device::BlockVerifier::intended(mode, int(block), root.at(block), section, wanted));
    }
    co_return co_await device::BlockVerifier::verify(
        &engine, std::move(blocks), device::BlockVerifier::Resend::Fields);
}

std::vector<std::pair<std::string, QString>> failuresOf(
    const device::BlockVerifier::WriteCheck &check)
{
    std::vector<std::pair<std::string, QString>> failures;
    for (const std::string &path : check.differingPaths)
        failures.emplace_back(path, QStringLiteral("the processor holds another value"));
    for (const std::string &section : check.unreadSections)
        failures.emplace_back(section, QStringLiteral("could not be read back"));
    return failures;
}

QCoro::Task<ApplyOutcome> applyEdits(DeviceSession &session, std::vector<ApplyEdit> edits)
{
    ApplyOutcome outcome;
    std::vector<std::string> touched;
    for (ApplyEdit &edit : edits) {
        const auto fieldPath = fieldPathOf(session.service().info(), edit.path);
        if (!fieldPath) {
            outcome.failures.emplace_back(edit.path, QStringLiteral("no such parameter"));
            continue;
        }
        if (std::find(touched.begin(), touched.end(), *fieldPath) == touched.end())
            touched.push_back(*fieldPath);
        // An unacknowledged write may still have landed: the read-back decides.
        const Result<void> written
            = co_await storeAndWrite(session, edit.path, std::move(edit.value), &outcome.resends);
        if (written)
            ++outcome.written;
    }
    const device::BlockVerifier::WriteCheck check
        = co_await verifyWrittenFields(session, std::move(touched));
    outcome.resends += check.resent;
    for (auto &failure : failuresOf(check))
        outcome.failures.push_back(std::move(failure));
    co_return outcome;
}

// The longest leading part of a path that names a field ("music.eq.3" of "music.eq.3.gain").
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

namespace {

QCoro::Task<int> applyOnDevice(DeviceSession &session, GlobalOptions options, ApplyJson document)
{
    if (const auto opened = co_await session.open(); !opened)
        co_return fail(opened.error());
    auto edits = applyEditsOf(document, session.service().singMode());
    if (!edits)
        co_return fail(edits.error());
    if (const auto saved = backUpBefore(
            options, "apply", session.service().singTree(), session.service().danceTree());
        !saved)
        co_return fail(saved.error());
    const ApplyOutcome outcome = co_await applyEdits(session, std::move(edits.value()));
    for (const auto &[path, error] : outcome.failures)
        fail(QString::fromStdString(path) + QStringLiteral(": ") + error);
    co_return outcome.failures.empty() ? kExitOk : kExitFailure;
}

} // namespace

int runApply(const GlobalOptions &options, const QString &file)
{
    const auto input = readBoundedInput(file, kMaxApplyInput);
    if (!input)
        return fail(file + QStringLiteral(": ") + input.error());
    const QByteArray &bytes = input.value();
    const std::string text(bytes.constData(), std::size_t(bytes.size()));
    // The ordered parse takes time in the square of the names in one object: count them first.
    if (countNames(text) > kMaxApplyNames) {
        return fail(file + QStringLiteral(": more than ") + QString::number(kMaxApplyNames)
            + QStringLiteral(" names: refused unread (a whole dump holds about 1600)"));
    }
    // Checked for depth and syntax the way every outside JSON is, before the ordered parse.
    if (const auto checked = host::parseJsonText(text); !checked)
        return fail(file + QStringLiteral(": ") + checked.error());
    const ApplyJson document = ApplyJson::parse(text, nullptr, false);
    if (document.is_discarded())
        return fail(file + QStringLiteral(": not JSON"));
    // The paths and values are checked before a link is opened; the family is known only then.
    if (const auto edits = applyEditsOf(document, 0); !edits)
        return fail(edits.error());
    const DeviceSession::Work work = [&document, options](DeviceSession &session) {
        return applyOnDevice(session, options, document);
    };
    return DeviceSession::run(options, work);
}

} // namespace cli
