#include "device/session/qtfileaccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace device;

TEST(QtFileAccess, WholeFileReadsAndSafeReplacement)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtFileAccess files;
    const QString path = dir.filePath(QStringLiteral("preset.sp"));

    ASSERT_TRUE(QCoro::waitFor(files.saveFile(path, QByteArray("first"))).isOk());
    ASSERT_TRUE(QCoro::waitFor(files.saveFile(path, QByteArray("second"))).isOk());
    const Result<QByteArray> read = QCoro::waitFor(files.readFile(path, 1024));
    ASSERT_TRUE(read.isOk());
    EXPECT_EQ(read.value(), QByteArray("second"));
    // No temporary file is left beside the target.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList { QStringLiteral("preset.sp") });

    EXPECT_EQ(QCoro::waitFor(files.readFile(path, 5)).error(), QStringLiteral("Invalid data"));
    EXPECT_FALSE(
        QCoro::waitFor(files.readFile(dir.filePath(QStringLiteral("none.sp")), 1024)).isOk());
    // A save into a folder that does not exist fails and creates nothing.
    EXPECT_FALSE(
        QCoro::waitFor(files.saveFile(dir.filePath(QStringLiteral("no/such.sp")), QByteArray("x")))
            .isOk());
}
