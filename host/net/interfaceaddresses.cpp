/*
 * Lists the machine's IPv4 addresses through one of two implementations chosen at compile time.
 * Both walk a linked list supplied by the system, keep the AF_INET entries and convert them to
 * host byte order. An empty vector means the query worked but found no address, while nullopt
 * means the query itself failed.
 */
#include "host/net/interfaceaddresses.h"

#include <QByteArray>

#ifdef Q_OS_WIN
#include <iphlpapi.h>
#include <winsock2.h>
#include <ws2tcpip.h>
#else
#include <arpa/inet.h>
#include <ifaddrs.h>
#include <netinet/in.h>
#endif

#include <cstring>

namespace host {

#ifdef Q_OS_WIN

std::optional<std::vector<quint32>> systemIpv4Addresses()
{
    // The list may grow between the size query and the call; a few attempts are enough.
    ULONG size = 16 * 1024;
    QByteArray buffer;
    // Starting from the overflow status lets the loop make its first attempt; each overflow
    // updates size, which the next pass uses to enlarge the buffer.
    ULONG status = ERROR_BUFFER_OVERFLOW;
    for (int attempt = 0; attempt < 4 && status == ERROR_BUFFER_OVERFLOW; ++attempt) {
        buffer.resize(qsizetype(size));
        status = GetAdaptersAddresses(AF_INET,
            GAA_FLAG_SKIP_ANYCAST | GAA_FLAG_SKIP_MULTICAST | GAA_FLAG_SKIP_DNS_SERVER, nullptr,
            reinterpret_cast<IP_ADAPTER_ADDRESSES *>(buffer.data()), &size);
    }
    // Having no addresses to report is a valid, empty result, not a failure.
    if (status == ERROR_NO_DATA)
        return std::vector<quint32> {};
    if (status != NO_ERROR)
        return std::nullopt;
    std::vector<quint32> addresses;
    for (auto adapter = reinterpret_cast<const IP_ADAPTER_ADDRESSES *>(buffer.constData()); adapter;
         adapter = adapter->Next) {
        for (auto unicast = adapter->FirstUnicastAddress; unicast; unicast = unicast->Next) {
            const SOCKADDR *address = unicast->Address.lpSockaddr;
            if (!address || address->sa_family != AF_INET)
                continue;
            // Copied into a sockaddr_in rather than read through a cast pointer, which avoids
            // alignment and aliasing trouble.
            sockaddr_in ipv4;
            std::memcpy(&ipv4, address, sizeof ipv4);
            addresses.push_back(ntohl(ipv4.sin_addr.s_addr));
        }
    }
    return addresses;
}

#else

std::optional<std::vector<quint32>> systemIpv4Addresses()
{
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    std::vector<quint32> addresses;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // An interface can be listed without an address, so the null test must come before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET)
            continue;
        sockaddr_in ipv4;
        std::memcpy(&ipv4, entry->ifa_addr, sizeof ipv4);
        addresses.push_back(ntohl(ipv4.sin_addr.s_addr));
    }
    // The system allocated the list; the addresses are already copied out by value.
    freeifaddrs(list);
    return addresses;
}

#endif

} // namespace host
