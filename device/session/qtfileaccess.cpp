#include "device/session/qtfileaccess.h"

#include <QFile>
#include <QSaveFile>

namespace device {

QCoro::Task<Result<QByteArray>> QtFileAccess::readFile(QString path, qint64 maxSize)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        co_return Result<QByteArray>::fail(file.errorString());
    // The size is checked before anything is read, so no file can exhaust memory.
    if (file.size() > maxSize)
        co_return Result<QByteArray>::fail(QStringLiteral("Invalid data"));
    QByteArray bytes = file.read(maxSize + 1);
    if (bytes.size() > maxSize)
        co_return Result<QByteArray>::fail(QStringLiteral("Invalid data"));
    if (file.error() != QFileDevice::NoError)
        co_return Result<QByteArray>::fail(file.errorString());
    co_return Result<QByteArray>::ok(std::move(bytes));
}

QCoro::Task<Result<void>> QtFileAccess::saveFile(QString path, QByteArray bytes)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        co_return Result<void>::fail(file.errorString());
    if (file.write(bytes) != bytes.size()) {
        const QString error = file.errorString();
        file.cancelWriting();
        co_return Result<void>::fail(error);
    }
    if (!file.commit())
        co_return Result<void>::fail(file.errorString());
    co_return Result<void>::ok();
}

} // namespace device
