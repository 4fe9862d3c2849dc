#include "device/fleet/fleetdirectory.h"

#include "device/fleet/fleetbatch.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "host/bridge/signalwait.h"

#include <QPointer>

#include <algorithm>
#include <tuple>

namespace device {

namespace {

std::unique_ptr<host::HostBridge> bridgeFor(
    const FleetSessionOptions &options, const FleetAddress &address)
{
    if (options.bridge)
        return options.bridge(address);
    host::HostEnvironment environment;
    environment.console = [](const QString &) {};
    return std::make_unique<host::HostBridge>(host::programCommands(std::move(environment)));
}

// One look at a unit: its own session opened, described and closed again.
QCoro::Task<FleetResult> look(FleetSessionOptions options, FleetUnit unit, FleetUnit *seen)
{
    FleetSession session(unit.address, options);
    const auto opened = co_await session.open();
    *seen = session.describe();
    seen->name = unit.name;
    co_await session.close();
    FleetResult result;
    result.unit = unit.key();
    result.ok = bool(opened);
    result.error = opened ? QString() : opened.error();
    co_return result;
}

} // namespace

std::vector<FleetAddress> uniqueAddresses(std::vector<FleetAddress> addresses)
{
    std::vector<FleetAddress> unique;
    std::vector<QString> keys;
    for (FleetAddress &address : addresses) {
        const QString key = address.key();
        if (std::find(keys.begin(), keys.end(), key) != keys.end())
            continue;
        keys.push_back(key);
        unique.push_back(std::move(address));
    }
    return unique;
}

FleetDirectory::FleetDirectory(FleetSessionOptions options, FleetSearch search, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_search(std::move(search))
{ }

bool FleetDirectory::setName(const QString &key, QString name)
{
    for (FleetUnit &unit : m_units) {
        if (unit.key() == key) {
            unit.name = std::move(name);
            Q_EMIT unitsChanged();
            return true;
        }
    }
    return false;
}

QCoro::Task<std::vector<FleetAddress>> FleetDirectory::find()
{
    const FleetSearch search = m_search;
    std::vector<FleetAddress> found;
    for (const QString &address : search.addresses)
        found.push_back(FleetAddress::network(address.trimmed()));
    if (search.simulator)
        found.push_back(FleetAddress::simulator());
    if (search.discover || search.usb) {
        // The searches go through a bridge of their own, on its host thread.
        const FleetAddress searcher = search.usb ? FleetAddress::usb() : FleetAddress::network({});
        std::unique_ptr<host::HostBridge> bridge = bridgeFor(m_options, searcher);
        if (search.discover) {
            const host::HostReply reply = co_await bridge->call(QStringLiteral("net_discover_all"));
            if (reply.isOk() && reply.value().is_array()) {
                for (const host::Json &peer : reply.value()) {
                    if (!peer.is_object() || !peer.contains("addr") || !peer["addr"].is_string())
                        continue;
                    found.push_back(FleetAddress::network(
                        QString::fromStdString(peer["addr"].get<std::string>()) + QLatin1Char(':')
                        + QString::number(peer.value("port", 0))));
                }
            }
        }
        if (search.usb) {
            // Only the unit the host opens first is the fleet's: the host reads no serial that
            // would tell several apart from one listing to the next.
            const host::HostReply reply = co_await bridge->call(QStringLiteral("hid_io_list"));
            if (reply.isOk() && reply.value().is_array() && !reply.value().empty())
                found.push_back(FleetAddress::usb());
        }
        co_await bridge->close();
    }
    co_return uniqueAddresses(std::move(found));
}

QCoro::Task<std::vector<FleetUnit>> FleetDirectory::refresh()
{
    QPointer<FleetDirectory> self(this);
    if (m_refreshing) {
        // The refresh under way ends with the list whole.
        while (self && self->m_refreshing)
            co_await host::signalWait<std::tuple<>>(self.data(), &FleetDirectory::unitsChanged);
        // A copy: QCoro's co_return moves from what it is given.
        co_return self ? std::vector<FleetUnit>(self->m_units) : std::vector<FleetUnit>();
    }
    m_refreshing = true;
    const std::vector<FleetAddress> addresses = co_await find();
    if (!self)
        co_return {};
    std::vector<FleetUnit> units;
    units.reserve(addresses.size());
    for (const FleetAddress &address : addresses) {
        FleetUnit unit;
        unit.address = address;
        // A name given before stays with the unit.
        for (const FleetUnit &known : m_units) {
            if (known.key() == unit.key())
                unit.name = known.name;
        }
        units.push_back(std::move(unit));
    }
    // The looks run as a batch does: at most `jobs` at once, each unit's own session.
    auto seen = std::make_shared<std::vector<FleetUnit>>(units);
    std::vector<FleetUnit> keys = units;
    FleetBatch looks(
        std::move(keys),
        [options = m_options, seen, units](FleetUnit unit,
            const std::function<void(FleetProgress)> &) -> QCoro::Task<FleetResult> {
            const auto at = std::find_if(units.begin(), units.end(),
                [&unit](const FleetUnit &u) { return u.key() == unit.key(); });
            return look(options, std::move(unit), &(*seen)[std::size_t(at - units.begin())]);
        },
        m_jobs);
    connect(&looks, &FleetBatch::unitFinished, this, [this, seen](int index, const FleetResult &) {
        Q_EMIT unitSeen((*seen)[std::size_t(index)]);
    });
    co_await looks.run();
    if (!self)
        co_return {};
    // Names given meanwhile stay too.
    for (FleetUnit &unit : *seen) {
        for (const FleetUnit &known : m_units) {
            if (known.key() == unit.key())
                unit.name = known.name;
        }
    }
    m_units = *seen;
    m_refreshing = false;
    Q_EMIT unitsChanged();
    // A copy: QCoro's co_return moves from what it is given.
    co_return std::vector<FleetUnit>(m_units);
}

} // namespace device
