#pragma once

#include "device/session/fileaccess.h"

namespace device {

// FileAccess on the local file system: reads through QFile, saves through model's
// writeWholeFile (written beside the target, synced, renamed over it). Any thread; the work is
// done in the call.
class QtFileAccess : public FileAccess
{
public:
    QCoro::Task<Result<QByteArray>> readFile(QString path, qint64 maxSize) override;
    QCoro::Task<Result<void>> saveFile(QString path, QByteArray bytes) override;
};

} // namespace device
