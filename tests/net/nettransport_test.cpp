// The net_* host commands against a UDP peer on 127.0.0.1.
#include "host/bridge/commandtable.h"
#include "host/bridge/hostcommands.h"
#include "host/net/nettransport.h"

#include <QHostAddress>
#include <QUdpSocket>

#include <gtest/gtest.h>

using namespace host;

namespace {

// A peer on the loopback address that the transport talks to.
class Peer
{
public:
    // Port 0 lets the system pick a free port, so tests do not compete for a fixed one; port()
    // reports the choice.
    Peer() { EXPECT_TRUE(m_socket.bind(QHostAddress::LocalHost, 0)); }

    quint16 port() const { return m_socket.localPort(); }

    // The next datagram within a second, remembering its sender for answer().
    QByteArray receive()
    {
        // A datagram already queued is taken at once, otherwise the call waits up to 1000 ms. The
        // text returned on a time-out keeps silence distinct from an empty datagram, which comes
        // back as an empty array.
        if (!m_socket.hasPendingDatagrams() && !m_socket.waitForReadyRead(1000))
            return QByteArray("nothing arrived");
        // Sized to the waiting datagram, so nothing is cut; an empty datagram gives size 0.
        QByteArray bytes(qsizetype(m_socket.pendingDatagramSize()), '\0');
        m_socket.readDatagram(bytes.data(), bytes.size(), &m_sender, &m_senderPort);
        return bytes;
    }

    quint16 senderPort() const { return m_senderPort; }

    // Needs an earlier receive(), which is where the address and port of the other end come from.
    void answer(const QByteArray &bytes)
    {
        // writeDatagram returns the number of bytes sent, or -1 on failure, so an empty answer
        // passes with 0.
        EXPECT_EQ(m_socket.writeDatagram(bytes, m_sender, m_senderPort), bytes.size());
    }

private:
    QUdpSocket m_socket;
    QHostAddress m_sender;
    quint16 m_senderPort = 0;
};

// A port on 127.0.0.1 that nobody listens on (it was free a moment ago).
quint16 closedPort()
{
    // The socket is destroyed on return, which frees the port again.
    QUdpSocket socket;
    socket.bind(QHostAddress::LocalHost, 0);
    return socket.localPort();
}

// Whether the port is taken on 127.0.0.1: a socket of the transport still holds it.
bool portInUse(quint16 port)
{
    // DontShareAddress makes the bind exclusive, so it fails while another socket holds the port.
    // The probe gives the port back when it goes out of scope.
    QUdpSocket socket;
    return !socket.bind(QHostAddress::LocalHost, port, QAbstractSocket::DontShareAddress);
}

// Gives each test a fresh command table and one journal that takes both raised events and replies,
// so their relative order can be checked.
class NetCommands : public ::testing::Test
{
protected:
    NetCommands()
    {
        addNetCommands(m_table,
            [this](const QString &name) { journal.push_back("event " + name.toStdString()); });
    }

    // Runs one command and notes its reply after any event it raised.
    HostReply run(const char *name, Json args = Json::object())
    {
        const HostReply reply = m_table.dispatch(QString::fromLatin1(name), args);
        // A success is noted as its JSON, for example "reply null", and a failure as its error
        // text, for example "reply NoSocket".
        journal.push_back(
            "reply " + (reply.isOk() ? reply.value().dump() : reply.error().toStdString()));
        return reply;
    }

    HostReply open(quint16 port, const char *addr = "127.0.0.1")
    {
        return run("net_new", { { "addr", addr }, { "port", port } });
    }

    // Declared before m_table and so destroyed after it: the callback held by the table writes
    // here.
    std::vector<std::string> journal;

private:
    CommandTable m_table;
};

Json bytesJson(std::initializer_list<int> bytes)
{
    // Starting from an explicit array makes an empty list come out as [] and not as null.
    Json array = Json::array();
    for (const int byte : bytes)
        array.push_back(byte);
    return array;
}

} // namespace

TEST_F(NetCommands, WithoutSocketReadAndWriteFailAndCloseStillSucceeds)
{
    Peer peer;
    testing::internal::CaptureStdout();
    EXPECT_EQ(run("net_read", { { "timeout", 200 } }), HostReply::fail(QStringLiteral("NoSocket")));
    EXPECT_EQ(run("net_write", { { "data", bytesJson({ 1 }) } }),
        HostReply::fail(QStringLiteral("NoSocket")));
    EXPECT_EQ(run("net_close"), HostReply::ok(nullptr));
    EXPECT_EQ(open(peer.port()), HostReply::ok(true));
    EXPECT_EQ(run("net_close"), HostReply::ok(nullptr));
    EXPECT_EQ(run("net_write", { { "data", bytesJson({ 1 }) } }),
        HostReply::fail(QStringLiteral("NoSocket")));
    EXPECT_EQ(run("net_read", { { "timeout", 200 } }), HostReply::fail(QStringLiteral("NoSocket")));
    // The capture covers the whole sequence, so it also shows that opening and the NoSocket
    // failures print nothing, while a close prints its line with or without a socket.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "net close\nnet close\n");
}

