#include "cli/boundedinput.h"

#include <QFile>

#include <algorithm>
#include <iostream>

namespace cli {

namespace {

QString tooLarge(qint64 limit)
{
    return QStringLiteral("larger than %1 MiB: refused unread").arg(limit / (qint64(1024) * 1024));
}

} // namespace

core::Result<QByteArray> readBoundedInput(const QString &file, qint64 limit)
{
    constexpr qint64 kPiece = qint64(64) * 1024;
    QByteArray bytes;
    if (file == QLatin1String("-")) {
        // Through std::cin, so that whatever the process (or a test) put behind it is read.
        while (bytes.size() <= limit && std::cin) {
            const qint64 want = std::min(kPiece, limit + 1 - qint64(bytes.size()));
            const qsizetype had = bytes.size();
            bytes.resize(had + qsizetype(want));
            std::cin.read(bytes.data() + had, std::streamsize(want));
            bytes.resize(had + qsizetype(std::cin.gcount()));
        }
        if (std::cin.bad())
            return core::Error { QStringLiteral("cannot read standard input") };
        std::cin.clear();
    } else {
        QFile input(file);
        if (!input.open(QIODevice::ReadOnly))
            return core::Error { input.errorString() };
        // A regular file says its size; a device or a pipe is read in pieces until it ends or
        // passes the limit.
        if (!input.isSequential() && input.size() > limit)
            return core::Error { tooLarge(limit) };
        while (bytes.size() <= limit) {
            const QByteArray piece = input.read(std::min(kPiece, limit + 1 - qint64(bytes.size())));
            if (piece.isEmpty()) {
                if (input.error() != QFileDevice::NoError)
                    return core::Error { input.errorString() };
                break;
            }
            bytes += piece;
        }
    }
    if (bytes.size() > limit)
        return core::Error { tooLarge(limit) };
    return bytes;
}

} // namespace cli
