/*
 * Gives one fleet unit a private connection: its own host bridge, device stack, link health and
 * automatic backups, all built in the constructor without connecting. open() initialises the
 * service, connects over the network or by HID, and waits for the synchronisation. Its outcome is
 * kept in the session, where describe() reads it to build the FleetUnit. describe() reads the live
 * stack, so it belongs after open() and before close().
 */
#include "device/fleet/fleetsession.h"

#include "device/connection/netendpoint.h"
#include "device/io/netdeviceio.h"
#include "device/session/automaticbackups.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"

#include <QRegularExpression>

namespace device {

namespace {

std::unique_ptr<host::HostBridge> programBridge()
{
    host::HostEnvironment environment;
    // Many units talk at once: the host's own lines ("net close", a read that timed out) would
    // only interleave; every failure comes back as the call's error.
    environment.console = [](const QString &) {};
    return std::make_unique<host::HostBridge>(host::programCommands(std::move(environment)));
}

// A receive that timed out, as the system words it ("Resource temporarily unavailable (os
// error 11)").
bool isTimeout(const QString &error)
{
    // The brackets are part of the pattern, so a longer code that merely begins alike, such as
    // "(os error 111)", does not match.
    static const QRegularExpression timedOut(QStringLiteral(R"(\(os error (11|110|10060)\))"));
    return timedOut.match(error).hasMatch();
}

} // namespace

// The bridge is made from m_address, not from the parameter, which has been moved from by then;
// m_address must therefore be initialised before m_bridge.
FleetSession::FleetSession(FleetAddress address, const FleetSessionOptions &options)
    : m_address(std::move(address))
    , m_bridge(options.bridge ? options.bridge(m_address) : programBridge())
    , m_synchronisationLimit(options.synchronisationLimit)
{
    DeviceStackOptions stack;
    stack.engine = options.engine;
    stack.connection = options.connection;
    // The stack gets a plain pointer to the bridge, so the bridge must outlive it.
    m_stack = std::make_unique<DeviceStack>(m_bridge.get(), std::move(stack));
    m_health = std::make_unique<LinkHealth>(&m_stack->engine());
    AutomaticBackups::Options backups;
    backups.folder = options.backupFolder;
    backups.clock = options.clock ? options.clock : [] { return std::chrono::system_clock::now(); };
    // The key is captured by value, so the function does not refer back to the session.
    backups.unit = [key = m_address.key()] { return key; };
    backups.retention = options.retention;
    m_stack->service().setBackups(std::make_unique<AutomaticBackups>(
        m_stack->service(), &m_stack->engine(), std::move(backups)));
}

FleetSession::~FleetSession() = default;

QCoro::Task<Result<void>> FleetSession::open()
{
    DeviceStack &stack = *m_stack;
    co_await stack.service().initialize();
    // Noted before connecting: the synchronisation starts, and may end, within the connect.
    const int synchronisedBefore = stack.synchronisations();
    Result<void> connected;
    if (m_address.kind == FleetAddress::Kind::Network) {
        // An endpoint that does not parse ends the open here, before any connection is tried, and
        // the reason is kept for describe().
        const std::optional<NetEndpoint> endpoint = NetEndpoint::parse(m_address.endpoint);
        if (!endpoint) {
            m_openError = m_address.endpoint + QStringLiteral(": not ADDR:PORT");
            co_return Result<void>::fail(m_openError);
        }
        auto io = std::make_shared<NetDeviceIo>(
            m_bridge.get(), &stack.logger(), endpoint->address, endpoint->port);
        connected = co_await stack.connection().connectTo(io);
        // The one endpoint named was asked and stayed silent; the search's own words ("no io
        // found") would say nothing was there to ask.
        const QString probe = stack.connection().lastProbeError();
        // Only this one error is reworded, and only when a probe error exists; other failures pass
        // unchanged. A probe ending in "(os error 11)" becomes the "timed out" text, any other
        // probe error is quoted after "did not answer".
        if (!connected && connected.error() == QLatin1String("no io found") && !probe.isEmpty()) {
            connected = Result<void>::fail(isTimeout(probe)
                    ? QStringLiteral("timed out: the processor did not answer in time")
                    : QStringLiteral("the processor did not answer: ") + probe);
        }
    } else {
        // Every address that is not a network one connects by type alone, without naming an
        // endpoint.
        ConnectOptions options;
        options.type = QStringLiteral("hid");
        connected = co_await stack.connection().connect(options);
    }
    // The wait runs only after a successful connect and reuses the same result, so a failure of
    // either step becomes the error of the open.
    if (connected)
        connected = co_await stack.synchronised(synchronisedBefore, m_synchronisationLimit);
    m_opened = bool(connected);
    m_openError = connected ? QString() : connected.error();
    co_return connected;
}

// The stack works through the bridge, so it is closed first, while the bridge can still carry its
// calls.
QCoro::Task<> FleetSession::close()
{
    co_await m_stack->close();
    co_await m_bridge->close();
}

// Uses the backups the constructor installed in the service; the action names what the backup is
// made for.
QCoro::Task<Result<QString>> FleetSession::backUp(QString action)
{
    BackupBeforeAction *backups = m_stack->service().backups();
    co_return co_await backups->backUp(std::move(action));
}

// Works for a failed open too: address, error and link health are filled in either way, while
// build, mode, family and lock keep their defaults unless the unit was reached.
FleetUnit FleetSession::describe() const
{
    FleetUnit unit;
    unit.address = m_address;
    unit.reached = m_opened;
    unit.error = m_openError;
    const LinkHealth::Minute minute = m_health->lastMinute();
    unit.health = { m_health->lastExchange(), minute.resends, minute.late, minute.lost };
    if (!m_opened)
        return unit;
    DeviceService &service = m_stack->service();
    unit.build = m_stack->connection().linkIdentity().answer;
    unit.runningMode = service.modes().runningMode();
    unit.family = service.singMode() == 0 ? QStringLiteral("sing") : QStringLiteral("dance");
    // Any value other than 0 counts as locked.
    unit.keyboardLocked = service.fieldValue("system.autoLock") != 0;
    return unit;
}

} // namespace device
