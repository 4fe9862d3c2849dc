/*
 * Checks through one table how errno values are sorted into kinds, which of them count as a lost
 * peer, and how they are worded. Errors described by text alone are checked separately, since they
 * have no code to append. The expected numbers and wording are those of Linux.
 */
#include "host/net/socketerror.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace host;

TEST(SocketError, SortsSystemCodesAndWritesTheirTextWithTheCode)
{
    struct Case
    {
        int code;
        SocketError::Kind kind;
        bool disconnected;
        const char *text;
    };
    using Kind = SocketError::Kind;
    for (const Case &c : {
             // Refused, reset and aborted mean disconnected. A timeout does not, and neither does
             // an unreachable network or an oversized message, which both stay Other.
             Case { ECONNREFUSED, Kind::Refused, true, "Connection refused (os error 111)" },
             Case { ECONNRESET, Kind::Reset, true, "Connection reset by peer (os error 104)" },
             Case { ECONNABORTED, Kind::Aborted, true,
                 "Software caused connection abort (os error 103)" },
             Case {
                 EAGAIN, Kind::TimedOut, false, "Resource temporarily unavailable (os error 11)" },
             Case { ENETUNREACH, Kind::Other, false, "Network is unreachable (os error 101)" },
             Case { EMSGSIZE, Kind::Other, false, "Message too long (os error 90)" },
         }) {
        const SocketError error = SocketError::fromSystem(c.code);
        EXPECT_EQ(error.kind(), c.kind) << c.text;
        EXPECT_EQ(error.meansDisconnected(), c.disconnected) << c.text;
        EXPECT_EQ(error.text().toStdString(), c.text);
    }
    // Failures without a system code keep their description as it is.
    EXPECT_EQ(SocketError::described(QStringLiteral("other error")).text(),
        QStringLiteral("other error"));
}
