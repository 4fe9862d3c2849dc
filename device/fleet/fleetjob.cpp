/*
 * Carries one fleet job from its description to a FleetResult. The static makers fill in just the
 * arguments their kind needs, and run() takes the job through a fixed order: check the arguments,
 * refuse firmware, back the processor up, then do the work of the kind. A single result travels
 * along that path: it gets the unit's key first, then the backup's path, and ok turns true only at
 * a successful end. Failures are not thrown here but returned as a result with its error set, so a
 * failed change still names the backup made before it.
 */
#include "device/fleet/fleetjob.h"

#include "device/fleet/applydocument.h"
#include "device/session/deviceservice.h"

#include <QPointer>

namespace device {

namespace {

// Joins the failures into one line, each as path and reason: two of them read "a.b: reason; c.d:
// reason".
QString pathsText(const std::vector<FieldFailure> &failures)
{
    QStringList lines;
    for (const FieldFailure &failure : failures)
        lines << QString::fromStdString(failure.path) + QStringLiteral(": ") + failure.reason;
    return lines.join(QStringLiteral("; "));
}

// Turns the document into field edits for the family the processor is running, writes them in one
// applyFields() call and judges the outcome by its read-back. The result comes in with the unit
// and backup already set and goes out completed. A document that does not fit this family ends
// here, before any field is written.
QCoro::Task<FleetResult> applyDocument(FleetSession &session, model::Json document,
    std::function<void(FleetProgress)> progress, FleetResult result)
{
    DeviceService &service = session.service();
    auto edits = documentEdits(document, service.singMode());
    if (!edits) {
        result.error = edits.error();
        co_return result;
    }
    // A singMode() of 0 means the sing family and any other value means dance; each edit below is
    // tagged with that family.
    const model::Family family
        = service.singMode() == 0 ? model::Family::Sing : model::Family::Dance;
    std::vector<FieldEdit> fields;
    fields.reserve(edits->size());
    // The edits are moved from, so their paths and values must not be used after this loop.
    for (DocumentEdit &edit : edits.value())
        fields.push_back({ family, std::move(edit.path), std::move(edit.value) });
    // An empty progress function is allowed, so it is tested before each call.
    const auto report = [progress](FieldApplyProgress step) {
        if (progress) {
            progress({ step.readingBack ? FleetProgress::Stage::ReadingBack
                                        : FleetProgress::Stage::Working,
                step.done, step.total });
        }
    };
    // Counted now because fields is moved into applyFields(), while both messages below still need
    // the total.
    const std::size_t count = fields.size();
    const FieldApplyOutcome outcome = co_await service.applyFields(std::move(fields), report);
    // Acknowledged writes alone are not success, the read-back decides. With 5 fields, 4
    // acknowledged and one differing, the error starts "4 of 5 writes acknowledged" and ends with
    // that field's path and reason.
    if (!outcome.verified()) {
        result.error = QStringLiteral("%1 of %2 writes acknowledged; the read-back differs: ")
                           .arg(outcome.written)
                           .arg(count)
            + pathsText(outcome.failures);
        co_return result;
    }
    result.ok = true;
    result.verified = QString::number(count) + QStringLiteral(" values read back as written");
    co_return result;
}

} // namespace

FleetJob::FleetJob(Kind kind, QString file, model::Json document, int mode)
    : m_kind(kind)
    , m_file(std::move(file))
    , m_document(std::move(document))
    , m_mode(mode)
{ }

FleetJob FleetJob::backup()
{
    return { Kind::Backup };
}

FleetJob FleetJob::presetLoad(QString file)
{
    return { Kind::PresetLoad, std::move(file) };
}

FleetJob FleetJob::apply(model::Json document)
{
    return { Kind::Apply, {}, std::move(document) };
}

FleetJob FleetJob::copyMode()
{
    return { Kind::CopyMode };
}

FleetJob FleetJob::runMode(int mode)
{
    return { Kind::RunMode, {}, {}, mode };
}

FleetJob FleetJob::firmware(QString file)
{
    return { Kind::Firmware, std::move(file) };
}

QString FleetJob::action() const
{
    switch (m_kind) {
    case Kind::Backup:
        return QStringLiteral("backup");
    case Kind::PresetLoad:
        return QStringLiteral("preset-load");
    case Kind::Apply:
        return QStringLiteral("apply");
    case Kind::CopyMode:
        return QStringLiteral("copy-mode");
    case Kind::RunMode:
        return QStringLiteral("run-mode");
    case Kind::Firmware:
        break;
    }
    // Firmware leaves the switch to return here, which also gives the function a value after its
    // last case.
    return QStringLiteral("firmware");
}

Result<void> FleetJob::check() const
{
    switch (m_kind) {
    case Kind::Apply:
        // The family is known only once a unit is reached; the paths and values are checked
        // against the sing tree here, and against the unit's own family again there.
        if (const auto edits = documentEdits(m_document, 0); !edits)
            return Result<void>::fail(edits.error());
        return Result<void>::ok();
    case Kind::RunMode:
        // Both ends are allowed: 0 and 21 pass, -1 and 22 are refused.
        if (m_mode < 0 || m_mode > 21)
            return Result<void>::fail(QStringLiteral("the mode is 0 … 21"));
        return Result<void>::ok();
    case Kind::PresetLoad:
    case Kind::Firmware:
        if (m_file.isEmpty())
            return Result<void>::fail(QStringLiteral("no file named"));
        return Result<void>::ok();
    case Kind::Backup:
    case Kind::CopyMode:
        break;
    }
    return Result<void>::ok();
}

// A coroutine that uses this job and the session by reference across its suspensions, so both must
// outlive the returned task.
QCoro::Task<FleetResult> FleetJob::run(
    FleetSession &session, std::function<void(FleetProgress)> progress) const
{
    // These stages have no step count, so they report 0 of 0; only applyDocument() passes on
    // counted steps.
    const auto tell = [&progress](FleetProgress::Stage stage) {
        if (progress)
            progress({ stage, 0, 0 });
    };
    FleetResult result;
    result.unit = session.address().key();
    // Checked before the backup, so a job with bad arguments ends without any exchange with the
    // processor.
    if (const auto checked = check(); !checked) {
        result.error = checked.error();
        co_return result;
    }
    if (m_kind == Kind::Firmware) {
        // A processor waiting for firmware has no session of its own: FleetBatch::workOf()
        // updates it through its update unit.
        result.error = QStringLiteral("a processor that plays takes no firmware: it must wait "
                                      "for firmware first");
        co_return result;
    }
    // Every change is preceded by a backup of what the processor holds; without one nothing is
    // sent.
    tell(FleetProgress::Stage::BackingUp);
    const Result<QString> saved = co_await session.backUp(action());
    if (!saved) {
        // The note that nothing was sent is added only for jobs that would have changed something;
        // for a plain backup it would mean nothing.
        result.error = QStringLiteral("no backup: ") + saved.error()
            + (changesProcessor() ? QStringLiteral(" (nothing was sent)") : QString());
        co_return result;
    }
    // Stored before the work starts, so that each failure below still returns the path to restore
    // from.
    result.backup = saved.value();
    if (m_kind == Kind::Backup) {
        result.ok = true;
        co_return result;
    }
    tell(FleetProgress::Stage::Working);
    DeviceService &service = session.service();
    switch (m_kind) {
    case Kind::Apply:
        // The document is passed by value, so the job keeps its own and can be run over further
        // units.
        co_return co_await applyDocument(session, m_document, progress, std::move(result));
    case Kind::PresetLoad: {
        const auto opened = co_await service.openProfile(m_file);
        if (!opened) {
            // The file name is put in front only when the error does not already contain it, so it
            // is not shown twice.
            result.error = opened.error().contains(m_file)
                ? opened.error()
                : m_file + QStringLiteral(": ") + opened.error();
            co_return result;
        }
        // Both sets are written block by block, and each block read back, before this ends.
        const auto written = co_await service.afterProfileOpened(opened.value());
        // Two different failures meet here: the call itself failed and brings its own error, or it
        // succeeded with the value false, which is reported as not connected.
        if (!written || !written.value()) {
            result.error
                = written ? QStringLiteral("not connected: nothing was sent") : written.error();
            co_return result;
        }
        result.ok = true;
        result.verified = QStringLiteral("both sets read back as written");
        co_return result;
    }
    case Kind::CopyMode: {
        const auto copied = co_await service.copyMode();
        if (!copied) {
            result.error = copied.error();
            co_return result;
        }
        result.ok = true;
        result.verified = QStringLiteral("the other family's set read back as written");
        co_return result;
    }
    case Kind::RunMode: {
        ModeOperations &modes = service.modes();
        // A mode that is already running is not taken again, and the job still ends with ok set.
        if (!modes.isRunning(m_mode)) {
            const auto taken = co_await modes.takeIntoRunning(m_mode);
            if (!taken) {
                result.error = taken.error();
                co_return result;
            }
        }
        result.ok = true;
        result.verified
            = QStringLiteral("mode %1's sets read back as the running ones").arg(m_mode);
        co_return result;
    }
    // Both kinds have returned before the switch; they are listed so that it names every kind.
    case Kind::Backup:
    case Kind::Firmware:
        break;
    }
    co_return result;
}

// A job refused before its backup gives "ok" false, "backup" null and "error" with the reason, and
// has no "verified" key at all.
model::Json FleetResult::toJson() const
{
    const auto text = [](const QString &value) {
        return value.isEmpty() ? model::Json(nullptr) : model::Json(value.toStdString());
    };
    model::Json json = { { "unit", unit.toStdString() }, { "ok", ok }, { "backup", text(backup) },
        { "error", text(error) } };
    if (!verified.isEmpty())
        json["verified"] = verified.toStdString();
    return json;
}

} // namespace device
