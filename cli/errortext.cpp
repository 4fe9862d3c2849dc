#include "cli/errortext.h"

#include <QRegularExpression>

#include <cstdio>

namespace cli {

namespace {

QString unquoted(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\\') && i + 1 < text.size())
            ++i;
        out += text.at(i);
    }
    return out;
}

void printMessage(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    QString line = readableError(message);
    const QLatin1String category(context.category ? context.category : "");
    if (!category.isEmpty() && category != QLatin1String("default"))
        line = category + QLatin1String(": ") + line;
    const QByteArray bytes = line.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

QString readableError(const QString &text)
{
    // EAGAIN is what a receive that ran out of time reports; ETIMEDOUT and WSAETIMEDOUT too.
    static const QRegularExpression timedOut(
        QStringLiteral(R"re([A-Za-z][^:()"]*\(os error (11|110|10060)\))re"));
    static const QRegularExpression other(QStringLiteral(R"re(Other\("((?:[^"\\]|\\.)*)"\))re"));
    QString out;
    qsizetype done = 0;
    for (auto it = other.globalMatch(text); it.hasNext();) {
        const auto match = it.next();
        out += text.mid(done, match.capturedStart() - done);
        out += unquoted(match.captured(1));
        done = match.capturedEnd();
    }
    out += text.mid(done);
    // The pattern does not cross a colon, so "read: Resource temporarily unavailable (os error
    // 11)" keeps its "read: " prefix.
    return out.replace(timedOut, QStringLiteral("timed out: the processor did not answer in time"));
}

void installMessageHandler()
{
    qInstallMessageHandler(printMessage);
}

} // namespace cli
