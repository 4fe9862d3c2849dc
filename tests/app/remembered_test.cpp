#include "app/mainwindow.h"
#include "tests/ui/shellpage.h"
#include "ui/base/rememberedsettings.h"
#include "ui/shell/shellmenubar.h"

#include <QMenu>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// One run of the program as far as the window goes: the settings from the file, the window
// with its page, geometry and language remembered as app/main.cpp does.
struct ProgramRun
{
    explicit ProgramRun(const QString &settingsFile)
        : remembered(settingsFile)
    {
        ui::rememberGeometry(window, remembered);
        ui::rememberLanguage(page.texts, remembered);
        window.setCentralWidget(page.page.get());
    }
    ~ProgramRun() { page.page->setParent(nullptr); } // the page is the composition's to delete

    QString fileMenuTitle() const
    {
        const QList<QAction *> menus = page.page->shellMenuBar()->actions();
        return menus.isEmpty() ? QString() : menus.constFirst()->text();
    }

    ui::RememberedSettings remembered;
    app::MainWindow window;
    shelltest::ShellPage page;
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
        EXPECT_EQ(first.page.texts.language(), ui::text::Language::Zh); // nothing stored yet
        chineseFileMenu = first.fileMenuTitle();
        first.window.setGeometry(QRect(40, 30, 700, 420));
        first.page.texts.setLanguage(ui::text::Language::En);
        QApplication::processEvents();
        lastGeometry = first.window.geometry();
        EXPECT_EQ(lastGeometry.size(), QSize(700, 420));
        EXPECT_NE(first.fileMenuTitle(), chineseFileMenu);
    }
    ProgramRun second(settingsFile);
    second.window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&second.window));
    EXPECT_EQ(second.window.geometry(), lastGeometry);
    EXPECT_EQ(second.page.texts.language(), ui::text::Language::En);
    EXPECT_EQ(second.fileMenuTitle(), QStringLiteral("File"));

    // Switching back is remembered too.
    second.page.texts.setLanguage(ui::text::Language::Zh);
    QApplication::processEvents(); // the language change reaches the widgets
    second.remembered.sync();
    EXPECT_EQ(ui::RememberedSettings(settingsFile).language(), ui::text::Language::Zh);
    EXPECT_EQ(second.fileMenuTitle(), chineseFileMenu);
}
