// Multicast discovery: address filtering and failures anywhere, the real exchange between
// network namespaces joined by veth pairs (root only).
#include "host/bridge/commandtable.h"
#include "host/net/netdiscovery.h"
#include "host/net/nettransport.h"
#include "tests/support/logcapture.h"
#include "tests/support/netnamespaces.h"

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <future>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace host;

namespace {

// Goes through the command table by name instead of calling the discovery directly, so the
// registration and the form of the reply are tested as well.
HostReply ioList(NetSettings settings)
{
    CommandTable table;
    addNetCommands(table, {}, std::move(settings));
    return table.dispatch(QStringLiteral("net_io_list"), Json::object());
}

// Replaces the system's address list with a fixed one. An empty optional stands for a list that
// could not be obtained, which is different from a list without entries.
NetSettings withAddresses(std::optional<std::vector<quint32>> addresses)
{
    NetSettings settings;
    settings.listAddresses = [addresses] { return addresses; };
    return settings;
}

} // namespace

TEST(NetDiscovery, SkipsLoopbackAndLinkLocalAddressesOnly)
{
    struct Case
    {
        quint32 address;
        bool probed;
    };
    for (const Case &c : { Case { ipv4Address(127, 0, 0, 1), false },
             Case { ipv4Address(127, 255, 255, 254), false },
             Case { ipv4Address(169, 254, 0, 1), false },
             Case { ipv4Address(169, 254, 255, 255), false },
             Case { ipv4Address(126, 255, 255, 255), true },
             Case { ipv4Address(128, 0, 0, 1), true }, Case { ipv4Address(169, 253, 0, 1), true },
             Case { ipv4Address(169, 255, 0, 1), true },
             Case { ipv4Address(10, 213, 0, 1), true } }) {
        EXPECT_EQ(isDiscoveryAddress(c.address), c.probed)
            << Ipv4Endpoint { c.address, 0 }.addressText().toStdString();
    }
}

TEST(NetDiscovery, FailsWithFixedTextsWhenNothingCanBeTried)
{
    LogCapture log("app.io.net");
    EXPECT_EQ(ioList(withAddresses(std::nullopt)), HostReply::fail(QStringLiteral("other error")));
    // Only loopback and link-local addresses: nothing is sent and nobody is waited for.
    EXPECT_EQ(ioList(withAddresses(
                  std::vector { ipv4Address(127, 0, 0, 1), ipv4Address(169, 254, 10, 20) })),
        HostReply::fail(QStringLiteral("No response on any interface after attempt")));
    // No addresses at all give the same answer as none that can be used; only a failed listing
    // gives "other error".
    EXPECT_EQ(ioList(withAddresses(std::vector<quint32> {})),
        HostReply::fail(QStringLiteral("No response on any interface after attempt")));
    // An interface that was probed in vain leaves a timeout line in this log, so an empty log
    // shows that no probe was waited for.
    EXPECT_TRUE(log.lines().empty());
}

namespace {

constexpr quint32 kGroup = NetSettings::kDiscoveryGroup;
constexpr quint16 kPort = NetSettings::kDiscoveryPort;

// Stands in for the processor in its own namespace: listens on the discovery port as a member
// of the group on its interface, records every datagram, and when told to, answers the first
// one from a socket of its own so that the answer's port differs from the group port. Gives up
// after five seconds or sixteen datagrams.
class Listener
{
public:
    struct Seen
    {
        QByteArray bytes;
        std::string sender;
    };

    // Returns once the thread has reported, so that a probe sent afterwards finds the group
    // already joined. If there is no report within five seconds, the test is marked as failed but
    // goes on.
    Listener(std::string ns, quint32 interfaceAddress, std::optional<QByteArray> answer)
        : m_answer(std::move(answer))
    {
        // Shared: a thread that starts too late must still find its promise.
        const auto ready = std::make_shared<std::promise<void>>();
        auto isReady = ready->get_future();
        m_thread = NetNamespaces::startIn(
            ns, [this, interfaceAddress, ready] { listen(interfaceAddress, *ready); });
        if (isReady.wait_for(std::chrono::seconds(5)) != std::future_status::ready)
            ADD_FAILURE() << "listener in " << ns << " did not start";
    }

    ~Listener() { stop(); }

    // Ends listening; afterwards seen() and answerPort() are final.
    void stop()
    {
        // The thread notices the flag at its next receive timeout, within about 100 ms. Calling
        // this again does no harm, as the destructor does after a test has stopped the listener,
        // because a joined thread is no longer joinable.
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }

