#pragma once

#include "device/result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QString>

namespace device {

// Whole-file reads and writes for the files the user opens and saves (preset files, speaker
// preset files). Each completes when the bytes are read or safely on disk and reports the
// failure as text. Implementations: QtFileAccess here, an in-memory double in the tests.
class FileAccess
{
public:
    virtual ~FileAccess() = default;

    // The file's bytes; fails when it cannot be read or is larger than maxSize ("Invalid data").
    virtual QCoro::Task<Result<QByteArray>> readFile(QString path, qint64 maxSize) = 0;
    // Replaces the file with the bytes; a failed save leaves the previous file as it was.
    virtual QCoro::Task<Result<void>> saveFile(QString path, QByteArray bytes) = 0;
};

} // namespace device
