/*
 * Opens the dialog over a shown window and checks its size, place, texts, ways of closing and
 * painted look. Each test builds a Window, then a dialog with that window as parent, so the dialog
 * is destroyed first. Language changes go through the Window's text service, and rows() reads the
 * result back from the dialog's labels.
 */
#include "tests/support/picturepath.h"
#include "ui/dialogs/troubleshootdialog.h"
#include "ui/text/text.h"
#include "ui/text/textservice.h"

#include <QAccessible>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

using ui::TroubleshootDialog;
using ui::text::Language;
using ui::text::TextService;

namespace {

struct Window
{
    // Declared before the widget, so the texts exist before the window is built and until after it
    // is gone.
    TextService texts;
    QWidget window;
    explicit Window(QSize size)
    {
        window.setGeometry(QRect(QPoint(100, 80), size));
        window.show();
    }
};

QStringList rows(const TroubleshootDialog &dialog)
{
    QStringList texts;
    for (const char *key : { "troubleshoot.msg1", "troubleshoot.msg2", "troubleshoot.msg3" }) {
        // The text keys serve as the labels' object names too. A label that is not found gives a
        // marker text, so the comparison fails readably instead of following a null pointer.
        const auto *row = dialog.findChild<QLabel *>(QString::fromUtf8(key));
        texts.append(row ? row->text() : QStringLiteral("(missing)"));
    }
    return texts;
}

} // namespace

TEST(TroubleshootDialog, ModalOverAThirdOfTheWindowCentredWithTheEnglishTexts)
{
    Window w(QSize(980, 650));
    w.texts.setLanguage(Language::En);
    TroubleshootDialog dialog(&w.window);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    EXPECT_TRUE(dialog.isModal());
    // Both sides are 35 percent of the window's: 980 gives 343, and 650 gives 227.5, cut to 227.
    EXPECT_EQ(dialog.size(), QSize(343, 227));
    EXPECT_LE((dialog.geometry().center() - w.window.geometry().center()).manhattanLength(), 1);
    EXPECT_EQ(rows(dialog),
        QStringList({ QStringLiteral("Failed to connect to device"),
            QStringLiteral("It is recommended to use Windows 10 or above"),
            QStringLiteral("Or contact your local dealer") }));

    // The open dialog must grow and centre itself again without being reopened: 35 percent of 1960
    // by 1300 is 686 by 455.
    w.window.resize(1960, 1300);
    EXPECT_EQ(dialog.size(), QSize(686, 455));
    EXPECT_LE((dialog.geometry().center() - w.window.geometry().center()).manhattanLength(), 1);
}

TEST(TroubleshootDialog, FollowsALanguageSwitchWhileOpen)
{
    Window w(QSize(980, 650));
    TroubleshootDialog dialog(&w.window);
    dialog.open();
    // No language was set here, so these are the texts a new text service starts with.
    EXPECT_EQ(rows(dialog),
        QStringList({ QStringLiteral("尝试联机连接失败"),
            QStringLiteral("建议使用Win10及以上操作系统"), QStringLiteral("或联系当地经销商") }));
    w.texts.setLanguage(Language::En);
    // The switch may reach the labels through the event loop, hence the wait. Once the first row
    // has changed, the last must have changed as well.
    QTRY_COMPARE(rows(dialog).constFirst(), QStringLiteral("Failed to connect to device"));
    EXPECT_EQ(rows(dialog).constLast(), QStringLiteral("Or contact your local dealer"));
}

TEST(TroubleshootDialog, OnlyItsCloseButtonClosesIt)
{
    Window w(QSize(980, 650));
    TroubleshootDialog dialog(&w.window);
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // A click beside the dialog, on the window it covers.
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    EXPECT_TRUE(dialog.isVisible());

    QToolButton *close = dialog.closeButton();
    // The button's position is relative to its own parent, so it is mapped into the dialog before
    // it is compared with the dialog's size.
    const QRect button(close->mapTo(&dialog, QPoint(0, 0)), close->size());
    EXPECT_GT(button.left(), dialog.width() * 3 / 4); // top right
    EXPECT_LT(button.bottom(), dialog.height() / 4);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    // One signal in all: the click beside the dialog must not have sent one. The spy goes on
    // counting, so the second closing below makes it two.
    EXPECT_EQ(finished.count(), 1);

    // A screen reader finds the button by name and presses it.
    dialog.open();
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(close);
    ASSERT_NE(accessible, nullptr);
    EXPECT_EQ(accessible->text(QAccessible::Name), ui::text::text(u"a11y.close"));
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(finished.count(), 2);
}

// Pictures in both languages at the design size and at a small window, for a look by eye;
// nothing may be cut off at the small size.
TEST(TroubleshootDialog, Pictures)
{
    struct Case
    {
        Language language;
        QSize window;
        const char *file;
    };
    const Case cases[] = {
        { Language::Zh, QSize(980, 650), "troubleshoot-zh.png" },
        { Language::En, QSize(980, 650), "troubleshoot-en.png" },
        { Language::Zh, QSize(640, 360), "troubleshoot-zh-640.png" },
        { Language::En, QSize(640, 360), "troubleshoot-en-640.png" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Window w(c.window);
        w.texts.setLanguage(c.language);
        TroubleshootDialog dialog(&w.window);
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QImage picture = dialog.grab().toImage();
        EXPECT_TRUE(picture.save(uitest::picturePath(c.file)));
        EXPECT_EQ(picture.pixelColor(1, 1), QColor(0xee, 0xee, 0xee)); // the frame
        for (const QLabel *row : dialog.findChildren<QLabel *>()) {
            const QRect inDialog(row->mapTo(&dialog, QPoint(0, 0)), row->size());
            EXPECT_TRUE(dialog.rect().contains(inDialog)) << row->text().toStdString();
            // The height a label needs for its text at its present width; a lower label would cut
            // off lines even while lying inside the dialog.
            EXPECT_GE(row->height(), row->heightForWidth(row->width()))
                << row->text().toStdString();
        }
    }
}
