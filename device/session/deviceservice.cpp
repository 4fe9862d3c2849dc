/*
 * Wires the session's parts together and runs the sequences that span several of them. The
 * constructor routes the parts' signals to the service's own and to the record of unsaved changes.
 * An established connection starts a synchronisation, which reads the current mode, loads it and
 * then reads the speaker slot names, stopping at the first failure. Closing, losing or dropping
 * the link clears the installer lock. The coroutines keep a QPointer to the service and test it
 * after a wait, because the service may be deleted while a reply is pending.
 */
#include "device/session/deviceservice.h"

#include "device/commands/devicecommands.h"
#include "device/connection/deviceconnection.h"
#include "device/logging.h"

namespace device {

DeviceService::DeviceService(host::HostBridge *bridge, RequestEngine *engine,
    DeviceConnection *connection, FileAccess *files, QObject *parent)
    : QObject(parent)
    , m_engine(engine)
    , m_connection(connection)
    , m_trees(engine)
    , m_modes(engine, connection, &m_trees)
    , m_presetFiles(files, &m_trees, &m_modes)
    , m_speakerSlots(engine)
    , m_installerLock(engine, connection)
    , m_buildInfo(bridge)
    , m_unsaved(m_trees)
{
    connect(&m_modes, &ModeOperations::stored, &m_unsaved, &UnsavedChanges::markStored);
    connect(&m_presetFiles, &PresetFiles::stored, &m_unsaved, &UnsavedChanges::markStored);
    connect(&m_modes, &ModeOperations::valuesSent, &m_unsaved, &UnsavedChanges::noteChanged);
    connect(&m_trees, &SessionTrees::treeReplaced, this, &DeviceService::deviceInfoChanged);
    connect(&m_trees, &SessionTrees::subControlModeChanged, this,
        &DeviceService::subControlModeChanged);
    connect(&m_trees, &SessionTrees::singModeChanged, this, &DeviceService::singModeChanged);
    if (m_connection) {
        connect(m_connection, &DeviceConnection::connectionEstablished, this,
            &DeviceService::onConnected);
        connect(m_connection, &DeviceConnection::linkClosed, this, &DeviceService::onLinkClosed);
        connect(m_connection, &DeviceConnection::connectionLost, this, &DeviceService::onLost);
    }
}

DeviceService::~DeviceService() = default;

QCoro::Task<bool> DeviceService::synchronize()
{
    QPointer<DeviceService> self(this);
    Q_EMIT synchoronizeState(QStringLiteral("begin"));
    // Reset before the first wait, so a run that fails before readNames() does not start from the
    // names of an earlier connection.
    m_speakerSlots.resetNames();
    QString error;
    const Result<std::optional<int>> mode = co_await DeviceCommands::readCurrentMode(m_engine);
    if (!self)
        co_return false;
    if (!mode) {
        error = mode.error();
    } else if (!mode.value()) {
        // The read succeeded but carried no mode number, which ends the run as a failure too; the
        // number is dereferenced only past this test.
        error = QStringLiteral("模式读取失败");
    } else {
        const Result<bool> loaded = co_await m_modes.loadMode(*mode.value());
        if (!self)
            co_return false;
        if (!loaded) {
            error = loaded.error();
        } else {
            m_trees.announceSubControlMode();
            const Result<void> names = co_await m_speakerSlots.readNames();
            if (!self)
                co_return false;
            if (!names)
                error = names.error();
            else
                m_trees.refreshCustomReverb();
        }
    }
    // The error text doubles as the verdict, so every failing branch above has to leave a text in
    // it.
    if (error.isEmpty()) {
        Q_EMIT synchoronizeState(QStringLiteral("success"));
    } else {
        qCWarning(lcDevice).noquote() << "synchronisation failed:" << error;
        Q_EMIT synchoronizeState(QStringLiteral("fail"));
    }
    // Follows success and failure alike, so a listener can end its waiting state here; a service
    // deleted during the run sends neither.
    Q_EMIT synchoronizeState(QStringLiteral("complete"));
    co_return error.isEmpty();
}

QCoro::Task<> DeviceService::disconnect()
{
    QPointer<DeviceService> self(this);
    QPointer<DeviceConnection> connection = m_connection;
    if (connection)
        co_await connection->disconnect();
    if (self)
        m_installerLock.clear();
}

void DeviceService::onConnected()
{
    // The result is dropped because synchronize() reports through its signal.
    QCoro::connect(synchronize(), this, [] {});
}

void DeviceService::onLinkClosed()
{
    m_installerLock.clear();
}

void DeviceService::onLost()
{
    // The connection has already let the link go; the reconnection the shell starts on this
    // announcement is left alone.
    m_installerLock.clear();
    Q_EMIT deviceLost();
}

QCoro::Task<FieldApplyOutcome> DeviceService::applyFields(
    std::vector<FieldEdit> edits, std::function<void(FieldApplyProgress)> progress)
{
    // Trees, mode numbers and the active family are taken before the first wait, so a later mode
    // change does not redirect the edits.
    QPointer<DeviceService> self(this);
    FieldApplyTargets targets;
    targets.sing = { &m_trees.singTree(), m_modes.singModeNum() };
    targets.dance = { &m_trees.danceTree(), m_modes.danceModeNum() };
    targets.active = m_trees.singMode() == 0 ? model::Family::Sing : model::Family::Dance;
    FieldApplyOutcome outcome
        = co_await applyFieldEdits(m_engine, targets, std::move(edits), std::move(progress));
    // Announced even when some edits failed, since the trees may hold new values by then.
    if (self)
        m_trees.announceTreeReplaced();
    co_return outcome;
}

} // namespace device