TEST_F(NetCommands, CarriesOneDatagramEachWayWithTheConnectedPeer)
{
    Peer peer;
    ASSERT_EQ(open(peer.port()), HostReply::ok(true));
    EXPECT_EQ(
        run("net_write", { { "data", bytesJson({ 254, 9, 0, 255 }) } }), HostReply::ok(nullptr));
    // The length is given because the data contains a zero byte; read as a C string it would end
    // after two bytes.
    EXPECT_EQ(peer.receive(), QByteArray("\xfe\x09\x00\xff", 4));
    // An empty array still sends a datagram of length zero, which the peer must really receive.
    EXPECT_EQ(run("net_write", { { "data", Json::array() } }), HostReply::ok(nullptr));
    EXPECT_EQ(peer.receive(), QByteArray());

    peer.answer(QByteArray("\x01\x02\x03", 3));
    EXPECT_EQ(run("net_read", { { "timeout", 1000 } }), HostReply::ok(bytesJson({ 1, 2, 3 })));
    peer.answer(QByteArray());
    // An empty datagram is a successful read of [], not a time-out.
    EXPECT_EQ(run("net_read", { { "timeout", 1000 } }), HostReply::ok(Json::array()));

    // A datagram longer than the read buffer arrives cut to its 1050 bytes.
    QByteArray longFrame(1100, '\0');
    // The values run from 0 to 250 and repeat, so shifted or reordered data would not match. The
    // last byte kept, at index 1049, is 45.
    for (qsizetype i = 0; i < longFrame.size(); ++i)
        longFrame[i] = char(i % 251);
    peer.answer(longFrame);
    const HostReply cut = run("net_read", { { "timeout", 1000 } });
    ASSERT_TRUE(cut.isOk()) << cut.error().toStdString();
    EXPECT_EQ(cut.value(), bytesToJson(longFrame.left(1050)));
}

TEST_F(NetCommands, ReadTimeOutIsAnOtherErrorAndTheSocketStaysUsable)
{
    Peer peer;
    ASSERT_EQ(open(peer.port()), HostReply::ok(true));
    testing::internal::CaptureStdout();
    // Error 11 is what Linux reports when a receive runs out of time. It is passed on as text
    // inside Other("…"), unlike the bare NoSocket.
    EXPECT_EQ(run("net_read", { { "timeout", 200 } }),
        HostReply::fail(
            QStringLiteral("Other(\"Resource temporarily unavailable (os error 11)\")")));
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "recv error: timeout is 200 Resource temporarily unavailable (os error 11)\n");

    EXPECT_EQ(run("net_write", { { "data", bytesJson({ 7 }) } }), HostReply::ok(nullptr));
    // Also teaches the peer the transport's address, which the answer below needs.
    EXPECT_EQ(peer.receive(), QByteArray("\x07", 1));
    peer.answer(QByteArray("\x08", 1));
    EXPECT_EQ(run("net_read", { { "timeout", 200 } }), HostReply::ok(bytesJson({ 8 })));
    // A time-out does not count as a lost connection, so the journal may hold replies only.
    EXPECT_TRUE(std::none_of(journal.begin(), journal.end(),
        [](const std::string &e) { return e.starts_with("event"); }));
}

TEST_F(NetCommands, ReadWithoutPositiveTimeoutIsRefusedWithoutWaiting)
{
    Peer peer;
    ASSERT_EQ(open(peer.port()), HostReply::ok(true));
    ASSERT_EQ(run("net_write", { { "data", bytesJson({ 1 }) } }), HostReply::ok(nullptr));
    peer.receive();
    // Queued before the refused reads, so a read that went ahead despite its bad timeout would
    // consume it and fail the last check.
    peer.answer(QByteArray("\x05", 1));
    for (const int timeout : { 0, -1, std::numeric_limits<qint32>::min() }) {
        testing::internal::CaptureStdout();
        const HostReply reply = run("net_read", { { "timeout", timeout } });
        // A refused timeout prints nothing, whereas a failed receive prints a "recv error" line.
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
        EXPECT_EQ(reply.error(),
            QStringLiteral("Other(\"invalid timeout %1 ms: must be at least 1 ms\")").arg(timeout));
    }
    // Far beyond any exchange: the host thread, and every command queued behind it, would wait.
    for (const int timeout : { 60001, std::numeric_limits<qint32>::max() }) {
        // 60001 is the first value over the limit; 60000 itself is still within it.
        EXPECT_EQ(run("net_read", { { "timeout", timeout } }).error(),
            QStringLiteral("Other(\"invalid timeout %1 ms: must be at most 60000 ms\")")
                .arg(timeout));
    }
    // The refusals left the socket open and the waiting answer unread.
    EXPECT_EQ(run("net_read", { { "timeout", 1000 } }), HostReply::ok(bytesJson({ 5 })));
}

