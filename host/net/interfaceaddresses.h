#pragma once

#include <QtGlobal>

#include <optional>
#include <vector>

namespace host {

// Every IPv4 address of the machine's network interfaces (host byte order), in the order the
// system lists them; nothing when the list cannot be obtained. getifaddrs, or the IP Helper's
// GetAdaptersAddresses on Windows.
std::optional<std::vector<quint32>> systemIpv4Addresses();

} // namespace host
