#include "device/session/qtfileaccess.h"

#include "model/filestore.h"

#include <QFile>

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
    // The program's one safe save, shared with the offline file commands.
    const std::vector<std::uint8_t> data(bytes.cbegin(), bytes.cend());
#ifdef _WIN32
    const std::filesystem::path target(path.toStdWString());
#else
    const std::filesystem::path target(QFile::encodeName(path).toStdString());
#endif
    const auto saved = model::writeWholeFile(target, data);
    if (!saved)
        co_return Result<void>::fail(QString::fromLocal8Bit(saved.error()));
    co_return Result<void>::ok();
}

} // namespace device
