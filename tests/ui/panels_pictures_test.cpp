#include "tests/support/panelfixture.h"
#include "tests/support/picturecheck.h"
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "tests/ui/textfit.h"
#include "ui/base/textscale.h"
#include "ui/controls/slidercontrol.h"
#include "ui/controls/toggleitem.h"
#include "ui/controls/valuebox.h"
#include "ui/controls/volumeslider.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/eq/eqbar.h"
#include "ui/panels/micpanel.h"
#include "ui/panels/musicpanel.h"
#include "ui/panels/outputpanel.h"
#include "ui/panels/slopedropdown.h"
#include "ui/panels/subwooferpanel.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/mastervolume.h"
#include "ui/shell/panelarea.h"
#include "ui/shell/tabrow.h"
#include "ui/text/textservice.h"

#include <QPainter>

#include <gtest/gtest.h>
#include <map>

using namespace paneltest;
using ui::text::Language;

namespace {

// Writes the panel at its current size in both languages, for a look by eye; its sliders, EQ
// bars and curve are drawn, and the other language's captions change the picture.
template<typename Panel> void savePictures(PanelRig<Panel> &rig, const std::string &name)
{
    ui::text::TextService texts;
    QImage english;
    for (const auto &[language, suffix] :
        { std::pair { Language::En, "en" }, std::pair { Language::Zh, "zh" } }) {
        texts.setLanguage(language);
        // New captions change sizes; their layout requests travel up one parent per turn.
        for (int turn = 0; turn < 10; ++turn)
            QApplication::processEvents();
        const std::string file = name + '-' + suffix + ".png";
        SCOPED_TRACE(file);

        const QImage picture = rig.panel->grab().toImage();
        EXPECT_TRUE(picture.save(uitest::picturePath(file.c_str())));
        EXPECT_TRUE(uitest::everyDrawn<ui::SliderControl>(picture, *rig.panel));
        EXPECT_TRUE(uitest::everyDrawn<ui::EqBar>(picture, *rig.panel));
        EXPECT_TRUE(uitest::everyDrawn<ui::EqCurveView>(picture, *rig.panel));
        EXPECT_TRUE(uitest::differsFromFirst(english, picture));
    }
    texts.setLanguage(Language::En);
}

// Resizes the page, lets its layout settle and gives the channel panel it shows (null when the
// size was not taken or no channel panel is shown).
ui::ChannelPanel *settledPanelAt(ui::DevicePage &page, QSize size)
{
    page.resize(size);
    // A window system may apply a resize late or not at all, so the size is polled rather than
    // assumed.
    if (!shelltest::eventually([&] { return page.size() == size; }))
        return nullptr;
    // The page having its size does not mean its children have theirs; nested layouts need further
    // turns.
    for (int turn = 0; turn < 10; ++turn)
        QApplication::processEvents();
    return page.panelArea()->current()->findChild<ui::ChannelPanel *>();
}

} // namespace

