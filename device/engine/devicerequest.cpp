/*
 * Recognises keep-alives and builds the log text of a request, leaving out sensitive bytes.
 */
#include "device/engine/devicerequest.h"

#include "device/protocol/deviceframe.h"

namespace device {

bool DeviceRequest::isKeepAlive() const
{
    // The size test comes first, so an empty send never reaches at(0).
    return !withChecksum && send.size() == 1 && quint8(send.at(0)) == DeviceFrame::kKeepAliveByte;
}

QString DeviceRequest::describe() const
{
    const QString bytes
        = sensitive ? QStringLiteral("(hidden)") : QString::fromLatin1(send.toHex(' '));
    return (name.isEmpty() ? QStringLiteral("request") : name) + QLatin1String(" [") + bytes
        + QLatin1Char(']');
}

} // namespace device
