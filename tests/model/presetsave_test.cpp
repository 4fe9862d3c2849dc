/*
 * Checks preset saving and opening against real files: round trips of both file types, refused or
 * interrupted writes, and replacement through a link or over a read-only file. The fixture gives a
 * test its own folder, and most tests end by comparing its complete listing, so a stray temporary
 * file fails them. Running out of room is imitated in a forked child with a small file size limit,
 * and the parent then judges the child's wait status and what is left in the folder.
 */
#include "model/params/treejson.h"
#include "model/presets/filestore.h"
#include "model/presets/presetfile.h"

#include <csignal>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace model;
namespace fs = std::filesystem;

namespace {

// A private folder under the system's temporary directory, removed afterwards.
class PresetSave : public ::testing::Test
{
protected:
    void SetUp() override
    {
        m_dir = fs::temp_directory_path()
            / ("mz350-presetsave-"
                + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Seed and test name can repeat between runs, so a run that ended before TearDown may have
        // left this folder. Leftovers would break the exact listings compared through files().
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    // Lists one level only, folders included. Sorting is needed because directory_iterator gives
    // entries in no set order.
    std::vector<std::string> files() const
    {
        std::vector<std::string> names;
        for (const auto &entry : fs::directory_iterator(m_dir))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path m_dir;
};

std::vector<std::uint8_t> bytesOf(const std::string &text)
{
    return { text.begin(), text.end() };
}

// A file that cannot be opened reads as an empty string, so callers compare with non-empty text.
std::string contents(const fs::path &path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

// Runs the save in a child process whose files may not grow past a few KiB, as on a full disk;
// returns the child's wait status. Exit 0: the save failed with "File too large"; exit 1: it
// claimed success.
int saveWithFileLimit(const fs::path &target, std::size_t size, bool ignoreSignal)
{
    // The child leaves through _exit, so it runs neither the fixture's TearDown, which would
    // delete the parent's folder, nor exit handlers.
    const pid_t child = ::fork();
    if (child == 0) {
        // With the signal ignored, a write past the limit fails with EFBIG, the "File too large"
        // error; with the default action the signal ends the process.
        std::signal(SIGXFSZ, ignoreSignal ? SIG_IGN : SIG_DFL);
        // The default action of SIGXFSZ also dumps core, which the zero limit prevents.
        const rlimit noCore { 0, 0 };
        const rlimit small { 4096, 4096 };
        ::setrlimit(RLIMIT_CORE, &noCore);
        ::setrlimit(RLIMIT_FSIZE, &small);
        const auto saved = writeWholeFile(target, std::vector<std::uint8_t>(size, 0x5a));
        ::_exit(!saved && saved.error().toStdString().find("File too large") != std::string::npos
                ? 0
                : 1);
    }
    // If waitpid fails, -1 stays, which on Linux counts neither as a normal exit nor as death by a
    // signal, so the caller's assertion fails.
    int status = -1;
    ::waitpid(child, &status, 0);
    return status;
}

} // namespace

TEST_F(PresetSave, SaveAndOpenBothFileTypes)
{
    ParameterTree sing = createParameterTree();
    ParameterTree dance = createParameterTree();
    // Only the dance tree is changed, and the value is read back from opened->dance.
    dance.fieldAs<WordField>("system.singMode")->value = 1;
    ASSERT_TRUE(savePresetFile(m_dir / "a.sp", sing, dance));
    auto opened = openPresetFile(m_dir / "a.sp");
    ASSERT_TRUE(opened) << opened.error().toStdString();
    EXPECT_EQ(opened->dance.fieldAs<WordField>("system.singMode")->value, 1);

    ParamNode speaker = createSpeakerPresetSection();
    // The cast is unchecked: hpfSlope has to be a ValueField.
    static_cast<ValueField &>(*speaker.fieldAt("hpfSlope")).value = 2;
    ASSERT_TRUE(saveSpeakerPresetFile(m_dir / "b.se", speaker));
    auto section = openSpeakerPresetFile(m_dir / "b.se");
    ASSERT_TRUE(section) << section.error().toStdString();
    EXPECT_EQ(toJson(*section), toJson(speaker));
    // No temporary file is left behind.
    EXPECT_EQ(files(), (std::vector<std::string> { "a.sp", "b.se" }));
}

TEST_F(PresetSave, FailedSaveLeavesTheOldFile)
{
    const fs::path target = m_dir / "keep.sp";
    ASSERT_TRUE(savePresetFile(target, createParameterTree(), createParameterTree()));
    const auto before = readWholeFile(target, 1 << 20);
    ASSERT_TRUE(before);

    // The target is a folder: the new file cannot take its place; nothing is left over.
    fs::create_directories(m_dir / "folder.sp" / "inside");
    // The subfolder keeps the target non-empty, so a plain remove could not clear the way either.
    const auto intoFolder
        = savePresetFile(m_dir / "folder.sp", createParameterTree(), createParameterTree());
    ASSERT_FALSE(intoFolder);
    EXPECT_NE(intoFolder.error().toStdString().find("cannot write"), std::string::npos)
        << intoFolder.error().toStdString();
    EXPECT_TRUE(fs::is_directory(m_dir / "folder.sp" / "inside"));

    const auto noFolder
        = savePresetFile(m_dir / "missing" / "x.sp", createParameterTree(), createParameterTree());
    ASSERT_FALSE(noFolder);
    EXPECT_NE(noFolder.error().toStdString().find("No such file or directory"), std::string::npos)
        << noFolder.error().toStdString();

    EXPECT_EQ(*readWholeFile(target, 1 << 20), *before);
    // "missing" is not listed: a save does not create the parent folder.
    EXPECT_EQ(files(), (std::vector<std::string> { "folder.sp", "keep.sp" }));
}

TEST_F(PresetSave, OpenErrors)
{
    const auto missing = openPresetFile(m_dir / "none.sp");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().toStdString().find("No such file or directory"), std::string::npos)
        << missing.error().toStdString();

    // Larger than any preset file could be: refused from its size.
    {
        std::ofstream big(m_dir / "big.sp", std::ios::binary);
        // One byte written at offset 2097151 makes the file exactly 2 MiB long without writing the
        // rest.
        big.seekp((2 << 20) - 1);
        big.put('\0');
    }
    EXPECT_EQ(openPresetFile(m_dir / "big.sp").error(), QStringLiteral("Invalid data"));

    // The unnamed stream closes at the end of this statement, so the text is on disk before the
    // open.
    std::ofstream(m_dir / "text.se") << "hello";
    EXPECT_EQ(
        openSpeakerPresetFile(m_dir / "text.se").error(), QStringLiteral("Not a zip archive"));
}

TEST_F(PresetSave, SaveFailingOrInterruptedMidWriteKeepsTheOldFileAndNoTemporary)
{
    const fs::path target = m_dir / "keep.sp";
    for (const bool ignoreSignal : { true, false }) {
        SCOPED_TRACE(ignoreSignal ? "SIGXFSZ ignored: an error" : "SIGXFSZ ends the process");
        std::ofstream(target, std::ios::binary) << "the old preset";
        // 65536 bytes against a limit of 4096, so the write breaks off partway.
        const int status = saveWithFileLimit(target, 64 * 1024, ignoreSignal);
        if (ignoreSignal) {
            ASSERT_TRUE(WIFEXITED(status));
            EXPECT_EQ(WEXITSTATUS(status), 0);
        } else {
            // The process still ends as the signal says, once the temporary file is gone.
            ASSERT_TRUE(WIFSIGNALED(status));
            EXPECT_EQ(WTERMSIG(status), SIGXFSZ);
        }
        EXPECT_EQ(contents(target), "the old preset");
        EXPECT_EQ(files(), (std::vector<std::string> { "keep.sp" }));
    }
}

TEST_F(PresetSave, ReplacingAFileKeepsItsLinkAndPermissionsAndRespectsReadOnly)
{
    const fs::path real = m_dir / "real.sp";
    std::ofstream(real) << "old";
    ::chmod(real.c_str(), 0640);
    // The link text is relative and resolves from the link's own folder, not the working
    // directory.
    fs::create_symlink("real.sp", m_dir / "link.sp");

    // Renaming a new file onto the link's path would turn the link into a plain file and leave
    // "old" in real.sp; the next two checks exclude that.
    ASSERT_TRUE(writeWholeFile(m_dir / "link.sp", bytesOf("new")));
    EXPECT_TRUE(fs::is_symlink(m_dir / "link.sp"));
    EXPECT_EQ(contents(real), "new");
    struct stat info = {};
    ASSERT_EQ(::stat(real.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);

    // Refused even where the user could write it anyway (root): read-only means keep it.
    ::chmod(real.c_str(), 0444);
    // Replacing by rename needs write permission on the folder, not on the file, so mode 0444
    // would not by itself stop it.
    const auto refused = writeWholeFile(real, bytesOf("newer"));
    ASSERT_FALSE(refused);
    EXPECT_NE(refused.error().toStdString().find("Permission denied"), std::string::npos)
        << refused.error().toStdString();
    EXPECT_EQ(contents(real), "new");
    EXPECT_EQ(files(), (std::vector<std::string> { "link.sp", "real.sp" }));
}
