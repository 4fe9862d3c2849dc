/*
 * Saves what the processor holds as a backup file, choosing between the session's trees and a
 * fresh read. Signals from the service, its mode operations and the engine keep one trust flag up
 * to date, and backUp consults it when it starts. After a save it prunes the folder, and a pruning
 * failure does not change the result.
 */
#include "device/session/automaticbackups.h"

#include "core/localtext.h"
#include "device/engine/requestengine.h"
#include "device/logging.h"
#include "device/session/deviceservice.h"
#include "device/session/sessionbytes.h"

#include <QtGlobal>

namespace device {

namespace {

std::optional<std::string> environment(const char *name)
{
    // Only an unset variable gives nothing; one set to an empty text is still passed on.
    if (!qEnvironmentVariableIsSet(name))
        return std::nullopt;
    return core::localBytesOfText(qEnvironmentVariable(name));
}

} // namespace

AutomaticBackups::AutomaticBackups(
    DeviceService &service, RequestEngine *engine, Options options, QObject *parent)
    : QObject(parent)
    , m_service(&service)
    , m_options(std::move(options))
{
    connect(
        &service, &DeviceService::synchoronizeState, this, &AutomaticBackups::onSynchronisation);
    connect(&service, &DeviceService::deviceLost, this, [this] { m_trusted = false; });
    connect(
        &service.modes(), &ModeOperations::writeCheckFailed, this, [this] { m_trusted = false; });
    if (engine)
        connect(engine, &RequestEngine::fieldWriteFailed, this, [this] { m_trusted = false; });
}

std::optional<std::filesystem::path> AutomaticBackups::folderOfEnvironment()
{
    return model::backupFolder(environment("XDG_DATA_HOME"), environment("HOME"));
}

std::string AutomaticBackups::unitName() const
{
    return m_options.unit ? m_options.unit().toStdString() : std::string("unknown");
}

void AutomaticBackups::onSynchronisation(const QString &state)
{
    // Any other state leaves the flag as it was.
    if (state == QLatin1String("success"))
        m_trusted = true;
    else if (state == QLatin1String("begin") || state == QLatin1String("fail"))
        m_trusted = false;
}

QCoro::Task<Result<QString>> AutomaticBackups::backUp(QString action, std::optional<int> storedMode)
{
    using Out = Result<QString>;
    // This object can be destroyed while the read below is awaited, so self is tested before any
    // member is used again.
    QPointer<AutomaticBackups> self(this);
    if (!m_options.folder)
        co_return Out::fail(
            QStringLiteral("no folder for backups: neither XDG_DATA_HOME nor HOME is set"));
    if (!m_service || !m_service->connected())
        co_return Out::fail(SessionBytes::notConnected());
    const model::BackupStore store(*m_options.folder, m_options.clock, m_options.retention);
    const std::string unit = unitName();
    const std::string name = action.toStdString();

    std::optional<model::PresetTrees> fresh;
    // A stored mode is read even when the trees are trusted, because they hold the running mode's
    // sets. With storedMode 5 mode 5 is read; with none and no trust, the running mode is.
    if (storedMode || !m_trusted) {
        const int mode = storedMode ? *storedMode : m_service->modes().runningMode();
        Result<model::PresetTrees> read = co_await m_service->modes().readStoredMode(mode);
        if (!self || !m_service)
            co_return Out::fail(SessionBytes::notConnected());
        if (!read)
            co_return Out::fail(read.error());
        fresh.emplace(std::move(read.value()));
    }
    // Without a fresh read nothing was awaited since the trust test, so on this one thread the
    // flag and the service cannot have changed before the trees are saved.
    const auto saved = fresh
        ? store.save(unit, name, fresh->sing, fresh->dance)
        : store.save(unit, name, m_service->singTree(), m_service->danceTree());
    if (!saved)
        co_return Out::fail(saved.error());
    // The backup is there; one that cannot be pruned only says so.
    if (const auto pruned = store.prune(); !pruned)
        qCWarning(lcDevice).noquote() << "backups not pruned:" << pruned.error();
    co_return Out::ok(core::textOfLocalBytes(saved->string()));
}

} // namespace device
