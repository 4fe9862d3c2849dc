#include "app/mainwindow.h"
#include "tests/ui/shellpage.h"
#include "ui/base/rememberedsettings.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/shellmenubar.h"

#include <QMenu>
#include <QPushButton>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One run of the program as far as the window goes, composed in app/main.cpp's order: the
// settings from the file, the language restored before the page is made, the window with its
// geometry remembered.
struct ProgramRun : shelltest::ShellHost
{
    explicit ProgramRun(const QString &settingsFile)
        : ShellHost(sim::defaultProcessorState())
        , remembered(settingsFile)
        , stack(&bridge, shelltest::ShellPage::options())
        , feedback(platform)
    {
        ui::rememberLanguage(texts, remembered);
        ui::rememberGeometry(window, remembered);
        page = std::make_unique<ui::DevicePage>(
            stack, bridge, platform, texts, eqServices, effectPanelState, feedback);
        window.setCentralWidget(page.get());
    }
    ~ProgramRun()
    {
        page->setParent(nullptr);
        page.reset();
    }

    QString fileMenuTitle() const
    {
        const QList<QAction *> menus = page->shellMenuBar()->actions();
        return menus.isEmpty() ? QString() : menus.constFirst()->text();
    }
    // The language button offers the other language.
    QString languageButton() const
    {
        return page->leftBar()->findChild<QPushButton *>(QStringLiteral("language"))->text();
    }

    ui::RememberedSettings remembered;
    app::MainWindow window;
    device::DeviceStack stack;
    ui::text::TextService texts;
    ui::EqPageServices eqServices;
    ui::EffectPanelState effectPanelState;
    ui::PageFeedback feedback;
    std::unique_ptr<ui::DevicePage> page;
};

} // namespace

// A restart restores the window's size and place and the language the last run ended in.
TEST(Remembered, ARestartRestoresTheWindowAndItsLanguage)
{
    QTemporaryDir dir;
    const QString settingsFile = dir.filePath(QStringLiteral("mz350.ini"));
    QString chineseFileMenu;
    QRect lastGeometry;
    {
        ProgramRun first(settingsFile);
        first.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&first.window));
        EXPECT_EQ(first.window.size(), app::MainWindow::kInitialSize);
        EXPECT_EQ(first.texts.language(), ui::text::Language::Zh); // nothing stored yet
        chineseFileMenu = first.fileMenuTitle();
        first.window.setGeometry(QRect(40, 30, 700, 420));
        first.texts.setLanguage(ui::text::Language::En);
        QApplication::processEvents();
        lastGeometry = first.window.geometry();
        EXPECT_EQ(lastGeometry.size(), QSize(700, 420));
        EXPECT_NE(first.fileMenuTitle(), chineseFileMenu);
        EXPECT_EQ(first.languageButton(), QStringLiteral("中文"));
    }
    ProgramRun second(settingsFile);
    second.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second.window));
    EXPECT_EQ(second.window.geometry(), lastGeometry);
    EXPECT_EQ(second.texts.language(), ui::text::Language::En);
    EXPECT_EQ(second.fileMenuTitle(), QStringLiteral("File"));
    EXPECT_EQ(second.languageButton(), QStringLiteral("中文"));

    // Switching back is remembered too.
    second.texts.setLanguage(ui::text::Language::Zh);
    QApplication::processEvents(); // the language change reaches the widgets
    second.remembered.sync();
    EXPECT_EQ(ui::RememberedSettings(settingsFile).language(), ui::text::Language::Zh);
    EXPECT_EQ(second.fileMenuTitle(), chineseFileMenu);
}
