#pragma once

#include <QString>
#include <QtGlobal>

namespace host {

// An IPv4 address (host byte order) with a UDP port, as the socket layer passes them around.
struct Ipv4Endpoint
{
    quint32 address = 0;
    quint16 port = 0;

    // Dotted decimal, "10.213.0.2".
    [[nodiscard]] QString addressText() const;

    friend bool operator==(const Ipv4Endpoint &, const Ipv4Endpoint &) = default;
};

// Builds an address from its four bytes, first byte first.
constexpr quint32 ipv4Address(quint8 a, quint8 b, quint8 c, quint8 d)
{
    return quint32(a) << 24 | quint32(b) << 16 | quint32(c) << 8 | quint32(d);
}

} // namespace host
