/*
 * Prints an IPv4 address held in host byte order as dotted text.
 */
#include "host/net/ipv4endpoint.h"

namespace host {

QString Ipv4Endpoint::addressText() const
{
    // Shifts bind before the mask: 0x0AD50002 gives 10.213.0.2.
    return QString::number(address >> 24) + QLatin1Char('.') + QString::number(address >> 16 & 0xff)
        + QLatin1Char('.') + QString::number(address >> 8 & 0xff) + QLatin1Char('.')
        + QString::number(address & 0xff);
}

} // namespace host