    // The thread fills this list without a lock, so read it only after stop() has joined the
    // thread.
    const std::vector<Seen> &seen() const { return m_seen; }
    quint16 answerPort() const { return m_answerPort; }

private:
    void listen(quint32 interfaceAddress, std::promise<void> &ready)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in any {};
        any.sin_family = AF_INET;
        // The address is left at zero, which binds to all local addresses; datagrams sent to a
        // multicast group would not reach a socket bound to the interface's own address.
        any.sin_port = htons(kPort);
        ip_mreq membership {};
        membership.imr_multiaddr.s_addr = htonl(kGroup);
        membership.imr_interface.s_addr = htonl(interfaceAddress);
        // Lets recvfrom return after 100 ms without data, so that the loop can look at the stop
        // flag and the deadline.
        timeval tick { 0, 100 * 1000 };
        const bool set = fd >= 0 && bind(fd, reinterpret_cast<sockaddr *>(&any), sizeof any) == 0
            && setsockopt(fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &membership, sizeof membership) == 0
            && setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tick, sizeof tick) == 0;
        // Reported even when the set-up failed. Otherwise the constructor would wait its full five
        // seconds and hide the real cause behind a second failure.
        ready.set_value();
        if (!set) {
            ADD_FAILURE() << "listener set-up failed: " << strerror(errno);
            if (fd >= 0)
                ::close(fd);
            return;
        }
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!m_stop && m_seen.size() < 16 && std::chrono::steady_clock::now() < deadline) {
            char buffer[2048];
            sockaddr_in from {};
            socklen_t fromLength = sizeof from;
            const auto n = recvfrom(
                fd, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &fromLength);
            // A timeout and a true error are handled alike: try again until told to stop or the
            // deadline passes.
            if (n < 0)
                continue;
            // inet_ntoa returns a buffer that its next call overwrites; storing it as a
            // std::string copies the text at once.
            m_seen.push_back({ QByteArray(buffer, qsizetype(n)), inet_ntoa(from.sin_addr) });
            // The datagram has just been added, so a size of 1 means it is the first. Later ones
            // are recorded but get no answer.
            if (m_answer && m_seen.size() == 1)
                answer(interfaceAddress, from);
        }
        ::close(fd);
    }

    void answer(quint32 interfaceAddress, const sockaddr_in &to)
    {
        const int fd = socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in local {};
        local.sin_family = AF_INET;
        // The port stays 0, so the system picks a free one, and getsockname then tells which.
        // Binding to the interface's address fixes the sender that the other side sees.
        local.sin_addr.s_addr = htonl(interfaceAddress);
        socklen_t length = sizeof local;
        if (fd < 0 || bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0
            || getsockname(fd, reinterpret_cast<sockaddr *>(&local), &length) != 0
            || sendto(fd, m_answer->constData(), size_t(m_answer->size()), 0,
                   reinterpret_cast<const sockaddr *>(&to), sizeof to)
                < 0) {
            ADD_FAILURE() << "answer failed: " << strerror(errno);
        }
        // Kept for the test, which expects this port in the reply in place of the discovery port.
        m_answerPort = ntohs(local.sin_port);
        if (fd >= 0)
            ::close(fd);
    }

    // Without a value, the listener stays silent. An empty byte array is an answer all the same:
    // it goes out as a datagram of zero bytes.
    std::optional<QByteArray> m_answer;
    // Atomic because the test's thread sets it while the listener's thread reads it.
    std::atomic<bool> m_stop { false };
    std::vector<Seen> m_seen;
    quint16 m_answerPort = 0;
    std::thread m_thread;
};

// The machine under test in namespace "h" with two interfaces in the system's order:
// 10.213.0.1 towards a silent neighbour in "q" (10.213.0.2), 10.213.0.5 towards the
// processor's namespace "d" (10.213.0.6).
class DiscoveryBetweenNamespaces : public ::testing::Test
{
protected:
    // The same addresses as in the connect calls of SetUp; change both together. Each /30 network
    // holds just two hosts, .1 and .2 on one link, .5 and .6 on the other, so each neighbour is
    // reached through one interface only.
    static constexpr quint32 kFirst = ipv4Address(10, 213, 0, 1);
    static constexpr quint32 kQuiet = ipv4Address(10, 213, 0, 2);
    static constexpr quint32 kSecond = ipv4Address(10, 213, 0, 5);
    static constexpr quint32 kDevice = ipv4Address(10, 213, 0, 6);

