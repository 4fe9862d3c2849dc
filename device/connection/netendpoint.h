#pragma once

#include <QString>

#include <optional>

namespace device {

// A processor's network address as the user writes it: ADDR:PORT, with a non-empty address
// and a port from 1 to 65535. The tool and the program read it the same way.
struct NetEndpoint
{
    QString address;
    quint16 port = 0;

    // Nothing when the text is not ADDR:PORT.
    [[nodiscard]] static std::optional<NetEndpoint> parse(const QString &text);
};

} // namespace device
