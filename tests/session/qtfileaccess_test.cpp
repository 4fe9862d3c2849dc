#include "device/session/qtfileaccess.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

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

TEST(QtFileAccess, SaveThatCannotBeWrittenWholeFailsAndKeepsTheOldFile)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("preset.sp"));
    QtFileAccess files;
    ASSERT_TRUE(QCoro::waitFor(files.saveFile(path, QByteArray("the old preset"))).isOk());

    // A child process whose files may not grow past 4 KiB stands in for a full disk. The preset
    // is smaller than a write buffer, so the error only shows when the buffer is written out.
    const pid_t child = ::fork();
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit { 4096, 4096 };
        ::setrlimit(RLIMIT_FSIZE, &limit);
        const auto saved = QCoro::waitFor(files.saveFile(path, QByteArray(12 * 1024, 'x')));
        ::_exit(saved.isOk() ? 1 : 0);
    }
    int status = -1;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save reported success";
    EXPECT_EQ(QCoro::waitFor(files.readFile(path, 1024)).value(), QByteArray("the old preset"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
        QStringList { QStringLiteral("preset.sp") });
}

TEST(QtFileAccess, NamesThatAreNotUtf8OpenAndSaveUnderTheirOwnNames)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QtFileAccess files;
    const QByteArray folder = QFile::encodeName(dir.path()) + '/';
    // Latin-1, stray bytes, an encoded surrogate, a cut sequence, and plain UTF-8 for contrast.
    for (const QByteArray &name :
        { QByteArray("\xe9t\xe9.sp"), QByteArray("a\xff\xfe.sp"), QByteArray("\xed\xa0\x80.sp"),
            QByteArray("\xe2\x82.sp"), QByteArray("caf\xc3\xa9.sp") }) {
        SCOPED_TRACE(name.toHex().toStdString());
        const QByteArray full = folder + name;
        const QString path = QtFileAccess::nameOf(full);
        EXPECT_EQ(QtFileAccess::localPath(path).string(), full.toStdString());
        ASSERT_TRUE(QCoro::waitFor(files.saveFile(path, name)).isOk());
        struct stat info = {};
        EXPECT_EQ(::stat(full.constData(), &info), 0);
        EXPECT_EQ(QCoro::waitFor(files.readFile(path, 1024)).value(), name);
    }
    EXPECT_EQ(QtFileAccess::nameOf("caf\xc3\xa9"), QStringLiteral("caf\u00e9"));
}
