#include "device/connection/netendpoint.h"

namespace device {

std::optional<NetEndpoint> NetEndpoint::parse(const QString &text)
{
    // The last colon splits, so the port is always the last part of what was written.
    const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
    if (colon <= 0)
        return std::nullopt;
    bool ok = false;
    const uint port = text.mid(colon + 1).toUInt(&ok);
    const QString address = text.left(colon);
    if (!ok || port < 1 || port > 65535 || address.contains(QLatin1Char(' ')))
        return std::nullopt;
    return NetEndpoint { address, quint16(port) };
}

} // namespace device
