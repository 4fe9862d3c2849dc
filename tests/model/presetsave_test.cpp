#include "model/filestore.h"
#include "model/presetfile.h"
#include "model/treejson.h"

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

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
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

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

} // namespace

TEST_F(PresetSave, SaveAndOpenBothFileTypes)
{
    ParameterTree sing = createParameterTree();
    ParameterTree dance = createParameterTree();
    dance.fieldAs<WordField>("system.singMode")->value = 1;
    ASSERT_TRUE(savePresetFile(m_dir / "a.sp", sing, dance));
    auto opened = openPresetFile(m_dir / "a.sp");
    ASSERT_TRUE(opened) << opened.error();
    EXPECT_EQ(opened->dance.fieldAs<WordField>("system.singMode")->value, 1);

    ParamNode speaker = createSpeakerPresetSection();
    static_cast<ValueField &>(*speaker.fieldAt("hpfSlope")).value = 2;
    ASSERT_TRUE(saveSpeakerPresetFile(m_dir / "b.se", speaker));
    auto section = openSpeakerPresetFile(m_dir / "b.se");
    ASSERT_TRUE(section) << section.error();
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
    const auto intoFolder
        = savePresetFile(m_dir / "folder.sp", createParameterTree(), createParameterTree());
    ASSERT_FALSE(intoFolder);
    EXPECT_NE(intoFolder.error().find("cannot write"), std::string::npos) << intoFolder.error();
    EXPECT_TRUE(fs::is_directory(m_dir / "folder.sp" / "inside"));

    const auto noFolder
        = savePresetFile(m_dir / "missing" / "x.sp", createParameterTree(), createParameterTree());
    ASSERT_FALSE(noFolder);
    EXPECT_NE(noFolder.error().find("No such file or directory"), std::string::npos)
        << noFolder.error();

    EXPECT_EQ(*readWholeFile(target, 1 << 20), *before);
    EXPECT_EQ(files(), (std::vector<std::string> { "folder.sp", "keep.sp" }));
}

TEST_F(PresetSave, OpenErrors)
{
    const auto missing = openPresetFile(m_dir / "none.sp");
    ASSERT_FALSE(missing);
    EXPECT_NE(missing.error().find("No such file or directory"), std::string::npos)
        << missing.error();

    // Larger than any preset file could be: refused from its size.
    {
        std::ofstream big(m_dir / "big.sp", std::ios::binary);
        big.seekp((2 << 20) - 1);
        big.put('\0');
    }
    EXPECT_EQ(openPresetFile(m_dir / "big.sp").error(), "Invalid data");

    std::ofstream(m_dir / "text.se") << "hello";
    EXPECT_EQ(openSpeakerPresetFile(m_dir / "text.se").error(), "Not a zip archive");
}
