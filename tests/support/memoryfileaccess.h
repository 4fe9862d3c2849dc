/*
 * Stands in for the disk with a path-to-bytes map that a test can fill beforehand and inspect
 * afterwards; both operations finish without suspending.
 */
#pragma once

#include "device/session/fileaccess.h"

#include <QHash>

namespace sessiontest {

// Files held in memory; a path listed in failingSaves refuses to be written.
class MemoryFileAccess : public device::FileAccess
{
public:
    QHash<QString, QByteArray> files;
    QStringList failingSaves;

    QCoro::Task<device::Result<QByteArray>> readFile(QString path, qint64 maxSize) override
    {
        const auto it = files.constFind(path);
        if (it == files.constEnd())
            co_return device::Result<QByteArray>::fail(QStringLiteral("No such file or directory"));
        // The limit is inclusive: with maxSize 10, a 10-byte file is read and an 11-byte one
        // fails.
        if (it->size() > maxSize)
            co_return device::Result<QByteArray>::fail(QStringLiteral("Invalid data"));
        co_return device::Result<QByteArray>::ok(*it);
    }

    QCoro::Task<device::Result<void>> saveFile(QString path, QByteArray bytes) override
    {
        // Checked before the insert, so a refused save keeps the earlier contents.
        if (failingSaves.contains(path))
            co_return device::Result<void>::fail(QStringLiteral("Permission denied"));
        files.insert(path, bytes);
        co_return device::Result<void>::ok();
    }
};

} // namespace sessiontest
