#pragma once

#include "host/bridge/consoleout.h"
#include "host/net/interfaceaddresses.h"
#include "host/net/ipv4endpoint.h"

#include <functional>

namespace host {

// Where the network transport looks for the processor. The program always uses the defaults;
// tests replace the group and the address list to run discovery in a sandbox.
struct NetSettings
{
    static constexpr quint32 kDiscoveryGroup = ipv4Address(234, 13, 15, 57);
    static constexpr quint16 kDiscoveryPort = 35503;

    Ipv4Endpoint discoveryGroup { kDiscoveryGroup, kDiscoveryPort };
    std::function<std::optional<std::vector<quint32>>()> listAddresses = systemIpv4Addresses;
    ConsoleSink console = standardOutput();
};

} // namespace host