    void SetUp() override
    {
        if (const auto reason = NetNamespaces::unavailableReason())
            GTEST_SKIP() << "skipped: " << *reason;
        // Created only after the check above, so a skipped test sets up no namespaces.
        m_namespaces.emplace();
        host = m_namespaces->add("h");
        quiet = m_namespaces->add("q");
        device = m_namespaces->add("d");
        ASSERT_FALSE(host.empty() || quiet.empty() || device.empty());
        ASSERT_TRUE(
            m_namespaces->connect(host, "eq0", "10.213.0.1/30", quiet, "eq0", "10.213.0.2/30"));
        ASSERT_TRUE(
            m_namespaces->connect(host, "eq1", "10.213.0.5/30", device, "eq0", "10.213.0.6/30"));
    }

    // Runs net_io_list inside the machine's namespace with the program's own settings.
    HostReply ioListInHost()
    {
        HostReply reply;
        // The thread writes into a local variable by reference; joining it before the return makes
        // the result complete and the reference valid throughout.
        NetNamespaces::startIn(host, [&reply] { reply = ioList({}); }).join();
        return reply;
    }

    std::string host, quiet, device;

private:
    std::optional<NetNamespaces> m_namespaces;
};

} // namespace

TEST_F(DiscoveryBetweenNamespaces, SecondInterfaceAnswersAfterTheFirstTimesOut)
{
    // The second round answers with an empty datagram, which must count as an answer just like the
    // two bytes of the first.
    for (const QByteArray &answer : { QByteArray("\xab\x01", 2), QByteArray() }) {
        // Both listeners exist before the command runs, since a datagram sent to a group nobody
        // has joined is lost.
        Listener silent(quiet, kQuiet, std::nullopt);
        Listener processor(device, kDevice, answer);
        LogCapture log("app.io.net");
        testing::internal::CaptureStdout();
        const HostReply reply = ioListInHost();
        const std::string out = testing::internal::GetCapturedStdout();
        // Both must be stopped before their records and the answer's port are read below.
        silent.stop();
        processor.stop();

        ASSERT_TRUE(reply.isOk()) << reply.error().toStdString();
        // The address and the port are those the answer came from, not those the probe was sent
        // to.
        EXPECT_EQ(reply.value().dump(),
            Json({ { "addr", "10.213.0.6" }, { "port", processor.answerPort() } }).dump());
        EXPECT_NE(processor.answerPort(), kPort);
        EXPECT_EQ(out,
            answer.isEmpty() ? "received on 10.213.0.5: []\n"
                             : "received on 10.213.0.5: [AB, 01]\n");
        EXPECT_EQ(log.lines(),
            (std::vector<LogCapture::Line> { { QtDebugMsg, "Timeout on interface 10.213.0.1" } }));
        // Exactly one probe went out of each interface, from that interface's address.
        const QByteArray probe = QByteArray(8, '\0') + QByteArray(8, '\xff');
        ASSERT_EQ(silent.seen().size(), 1u);
        EXPECT_EQ(silent.seen()[0].bytes, probe);
        // The sender shows which interface a probe left by: both go to the same group, so sending
        // through the default one twice would show here.
        EXPECT_EQ(silent.seen()[0].sender, "10.213.0.1");
        ASSERT_EQ(processor.seen().size(), 1u);
        EXPECT_EQ(processor.seen()[0].bytes, probe);
        EXPECT_EQ(processor.seen()[0].sender, "10.213.0.5");
    }
}

// Both neighbours receive the probe and keep quiet, so the command has to wait out each interface
// and then fail as a whole.
TEST_F(DiscoveryBetweenNamespaces, NobodyAnsweringTriesEveryInterfaceOnce)
{
    Listener first(quiet, kQuiet, std::nullopt);
    Listener second(device, kDevice, std::nullopt);
    LogCapture log("app.io.net");
    testing::internal::CaptureStdout();
    const HostReply reply = ioListInHost();
    // The "received on" line is printed for an answer only, so nothing may appear here.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    first.stop();
    second.stop();

    EXPECT_EQ(reply, HostReply::fail(QStringLiteral("No response on any interface after attempt")));
    // One timeout for each interface, in the order they were tried.
    EXPECT_EQ(log.lines(),
        (std::vector<LogCapture::Line> { { QtDebugMsg, "Timeout on interface 10.213.0.1" },
            { QtDebugMsg, "Timeout on interface 10.213.0.5" } }));
    // A single datagram at each listener shows that a timeout moves on to the next interface
    // without a second attempt.
    EXPECT_EQ(first.seen().size(), 1u);
    EXPECT_EQ(second.seen().size(), 1u);
}
