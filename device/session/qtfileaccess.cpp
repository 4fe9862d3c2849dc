#include "device/session/qtfileaccess.h"

#include "core/localtext.h"
#include "model/presets/filestore.h"

#include <string_view>

namespace device {

std::filesystem::path QtFileAccess::localPath(const QString &name)
{
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    return { core::localBytesOfText(name) };
#endif
}

QString QtFileAccess::nameOf(const QByteArray &localName)
{
    return core::textOfLocalBytes(
        std::string_view(localName.constData(), std::size_t(localName.size())));
}

QCoro::Task<Result<QByteArray>> QtFileAccess::readFile(QString path, qint64 maxSize)
{
    // The size is checked before anything is read, so no file can exhaust memory.
    const auto bytes
        = model::readWholeFile(localPath(path), std::uintmax_t(qMax<qint64>(maxSize, 0)));
    if (!bytes)
        co_return Result<QByteArray>::fail(bytes.error());
    co_return Result<QByteArray>::ok(
        QByteArray(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size())));
}

QCoro::Task<Result<void>> QtFileAccess::saveFile(QString path, QByteArray bytes)
{
    // The program's one safe save, shared with the offline file commands.
    const std::vector<std::uint8_t> data(bytes.cbegin(), bytes.cend());
    const auto saved = model::writeWholeFile(localPath(path), data);
    if (!saved)
        co_return Result<void>::fail(saved.error());
    co_return Result<void>::ok();
}

} // namespace device
