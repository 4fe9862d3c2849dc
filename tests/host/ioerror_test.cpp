/*
 * Pins the text that IoError::render gives: a bare name for the fixed kinds, and Other("...") with
 * the message quoted and escaped for free text.
 */
#include "host/ioerror.h"

#include <gtest/gtest.h>

using host::IoError;

TEST(IoError, Renderings)
{
    const struct
    {
        IoError error;
        const char *rendering;
    } cases[] = {
        { IoError::disconnected(), "Disconnected" },
        { IoError::deviceNotFound(), "DeviceNotFound" },
        { IoError::noSocket(), "NoSocket" },
        { IoError::other(QStringLiteral("Operation timed out")),
            R"(Other("Operation timed out"))" },
        { IoError::other(QString()), R"(Other(""))" },
        { IoError::other(QStringLiteral("say \"hi\"")), R"(Other("say \"hi\""))" },
        { IoError::other(QStringLiteral("C:\\dir")), R"(Other("C:\\dir"))" },
        { IoError::other(QStringLiteral("a\nb\tc\rd")), R"(Other("a\nb\tc\rd"))" },
        { IoError::other(QString(QChar(0)) + QChar(0x1b) + QChar(0x7f)),
            R"(Other("\0\u{1b}\u{7f}"))" },
        { IoError::other(QStringLiteral("Zugriff verweigert – ü")),
            "Other(\"Zugriff verweigert – ü\")" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.error.render().toStdString(), c.rendering);
}
