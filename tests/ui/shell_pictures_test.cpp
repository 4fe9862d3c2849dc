// Pictures of the whole device page, written into the build tree for a look by eye:
// <build>/tests/ui/pictures/shell-*.png.
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "ui/shell/bottombar.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/shellmenubar.h"
#include "ui/shell/tabrow.h"

#include <QPushButton>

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
    const struct
    {
        const char *name;
        QSize size;
        bool english;
    } pictures[] = {
        { "shell-980x650-zh.png", { 980, 650 }, false },
        { "shell-980x650-en.png", { 980, 650 }, true },
        { "shell-640x360-en.png", { 640, 360 }, true },
        { "shell-1960x1300-en.png", { 1960, 1300 }, true },
    };
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.name);
        if ((page.language() == QLatin1String("en")) != picture.english)
            page.toggleLanguage();
        page.resize(picture.size);
        ASSERT_TRUE(shelltest::eventually([&] { return page.size() == picture.size; })) << "size";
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