// Three panels in two looks and two languages give twelve pictures, and the last rig adds two
// more.
TEST(PanelPictures, InputPanelsInBothLanguagesAndLooks)
{
    for (const int singMode : { 0, 1 }) {
        // Zero is filed as "sing" and one as "dance", so singMode is a mode number and not a truth
        // value.
        const std::string look = singMode == 0 ? "sing" : "dance";
        {
            // The inner scope destroys this rig before the microphone rigs are built.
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
    // The mode changes after the panel exists, so the picture shows a panel that followed the
    // change, not one built in that mode. It has to settle before the grab.
    autoEq.link.service.trees().setSubControlMode(1);
    ASSERT_TRUE(autoEq.link.settle());
    savePictures(autoEq, "panel-music-autoeq");
}

// The output panels at the design size and at the smallest window's panel size.
TEST(PanelPictures, OutputPanelsInBothLanguagesLooksAndSizes)
{
    for (const int singMode : { 0, 1 }) {
        const std::string look = singMode == 0 ? "sing" : "dance";
        // The suffix is empty at the design size, which gives panel-lr-sing-en.png beside
        // panel-lr-sing-small-en.png.
        for (const auto &[width, height, size] :
            { std::tuple { 980, 650, "" }, std::tuple { 640, 360, "-small" } }) {
            for (const auto &[channel, name] : { std::pair { ui::OutputPanel::Channel::Main, "lr" },
                     std::pair { ui::OutputPanel::Channel::Surround, "surround" },
                     std::pair { ui::OutputPanel::Channel::Center, "center" } }) {
                PanelRig<ui::OutputPanel> rig(singMode, channel);
                // savePictures grabs the panel at whatever size it has, so the resize comes first.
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

// The output panels in the device page at the design size and at the smallest window: every
// control lies wholly inside its panel and no two controls overlap.
TEST(PanelPictures, OutputPanelsFitTheirPageAtBothSizes)
{
    shelltest::ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    if (page.language() != QLatin1String("en"))
        page.toggleLanguage();
    for (const auto &[index, name] : { std::pair { 4, "lr" }, std::pair { 5, "surround" },
             std::pair { 6, "center" }, std::pair { 7, "subwoofer" } }) {
        page.setSelectedTabIndex(index);
        for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
            SCOPED_TRACE(std::string(name) + ' ' + std::to_string(size.width()));
            auto *panel = settledPanelAt(page, size);
            ASSERT_NE(panel, nullptr);
            std::vector<QWidget *> controls;
            for (QWidget *widget : panel->findChildren<QWidget *>()) {
                if (widget->isVisible()
                    && (qobject_cast<ui::SliderControl *>(widget)
                        || qobject_cast<ui::SlopeDropDown *>(widget)
                        || qobject_cast<ui::ToggleItem *>(widget)))
                    controls.push_back(widget);
            }
            ASSERT_FALSE(controls.empty());
            const QRect inside = page.panelArea()->current()->rect();
            const auto placed = [&](QWidget *widget) {
                return QRect(
                    widget->mapTo(page.panelArea()->current(), QPoint(0, 0)), widget->size());
            };
            for (QWidget *control : controls) {
                const QRect at = placed(control);
                // A control squeezed below its smallest size cuts its label or value short.
                const bool toggle = qobject_cast<ui::ToggleItem *>(control) != nullptr;
                EXPECT_GE(control->width(),
                    toggle ? control->sizeHint().width() : control->minimumSizeHint().width())
                    << control->metaObject()->className() << ' '
                    << control->accessibleName().toStdString();
                EXPECT_TRUE(inside.contains(at)) << control->metaObject()->className() << ' '
                                                 << control->accessibleName().toStdString();
                for (QWidget *other : controls) {
                    if (other == control || control->isAncestorOf(other)
                        || other->isAncestorOf(control))
                        continue;
                    EXPECT_FALSE(at.intersects(placed(other)))
                        << control->accessibleName().toStdString() << " / "
                        << other->accessibleName().toStdString();
                }
            }
            const std::string file = "page-" + std::string(name) + '-'
                + std::to_string(size.width()) + "x" + std::to_string(size.height()) + ".png";
            const QImage picture = page.grab().toImage();
            EXPECT_TRUE(picture.save(uitest::picturePath(file.c_str()))) << file;
            // Each control found above shows on the page's picture.
            for (QWidget *control : controls) {
                const QRect at(control->mapTo(&page, QPoint(0, 0)), control->size());
                EXPECT_GT(uitest::inkPixels(picture, at, picture.pixelColor(at.topLeft())), 0)
                    << control->metaObject()->className() << ' '
                    << control->accessibleName().toStdString();
            }
        }
    }
}

// Every channel panel in the device page, at the smallest window and the design size, in both
// languages: each label, value box, caption and drop-down shows its whole text.
TEST(PanelPictures, ChannelPanelsShowWholeTextsAtBothSizesInBothLanguages)
{
    shelltest::ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    std::map<std::string, QImage> english;
    for (const char *language : { "en", "zh" }) {
        if (page.language() != QLatin1String(language))
            page.toggleLanguage();
        for (const auto &[index, name] : { std::pair { 0, "music" }, std::pair { 1, "mic1" },
                 std::pair { 2, "mic3" }, std::pair { 4, "lr" }, std::pair { 5, "surround" },
                 std::pair { 6, "center" }, std::pair { 7, "subwoofer" } }) {
            page.setSelectedTabIndex(index);
            for (const QSize size : { QSize(640, 360), QSize(980, 650) }) {
                SCOPED_TRACE(
                    std::string(name) + ' ' + std::to_string(size.width()) + ' ' + language);
                auto *panel = settledPanelAt(page, size);
                ASSERT_NE(panel, nullptr);
                for (const std::string &cut : uitest::cutTexts(*panel))
                    ADD_FAILURE() << cut;
                const std::string file = "page-texts-" + std::string(name) + '-'
                    + std::to_string(size.width()) + 'x' + std::to_string(size.height()) + '-'
                    + language + ".png";
                const QImage picture = page.grab().toImage();
                EXPECT_TRUE(picture.save(uitest::picturePath(file.c_str()))) << file;
                EXPECT_TRUE(uitest::everyDrawn<ui::SliderControl>(picture, page));
                // The Chinese picture differs from the English one of the same tab and size.
                const std::string key = std::string(name) + std::to_string(size.width());
                EXPECT_TRUE(uitest::differsFromFirst(english[key], picture));
            }
        }
    }
}

// Every tab's panel at the smallest window, in both languages: the panel asks for no more width
// than the page's panel area has, it is no wider than the area, and none of its shown widgets
// reaches past its right edge (a panel wider than its area is cut off at the window's edge).
TEST(PanelPictures, EveryTabsPanelFitsTheAreaOfTheSmallestWindowInBothLanguages)
{
    shelltest::ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    for (const char *language : { "en", "zh" }) {
        if (page.language() != QLatin1String(language))
            page.toggleLanguage();
        for (int index = 0; index <= 10; ++index) {
            SCOPED_TRACE("tab " + std::to_string(index) + ' ' + language);
            // The panel is made at the design size and the window is then made smallest, as a
            // user shrinks it: every part of the panel, shown or not, follows the smaller text.
            page.resize(ui::kDesignWindowSize);
            page.setSelectedTabIndex(index);
            // Whether the tab shows a channel panel or another one.
            static_cast<void>(settledPanelAt(page, ui::kDesignWindowSize));
            static_cast<void>(settledPanelAt(page, QSize(640, 360)));
            ASSERT_EQ(page.size(), QSize(640, 360));
            const ui::PanelArea &area = *page.panelArea();
            QWidget *panel = area.current();
            ASSERT_NE(panel, nullptr);
            EXPECT_LE(panel->minimumSizeHint().width(), area.width());
            EXPECT_LE(panel->width(), area.width());
            EXPECT_TRUE(area.rect().contains(panel->geometry()))
                << panel->geometry().x() << ' ' << panel->geometry().width();
            for (QWidget *widget : panel->findChildren<QWidget *>()) {
                if (!widget->isVisible() || widget->isWindow())
                    continue;
                const int right = widget->mapTo(panel, QPoint(widget->width(), 0)).x();
                EXPECT_LE(right, panel->width()) << widget->metaObject()->className() << ' '
                                                 << widget->objectName().toStdString() << ' '
                                                 << widget->accessibleName().toStdString();
            }
        }
    }
}

// Every screen a tab or Ctrl+S shows, and the Rec and System dialogs, at the design size and the
// smallest window in both languages: the text is readable (never below the smallest text size),
// the panel asks for no more room than its area has (a panel asking more is squeezed: its rows
// overlap or its texts are cut), and every label, box, button and drop-down shows its text whole.
TEST(PanelPictures, EveryScreenFitsItsAreaWithReadableTextAtBothSizesInBothLanguages)
{
    shelltest::ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    struct Screen
    {
        const char *name;
        int tab; // the tab index shown, or -1 for a dialog
        void (ui::TabRow::*dialog)();
    };
    const Screen screens[] = {
        { "music", 0, nullptr },
        { "mic1", 1, nullptr },
        { "mic3", 2, nullptr },
        { "effect", 3, nullptr },
        { "lr", 4, nullptr },
        { "surround", 5, nullptr },
        { "center", 6, nullptr },
        { "subwoofer", 7, nullptr },
        { "speaker-effect", 10, nullptr },
        { "rec", -1, &ui::TabRow::recRequested },
        { "system", -1, &ui::TabRow::systemRequested },
    };
    const auto openDialog = [&page]() -> ui::ShellDialog * {
        ui::ShellDialog *found = nullptr;
        static_cast<void>(shelltest::eventually([&] {
            for (ui::ShellDialog *dialog : page.window()->findChildren<ui::ShellDialog *>()) {
                if (dialog->isVisible())
                    found = dialog;
            }
            return found != nullptr;
        }));
        return found;
    };
    for (const char *language : { "en", "zh" }) {
        if (page.language() != QLatin1String(language))
            page.toggleLanguage();
        for (const Screen &screen : screens) {
            page.resize(ui::kDesignWindowSize);
            QPointer<ui::ShellDialog> dialog;
            if (screen.tab >= 0) {
                page.setSelectedTabIndex(screen.tab);
            } else {
                Q_EMIT(page.tabRow()->*screen.dialog)();
                dialog = openDialog();
                ASSERT_NE(dialog, nullptr) << screen.name;
            }
            for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
                SCOPED_TRACE(
                    std::string(screen.name) + ' ' + std::to_string(size.width()) + ' ' + language);
                static_cast<void>(settledPanelAt(page, size));
                ASSERT_EQ(page.size(), size);
                QWidget *panel = dialog ? dialog->content() : page.panelArea()->current();
                ASSERT_NE(panel, nullptr);
                const QWidget *area = dialog ? panel->parentWidget() : page.panelArea();
                const QRect room = area->contentsRect();
                const QSize asked = panel->minimumSizeHint();
                EXPECT_GE(panel->fontInfo().pixelSize(), ui::kSmallestTextSize);
                EXPECT_LE(asked.height(), room.height())
                    << "asks " << asked.width() << " x " << asked.height() << " of " << room.width()
                    << " x " << room.height();
                EXPECT_LE(asked.width(), room.width())
                    << "asks " << asked.width() << " x " << asked.height() << " of " << room.width()
                    << " x " << room.height();
                for (const std::string &cut : uitest::cutTexts(*panel))
                    ADD_FAILURE() << cut;
                // The page as it shows, the dialog over it where it stands.
                QImage picture = page.grab().toImage();
                if (dialog) {
                    QPainter painter(&picture);
                    painter.drawPixmap(
                        dialog->mapToGlobal(QPoint()) - page.mapToGlobal(QPoint()), dialog->grab());
                }
                const std::string file = "screen-" + std::string(screen.name) + '-'
                    + std::to_string(size.width()) + 'x' + std::to_string(size.height()) + '-'
                    + language + ".png";
                EXPECT_TRUE(picture.save(uitest::picturePath(file.c_str()))) << file;
                // No caption or box shrinks below the smallest text size to fit its column, in
                // the screen or in the left bar beside it (the master volumes' captions).
                for (const QLabel *label : panel->findChildren<QLabel *>()) {
                    if (label->isVisibleTo(panel) && !label->text().isEmpty()) {
                        EXPECT_GE(label->fontInfo().pixelSize(), ui::kSmallestTextSize)
                            << label->text().toStdString();
                    }
                }
                for (const std::string &small : uitest::textsBelow(*panel, ui::kSmallestTextSize))
                    ADD_FAILURE() << small;
                const ui::LeftBar &left = *page.leftBar();
                for (const std::string &small : uitest::textsBelow(left, ui::kSmallestTextSize))
                    ADD_FAILURE() << "left bar: " << small;
                for (int position = 0; position < 3; ++position) {
                    for (const std::string &cut : uitest::cutTexts(*left.volume(position)))
                        ADD_FAILURE() << "left bar: " << cut;
                }
                // A caption on two lines leaves the three volumes' numbers level.
                const auto numberAt = [&left](int position) {
                    return left.volume(position)->slider()->valueBox()->mapTo(&left, QPoint()).y();
                };
                EXPECT_EQ(numberAt(1), numberAt(0));
                EXPECT_EQ(numberAt(2), numberAt(0));
            }
            if (dialog) {
                dialog->close();
                ASSERT_TRUE(shelltest::eventually([&] { return dialog.isNull(); }));
            }
        }
    }
}
