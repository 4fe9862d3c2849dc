// The status strip along the page's foot and the questions that name what an action replaces.
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "tests/ui/textfit.h"
#include "ui/shell/bottombar.h"
#include "ui/shell/menuflows.h"
#include "ui/shell/shellmenubar.h"
#include "ui/shell/statusstrip.h"
#include "ui/text/text.h"

#include <QAction>
#include <QLabel>
#include <QPushButton>

#include <gtest/gtest.h>

using shelltest::ShellPage;
using Call = uitest::FakePlatform::Call;

namespace {

ui::BottomBar *shownBar(ui::DevicePage &page)
{
    for (ui::BottomBar *bar : page.findChildren<ui::BottomBar *>())
        if (bar->isVisible())
            return bar;
    return nullptr;
}

QString unsavedText(int count)
{
    return ui::text::text(
        u"status.unsaved", { { QStringLiteral("count"), QString::number(count) } });
}

} // namespace

// Linked to the built-in simulator the strip says so, with the mode that plays, the family and
// Manual, whole at both sizes in both languages; one edited band shows as one unsaved field;
// the tooltip tells of the exchanges.
TEST(StatusStrip, NamesTheSimulatorAndFitsAtBothSizesInBothLanguages)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    ui::StatusStrip *strip = page.statusStrip();
    ASSERT_NE(strip, nullptr);
    auto band = f.stack.service().info().fieldAs<model::EqField>("music.eq.4");
    band->value.gain = 45;
    f.stack.service().writeField("music.eq.4");
    ASSERT_TRUE(f.settled());

    const shelltest::PagePicture pictures[] = {
        { "status-strip-980x650-zh.png", { 980, 650 }, false },
        { "status-strip-980x650-en.png", { 980, 650 }, true },
        { "status-strip-640x360-zh.png", { 640, 360 }, false },
        { "status-strip-640x360-en.png", { 640, 360 }, true },
    };
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.name);
        ASSERT_TRUE(shelltest::showAs(page, picture)) << "size";
        // The texts of the new language are laid out when the event loop turns.
        ASSERT_TRUE(shelltest::eventually([&] {
            return page.shellMenuBar()->actions().first()->text()
                == ui::text::text(u"menu.file.title")
                && strip->linkLabel()->text() == ui::text::text(u"status.simulated")
                && uitest::cutTexts(*strip).empty();
        })) << uitest::cutTexts(*strip).front();
        EXPECT_EQ(strip->linkLabel()->text(), ui::text::text(u"status.simulated"));
        EXPECT_EQ(strip->modeLabel()->text(),
            ui::text::text(u"status.mode", { { QStringLiteral("mode"), QStringLiteral("POP") } }));
        EXPECT_EQ(strip->familyLabel()->text(), ui::text::text(u"sing"));
        EXPECT_EQ(strip->unsavedLabel()->text(), unsavedText(1));
        EXPECT_TRUE(strip->isVisible());
        // In the menu bar's row, right of its menus, wholly inside the page.
        const QRect inPage(strip->mapTo(&page, QPoint()), strip->size());
        EXPECT_TRUE(page.rect().contains(inPage));
        EXPECT_TRUE(page.shellMenuBar()->geometry().contains(inPage));
        EXPECT_LE(strip->sizeHint().height(), page.shellMenuBar()->height());
        const QList<QAction *> menus = page.shellMenuBar()->actions();
        EXPECT_LT(page.shellMenuBar()->actionGeometry(menus.last()).right(), strip->x());
        EXPECT_NE(strip->healthText(), ui::text::text(u"status.healthNone"));
        // The panels' layouts settle on their new texts over a few turns of the event loop.
        for (int turn = 0; turn < 20; ++turn)
            QCoreApplication::processEvents();
        EXPECT_TRUE(
            page.grab().toImage().save(uitest::picturePath(QString::fromLatin1(picture.name))));
    }
}

// Reset and Exit ask first when they would replace something, naming it; the default answer
// (No) keeps everything, Yes goes on.
TEST(StatusStrip, ResetAndExitAskFirstNamingWhatChanges)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    const auto band
        = [&f] { return f.stack.service().info().fieldAs<model::EqField>("music.eq.4"); };
    ui::BottomBar *bar = shownBar(page);
    ASSERT_NE(bar, nullptr);
    const auto stripCount = [&page](int count) {
        return shelltest::eventually(
            [&] { return page.statusStrip()->unsavedLabel()->text() == unsavedText(count); });
    };
    // A first Reset (yes) puts the channel's filters where Reset puts them, which may differ
    // from what the processor stored; that count is the floor from here on.
    f.platform.answers.push_back(true);
    QTest::mouseClick(bar->resetButton(), Qt::LeftButton);
    ASSERT_TRUE(f.settled());
    const int floor = f.stack.service().unsavedChanges().count();
    ASSERT_TRUE(stripCount(floor));

    band()->value.gain = 45;
    f.stack.service().writeField("music.eq.4");
    ASSERT_TRUE(f.settled());
    ASSERT_TRUE(stripCount(floor + 1));
    const QString resetQuestion = bar->resetQuestion();
    EXPECT_EQ(resetQuestion,
        ui::text::text(u"msg.reset_confirm",
            { { QStringLiteral("channel"), ui::text::text(u"tab.msc") },
                { QStringLiteral("count"), QStringLiteral("1") },
                { QStringLiteral("bands"), QStringLiteral("15") } }));
    QTest::mouseClick(bar->resetButton(), Qt::LeftButton);
    ASSERT_FALSE(f.platform.calls.empty());
    EXPECT_EQ(f.platform.calls.back().call, Call::YesNo);
    EXPECT_EQ(f.platform.calls.back().text, resetQuestion);
    EXPECT_EQ(band()->value.gain, 45); // No: kept

    f.platform.answers.push_back(true);
    QTest::mouseClick(bar->resetButton(), Qt::LeftButton);
    EXPECT_EQ(band()->value.gain, 0);
    ASSERT_TRUE(f.settled());
    EXPECT_TRUE(stripCount(floor)) << floor << " " << f.stack.service().unsavedChanges().count();

    // With an edit Exit asks, naming the count, and No stays.
    band()->value.gain = -30;
    f.stack.service().writeField("music.eq.4");
    const std::size_t before = f.platform.calls.size();
    Q_EMIT page.shellMenuBar()->exitRequested();
    ASSERT_TRUE(shelltest::eventually([&] { return f.platform.calls.size() > before; }));
    EXPECT_EQ(f.platform.calls.back().call, Call::YesNo);
    EXPECT_EQ(f.platform.calls.back().text, ui::MenuFlows::exitQuestion(floor + 1));
    EXPECT_EQ(f.platform.calls.size(), before + 1); // no exit
    f.platform.answers.push_back(true);
    Q_EMIT page.shellMenuBar()->exitRequested();
    ASSERT_TRUE(shelltest::eventually([&] { return f.platform.calls.back().call == Call::Exit; }));
}
