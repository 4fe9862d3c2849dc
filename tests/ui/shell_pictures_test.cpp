// Pictures of the whole device page, written into the build tree for a look by eye:
// <build>/tests/ui/pictures/shell-*.png.
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "ui/base/toastnotice.h"
#include "ui/shell/bottombar.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/panelarea.h"
#include "ui/shell/shellmenubar.h"
#include "ui/shell/tabrow.h"
#include "ui/text/fieldtext.h"

#include <QPushButton>

#include <algorithm>
#include <gtest/gtest.h>

using shelltest::ShellPage;

namespace {

// The frame's parts lie inside the page and do not overlap: menu bar on top, left bar and tab
// row below it side by side.
void expectFrameInside(ui::DevicePage &page)
{
    const QRect menu = page.shellMenuBar()->geometry();
    const QRect left = page.leftBar()->geometry();
    const QRect tabs(page.tabRow()->mapTo(&page, QPoint(0, 0)), page.tabRow()->size());
    for (const QRect &part : { menu, left, tabs })
        EXPECT_TRUE(page.rect().contains(part));
    EXPECT_LE(menu.bottom(), left.top());
    EXPECT_LE(menu.bottom(), tabs.top());
    EXPECT_LE(left.right(), tabs.left());
    // The connect button is wholly inside the left bar.
    QPushButton *connect = page.leftBar()->connectButton();
    EXPECT_TRUE(page.leftBar()->rect().contains(connect->geometry()))
        << connect->geometry().x() << "," << connect->geometry().y() << " " << connect->width()
        << "x" << connect->height() << " in " << page.leftBar()->width() << "x"
        << page.leftBar()->height();
}

} // namespace

TEST(ShellPictures, WholePageInBothLanguagesAndSizes)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    const shelltest::PagePicture pictures[] = {
        { "shell-980x650-zh.png", { 980, 650 }, false },
        { "shell-980x650-en.png", { 980, 650 }, true },
        { "shell-640x360-en.png", { 640, 360 }, true },
        { "shell-640x360-zh.png", { 640, 360 }, false },
        { "shell-1960x1300-en.png", { 1960, 1300 }, true },
    };
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.name);
        ASSERT_TRUE(shelltest::showAs(page, picture)) << "size";
        QCoreApplication::processEvents(); // the layouts' pending requests
        expectFrameInside(page);
        // Undo and redo show whole at every size.
        ui::BottomBar *bar = nullptr;
        for (ui::BottomBar *candidate : page.findChildren<ui::BottomBar *>()) {
            if (candidate->isVisible())
                bar = candidate;
        }
        ASSERT_NE(bar, nullptr);
        for (QPushButton *arrow : { bar->undoButton(), bar->redoButton() }) {
            EXPECT_TRUE(arrow->isVisible());
            EXPECT_TRUE(page.rect().contains(QRect(arrow->mapTo(&page, QPoint()), arrow->size())));
            EXPECT_GE(arrow->width(), arrow->iconSize().width());
            EXPECT_TRUE(bar->rect().contains(QRect(arrow->mapTo(bar, QPoint()), arrow->size())));
        }
        const QImage image = page.grab().toImage();
        ASSERT_EQ(image.size(), picture.size);
        EXPECT_TRUE(image.save(uitest::picturePath(QString::fromLatin1(picture.name))));
    }
}

// The page while the processor is away, in both languages at the design size and the small
// one: the panels and master volumes drawn disabled, the connect button live. Then the page
// after the return, with the notice of what was read again and of an edit that never arrived,
// which must lie wholly on the page.
TEST(ShellPictures, OfflineAndReturnedInBothLanguagesAndSizes)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    ui::DevicePage &page = *f.page;
    const auto shoot = [&page](const QString &name, QSize size) {
        page.resize(size);
        ASSERT_TRUE(shelltest::eventually([&] { return page.size() == size; })) << "size";
        // The layouts' requests travel up one parent per turn.
        for (int turn = 0; turn < 10; ++turn)
            QCoreApplication::processEvents();
        const QImage image = page.grab().toImage();
        ASSERT_EQ(image.size(), size);
        EXPECT_TRUE(image.save(uitest::picturePath(name)));
    };
    for (const bool english : { false, true }) {
        const QString language = english ? QStringLiteral("en") : QStringLiteral("zh");
        SCOPED_TRACE(language.toStdString());
        if (page.language() != language)
            page.toggleLanguage();
        sim::SimKnobs knobs = f.processor->knobs();
        knobs.unplugAfter = 0;
        f.processor->setKnobs(knobs);
        ASSERT_TRUE(shelltest::eventually([&] { return !page.panelArea()->isEnabled(); }));
        for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
            shoot(QStringLiteral("shell-offline-%1x%2-%3.png")
                      .arg(size.width())
                      .arg(size.height())
                      .arg(language),
                size);
            EXPECT_FALSE(page.panelArea()->isEnabled());
            EXPECT_TRUE(page.leftBar()->connectButton()->isEnabled());
        }

        // An edit made while away, then the return.
        f.stack.service().setFieldValue(
            "music.input", 1 - f.stack.service().fieldValue("music.input"));
        f.processor->replug();
        // The notice of this return, in this language, names the edit.
        const QString named = ui::text::fieldNameText(u"music.input");
        ASSERT_TRUE(shelltest::eventually(
            [&] {
                const QList<ui::ToastNotice *> notices = f.feedback.toasts().notices();
                return !f.feedback.loading().isShown()
                    && std::any_of(notices.cbegin(), notices.cend(),
                        [&named](const ui::ToastNotice *n) { return n->text().contains(named); });
            },
            10000));
        shoot(QStringLiteral("shell-returned-640x360-%1.png").arg(language), { 640, 360 });
        for (const ui::ToastNotice *notice : f.feedback.toasts().notices())
            EXPECT_TRUE(page.rect().contains(notice->geometry())) << notice->text().toStdString();
        EXPECT_TRUE(page.panelArea()->isEnabled());
        // The next language's pictures show its own notice only.
        ASSERT_TRUE(shelltest::eventually([&] { return f.feedback.toasts().notices().isEmpty(); }));
    }
}
