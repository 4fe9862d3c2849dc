/*
 * Derives a unit's key from its address and writes a unit's last look as JSON. Apart from the
 * error entry, toJson writes the same keys for a unit that was reached and one that was not, with
 * null standing for what is unknown.
 */
#include "device/fleet/fleetunit.h"

#include <nlohmann/json.hpp>

namespace device {

QString FleetAddress::key() const
{
    switch (kind) {
    case Kind::Usb:
        return QStringLiteral("usb");
    case Kind::BuiltInSimulator:
        return QStringLiteral("simulator");
    // Leaves the switch for the return below, which gives the endpoint as it stands: two network
    // units share a key only when their endpoint texts are equal.
    case Kind::Network:
        break;
    }
    return endpoint;
}

model::Json FleetUnit::toJson() const
{
    const auto text = [](const QString &value) {
        return value.isEmpty() ? model::Json(nullptr) : model::Json(value.toStdString());
    };
    const char *transport = address.kind == FleetAddress::Kind::Network ? "net"
        : address.kind == FleetAddress::Kind::Usb                       ? "usb"
                                                                        : "simulator";
    model::Json link = { { "lastExchange",
                             health.lastExchange ? model::Json(
                                 health.lastExchange->toString(Qt::ISODateWithMs).toStdString())
                                                 : model::Json(nullptr) },
        { "resends", health.resends }, { "late", health.late }, { "lost", health.lost } };
    model::Json json
        = { { "unit", key().toStdString() }, { "transport", transport }, { "reached", reached } };
    if (!error.isEmpty())
        json["error"] = error.toStdString();
    json["name"] = text(name);
    json["build"] = text(build);
    // 0 is a valid mode, so only a negative value becomes null.
    json["mode"] = runningMode >= 0 ? model::Json(runningMode) : model::Json(nullptr);
    json["family"] = text(family);
    json["locked"] = keyboardLocked ? model::Json(*keyboardLocked) : model::Json(nullptr);
    json["health"] = std::move(link);
    return json;
}

} // namespace device
