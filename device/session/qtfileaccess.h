#pragma once

#include "device/session/fileaccess.h"

#include <filesystem>

namespace device {

// FileAccess on the local file system through model's readWholeFile and writeWholeFile (a save
// is written beside the target, synced and renamed over it). Any thread; the work is done in
// the call.
class QtFileAccess : public FileAccess
{
public:
    QCoro::Task<Result<QByteArray>> readFile(QString path, qint64 maxSize) override;
    QCoro::Task<Result<void>> saveFile(QString path, QByteArray bytes) override;

    // A file name as the system spells it, and back. Names that are not UTF-8 keep each byte
    // that is not part of a UTF-8 sequence as one code unit U+DC80 … U+DCFF, so such a file
    // opens and saves under its own name (Qt alone would turn those bytes into U+FFFD).
    [[nodiscard]] static std::filesystem::path localPath(const QString &name);
    [[nodiscard]] static QString nameOf(const QByteArray &localName);
};

} // namespace device
