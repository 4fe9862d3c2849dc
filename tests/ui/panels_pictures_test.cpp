#include "tests/support/panelfixture.h"
#include "tests/support/picturepath.h"
#include "ui/panels/micpanel.h"
#include "ui/panels/musicpanel.h"
#include "ui/panels/outputpanel.h"
#include "ui/panels/subwooferpanel.h"
#include "ui/text/textservice.h"

#include <gtest/gtest.h>

using namespace paneltest;
using ui::text::Language;

namespace {

// Writes the panel at its current size in both languages, for a look by eye.
template<typename Panel> void savePictures(PanelRig<Panel> &rig, const std::string &name)
{
    ui::text::TextService texts;
    for (const auto &[language, suffix] :
        { std::pair { Language::En, "en" }, std::pair { Language::Zh, "zh" } }) {
        texts.setLanguage(language);
        // New captions change sizes; their layout requests travel up one parent per turn.
        for (int turn = 0; turn < 10; ++turn)
            QApplication::processEvents();
        const std::string file = name + '-' + suffix + ".png";

        EXPECT_TRUE(rig.panel->grab().save(uitest::picturePath(file.c_str()))) << file;
    }
    texts.setLanguage(Language::En);
}

} // namespace

TEST(PanelPictures, InputPanelsInBothLanguagesAndLooks)
{
    for (const int singMode : { 0, 1 }) {
        const std::string look = singMode == 0 ? "sing" : "dance";
        {
            PanelRig<ui::MusicPanel> rig(singMode);
            savePictures(rig, "panel-music-" + look);
        }
        for (const auto &[channel, name] : { std::pair { ui::MicPanel::Channel::Mic1, "mic1" },
                 std::pair { ui::MicPanel::Channel::Mic3, "mic3" } }) {
            PanelRig<ui::MicPanel> rig(singMode, channel);
            savePictures(rig, "panel-" + std::string(name) + '-' + look);
        }
    }
    PanelRig<ui::MusicPanel> autoEq(0);
    autoEq.link.service.trees().setSubControlMode(1);
    ASSERT_TRUE(autoEq.link.settle());
    savePictures(autoEq, "panel-music-autoeq");
}

// The output panels at the design size and at the smallest window's panel size.
TEST(PanelPictures, OutputPanelsInBothLanguagesLooksAndSizes)
{
    for (const int singMode : { 0, 1 }) {
        const std::string look = singMode == 0 ? "sing" : "dance";
        for (const auto &[width, height, size] :
            { std::tuple { 980, 650, "" }, std::tuple { 640, 360, "-small" } }) {
            for (const auto &[channel, name] : { std::pair { ui::OutputPanel::Channel::Main, "lr" },
                     std::pair { ui::OutputPanel::Channel::Surround, "surround" },
                     std::pair { ui::OutputPanel::Channel::Center, "center" } }) {
                PanelRig<ui::OutputPanel> rig(singMode, channel);
                rig.panel->resize(width, height);
                savePictures(rig, "panel-" + std::string(name) + '-' + look + size);
            }
            PanelRig<ui::SubwooferPanel> rig(singMode);
            rig.panel->resize(width, height);
            savePictures(rig, "panel-subwoofer-" + look + size);
        }
    }
    PanelRig<ui::OutputPanel> autoEq(0, ui::OutputPanel::Channel::Main);
    autoEq.link.service.trees().setSubControlMode(1);
    ASSERT_TRUE(autoEq.link.settle());
    savePictures(autoEq, "panel-lr-autoeq");
    PanelRig<ui::SubwooferPanel> subAutoEq(0);
    subAutoEq.link.service.trees().setSubControlMode(1);
    ASSERT_TRUE(subAutoEq.link.settle());
    savePictures(subAutoEq, "panel-subwoofer-autoeq");
}
