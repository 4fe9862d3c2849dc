#pragma once

#include "core/result.h"
#include "host/net/netsettings.h"
#include "host/net/socketerror.h"

#include <QByteArray>

#include <vector>

namespace host {

// Sixteen bytes: eight 0x00, then eight 0xFF.
QByteArray discoveryProbe();

// Whether discovery probes from this interface address: loopback (127/8) and link-local
// (169.254/16) addresses are skipped.
bool isDiscoveryAddress(quint32 address);

// Finds the processor by multicast: one probe and one wait of a second on each usable
// interface address in turn; the first datagram that comes back, from whoever, is the answer
// and its sender the result. Fails with "other error" when the addresses cannot be listed and
// with "No response on any interface after attempt" when nobody answers. Blocks the calling
// thread for up to a second per address.
core::Result<Ipv4Endpoint, SocketError> discoverProcessor(const NetSettings &settings);

// Finds every processor that answers the multicast probe (a venue's fleet): one probe on each
// usable interface address, then every datagram that comes back within that address's second,
// each sender once, in the order they answered. Every address is tried. An empty list when
// nobody answers; "other error" when the addresses cannot be listed. Blocks the calling thread
// for about a second per address.
core::Result<std::vector<Ipv4Endpoint>, SocketError> discoverProcessors(
    const NetSettings &settings);

} // namespace host