TEST_F(NetCommands, SecondNewClosesTheFirstSocketAndAFailedOneLeavesNone)
{
    Peer first;
    Peer second;
    ASSERT_EQ(open(first.port()), HostReply::ok(true));
    ASSERT_EQ(run("net_write", { { "data", bytesJson({ 1 }) } }), HostReply::ok(nullptr));
    first.receive();
    // The sender port the peer saw is the transport's own local port, the only handle the test has
    // on that socket.
    const quint16 firstLocalPort = first.senderPort();
    // Shows that the probe does detect an open socket, which gives the later EXPECT_FALSE its
    // meaning.
    ASSERT_TRUE(portInUse(firstLocalPort));

    ASSERT_EQ(open(second.port(), "localhost"), HostReply::ok(true));
    EXPECT_FALSE(portInUse(firstLocalPort));
    ASSERT_EQ(run("net_write", { { "data", bytesJson({ 2 }) } }), HostReply::ok(nullptr));
    EXPECT_EQ(second.receive(), QByteArray("\x02", 1));
    const quint16 secondLocalPort = second.senderPort();

    // An IPv6 literal has no IPv4 address, and the resolver says so without asking anyone.
    EXPECT_EQ(open(second.port(), "::1"),
        HostReply::fail(QStringLiteral("could not resolve to any addresses")));
    // The failed open has still closed the previous socket, so the write below finds none rather
    // than reaching the old peer.
    EXPECT_FALSE(portInUse(secondLocalPort));
    EXPECT_EQ(run("net_write", { { "data", bytesJson({ 3 }) } }),
        HostReply::fail(QStringLiteral("NoSocket")));
    EXPECT_EQ(open(second.port(), ""),
        HostReply::fail(QStringLiteral("could not resolve to any addresses")));
}

TEST_F(NetCommands, RefusedPeerMeansDisconnectedWithTheEventBeforeTheReply)
{
    // Connecting a UDP socket sends nothing, so opening towards a closed port succeeds.
    ASSERT_EQ(open(closedPort()), HostReply::ok(true));
    // The first datagram goes out; the port-unreachable answer fails the next call.
    ASSERT_EQ(run("net_write", { { "data", bytesJson({ 1 }) } }), HostReply::ok(nullptr));
    testing::internal::CaptureStdout();
    (void)run("net_read", { { "timeout", 1000 } });
    // Error 111 is Linux's refused connection. It ends the read with a different message from the
    // time-out's error 11.
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "recv error: timeout is 1000 Connection refused (os error 111)\n");

    // The socket survives the disconnected reply: this write goes out, and its own refusal is met
    // by the write after it.
    ASSERT_EQ(run("net_write", { { "data", bytesJson({ 2 }) } }), HostReply::ok(nullptr));
    (void)run("net_write", { { "data", bytesJson({ 3 }) } });
    // Open and first write succeed, the read raises the event and then replies, and the next two
    // writes repeat that pattern: seven entries in all.
    EXPECT_EQ(journal,
        (std::vector<std::string> { "reply true", "reply null", "event disconnected",
            "reply Disconnected", "reply null", "event disconnected", "reply Disconnected" }));
}

TEST(ProgramCommands, OfferTheNetworkCommandsOverTheBridge)
{
    HostBridge bridge(programCommands({}));
    testing::internal::CaptureStdout();
    // bridge.call is a coroutine, so waitFor blocks here until its reply is ready.
    EXPECT_EQ(QCoro::waitFor(bridge.call(QStringLiteral("net_read"), { { "timeout", 200 } })),
        HostReply::fail(QStringLiteral("NoSocket")));
    EXPECT_EQ(QCoro::waitFor(bridge.call(QStringLiteral("net_close"))), HostReply::ok(nullptr));
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "net close\n");
}
