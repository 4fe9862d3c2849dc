/*
 * Checks the troubleshooting dialog over a parent window: its size and place, its rows in both
 * languages, what closes it, and that no row is cut off. Each test builds a Window first and the
 * dialog after it, so the dialog goes away before its parent and the language service. Without
 * findings the dialog has three fixed rows, which rows() finds by object name. With findings the
 * rows vary, so shownRows() reads them by their position. The picture tests save a grab of every
 * case and then measure the rows.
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

#include <algorithm>
#include <gtest/gtest.h>

using ui::TroubleshootDialog;
using ui::text::Language;
using ui::text::TextService;

namespace {

struct Window
{
    // Declared before the window, so the service exists before the first widget does and outlives
    // it.
    TextService texts;
    QWidget window;
    explicit Window(QSize size)
    {
        // Placed away from the screen's origin, so that a dialog centred in window coordinates
        // instead of screen coordinates would fail the centring checks.
        window.setGeometry(QRect(QPoint(100, 80), size));
        window.show();
    }
};

// The rows' texts from top to bottom.
QStringList shownRows(const TroubleshootDialog &dialog)
{
    // findChildren() follows the object tree, which need not match the order on screen, so the
    // labels are sorted by height in the dialog. The positions mean something only once the dialog
    // has been laid out, so call this after it is shown.
    QList<QLabel *> labels = dialog.findChildren<QLabel *>();
    std::sort(labels.begin(), labels.end(), [&dialog](const QLabel *a, const QLabel *b) {
        // Mapped to the dialog because y() alone is relative to each label's own parent.
        return a->mapTo(&dialog, QPoint()).y() < b->mapTo(&dialog, QPoint()).y();
    });
    QStringList texts;
    for (const QLabel *label : std::as_const(labels))
        texts << label->text();
    return texts;
}

// Finds each row by its object name, which equals its text key. A row that is not there yields
// "(missing)", so the comparison fails with a readable list instead of a null pointer being used.
QStringList rows(const TroubleshootDialog &dialog)
{
    QStringList texts;
    for (const char *key : { "troubleshoot.msg1", "troubleshoot.msg2", "troubleshoot.msg3" }) {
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
    // 35 percent of each side of the window: 980 gives 343, and 650 gives 227.5, cut to 227.
    EXPECT_EQ(dialog.size(), QSize(343, 227));
    // The two centres may differ by one pixel in one direction, since an odd difference in size
    // cannot be split evenly.
    EXPECT_LE((dialog.geometry().center() - w.window.geometry().center()).manhattanLength(), 1);
    EXPECT_EQ(rows(dialog),
        QStringList({ QStringLiteral("Failed to connect to device"),
            QStringLiteral("It is recommended to use Windows 10 or above"),
            QStringLiteral("Or contact your local dealer") }));

    w.window.resize(1960, 1300);
    // The same 35 percent of 1960 and 1300. There is no wait after the resize, so the dialog must
    // follow the window at once.
    EXPECT_EQ(dialog.size(), QSize(686, 455));
    EXPECT_LE((dialog.geometry().center() - w.window.geometry().center()).manhattanLength(), 1);
}

TEST(TroubleshootDialog, FollowsALanguageSwitchWhileOpen)
{
    Window w(QSize(980, 650));
    TroubleshootDialog dialog(&w.window);
    dialog.open();
    EXPECT_EQ(rows(dialog),
        QStringList({ QStringLiteral("尝试联机连接失败"),
            QStringLiteral("建议使用Win10及以上操作系统"), QStringLiteral("或联系当地经销商") }));
    w.texts.setLanguage(Language::En);
    QTRY_COMPARE(rows(dialog).constFirst(), QStringLiteral("Failed to connect to device"));
    // Read without a second wait, so the rows have to change together.
    EXPECT_EQ(rows(dialog).constLast(), QStringLiteral("Or contact your local dealer"));
}

TEST(TroubleshootDialog, OnlyItsCloseButtonClosesIt)
{
    Window w(QSize(980, 650));
    TroubleshootDialog dialog(&w.window);
    // Set up before the first open() and kept for both rounds, so its count runs on from 1 to 2.
    QSignalSpy finished(&dialog, &QDialog::finished);
    dialog.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));

    // A click beside the dialog, on the window it covers.
    QTest::mouseClick(w.window.windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 10));
    // The click enters through the window's QWindow, as platform input does, so Qt's modal
    // blocking takes part. The point (10, 10) is clear of the dialog, which starts about 318
    // pixels in and 211 down.
    EXPECT_TRUE(dialog.isVisible());

    QToolButton *close = dialog.closeButton();
    const QRect button(close->mapTo(&dialog, QPoint(0, 0)), close->size());
    // With a dialog of 343 by 227 the button must start to the right of 257 and end above 56.
    EXPECT_GT(button.left(), dialog.width() * 3 / 4); // top right
    EXPECT_LT(button.bottom(), dialog.height() / 4);
    QTest::mouseClick(close, Qt::LeftButton);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(finished.count(), 1);

    // A screen reader finds the button by name and presses it.
    dialog.open();
    // The pointer from the first round is still good: closing only hides the dialog, and its
    // button lives as long as it does.
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(close);
    ASSERT_NE(accessible, nullptr);
    // Compared through the key, so the name has to be the one for the language in use, here
    // Chinese.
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
        // Renders the dialog's own widgets into a picture, so other windows on the screen cannot
        // show up in it.
        const QImage picture = dialog.grab().toImage();
        EXPECT_TRUE(picture.save(uitest::picturePath(c.file)));
        EXPECT_EQ(picture.pixelColor(1, 1), QColor(0xee, 0xee, 0xee)); // the frame
        for (const QLabel *row : dialog.findChildren<QLabel *>()) {
            // The row's place is mapped into the dialog, because its own geometry is relative to
            // its parent.
            const QRect inDialog(row->mapTo(&dialog, QPoint(0, 0)), row->size());
            EXPECT_TRUE(dialog.rect().contains(inDialog)) << row->text().toStdString();
            // A narrower row breaks into more lines; heightForWidth() gives the height its text
            // needs at the width it got.
            EXPECT_GE(row->height(), row->heightForWidth(row->width()))
                << row->text().toStdString();
        }
    }
}

// Given what the attempt found (as on Linux), the dialog names what was tried and the steps that
// apply there, between the processor's first and last rows, and never sends the user to Windows.
TEST(TroubleshootDialog, NamesWhatWasTriedAndTheStepsThatApply)
{
    using Findings = TroubleshootDialog::Findings;
    struct Case
    {
        const char *name;
        Findings findings;
        // The rows expected between the fixed first and last one, in English and from top to
        // bottom.
        QStringList middle;
    };
    // Several ids share one row, joined with ", ", and an empty id list selects a different
    // sentence. The network case has a single step and none of the USB ones.
    const Case cases[] = {
        { "USB devices listed",
            { QStringLiteral("hid"), { QStringLiteral("1210:0350"), QStringLiteral("046d:c52b") },
                {} },
            { QStringLiteral(
                  "USB devices found: 1210:0350, 046d:c52b; none answered as a processor"),
                QStringLiteral("Check the cable and that the processor is switched on"),
                QStringLiteral(
                    "Install the udev rule (docs/usb-access.md), then plug the processor in again"),
                QStringLiteral(
                    "Check your access: getfacl /dev/bus/usb/BUS/DEVICE lists you with rw") } },
        { "no USB device", { QStringLiteral("hid"), {}, {} },
            { QStringLiteral("No USB device found that this program may open"),
                QStringLiteral("Check the cable and that the processor is switched on"),
                QStringLiteral(
                    "Install the udev rule (docs/usb-access.md), then plug the processor in again"),
                QStringLiteral(
                    "Check your access: getfacl /dev/bus/usb/BUS/DEVICE lists you with rw") } },
        { "--net address", { QStringLiteral("net"), {}, { QStringLiteral("192.168.1.20:5000") } },
            { QStringLiteral("Tried the processor at 192.168.1.20:5000: no answer"),
                QStringLiteral(
                    "Check the address, the network cable and that UDP is not blocked") } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Window w(QSize(980, 650));
        w.texts.setLanguage(Language::En);
        TroubleshootDialog dialog(&w.window, c.findings);
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QStringList expected = QStringList { QStringLiteral("Failed to connect to device") }
            + c.middle + QStringList { QStringLiteral("Or contact your local dealer") };
        EXPECT_EQ(shownRows(dialog), expected);
        // 60 percent of 980 by 650, more than the 35 percent used without findings, and the same
        // however many rows there are.
        EXPECT_EQ(dialog.size(), QSize(588, 390));
        // The rows follow a language switch, what was tried included.
        w.texts.setLanguage(Language::Zh);
        QTRY_COMPARE(shownRows(dialog).constFirst(), QStringLiteral("尝试联机连接失败"));
        // Only the first case has ids. They must appear unchanged inside the translated row,
        // directly below the heading row.
        if (!c.findings.usbIds.isEmpty()) {
            EXPECT_EQ(shownRows(dialog).at(1),
                QStringLiteral("找到的 USB 设备：1210:0350, 046d:c52b，均未作为处理器应答"));
        }
        // "Win" matches both "Windows" and the "Win10" of the Chinese text. This loop reads the
        // Chinese rows; the exact comparison above has settled the English ones.
        for (const QString &row : shownRows(dialog))
            EXPECT_FALSE(row.contains(QStringLiteral("Win"))) << row.toStdString();
    }
}

// Pictures of the dialog as Linux shows it, in both languages at the design size and at the
// small window; nothing may be cut off.
TEST(TroubleshootDialog, PicturesWithWhatWasTried)
{
    // The cases below point to these two objects, so they must stay alive until the loop ends.
    const TroubleshootDialog::Findings usb { QStringLiteral("hid"), { QStringLiteral("1210:0350") },
        {} };
    const TroubleshootDialog::Findings net { QStringLiteral("net"), {},
        { QStringLiteral("192.168.1.20:5000") } };
    struct Case
    {
        Language language;
        QSize window;
        const TroubleshootDialog::Findings *findings;
        const char *file;
    };
    const Case cases[] = {
        { Language::Zh, QSize(980, 650), &usb, "troubleshoot-linux-zh.png" },
        { Language::En, QSize(980, 650), &usb, "troubleshoot-linux-en.png" },
        { Language::Zh, QSize(640, 360), &usb, "troubleshoot-linux-zh-640.png" },
        { Language::En, QSize(640, 360), &usb, "troubleshoot-linux-en-640.png" },
        { Language::En, QSize(640, 360), &net, "troubleshoot-net-en-640.png" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file);
        Window w(c.window);
        w.texts.setLanguage(c.language);
        TroubleshootDialog dialog(&w.window, *c.findings);
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        const QImage picture = dialog.grab().toImage();
        EXPECT_TRUE(picture.save(uitest::picturePath(c.file)));
        for (const QLabel *row : dialog.findChildren<QLabel *>()) {
            const QRect inDialog(row->mapTo(&dialog, QPoint(0, 0)), row->size());
            EXPECT_TRUE(dialog.rect().contains(inDialog)) << row->text().toStdString();
            // The longer rows with findings wrap more in the 640 by 360 window, where a row that
            // is too low would lose its last line.
            EXPECT_GE(row->height(), row->heightForWidth(row->width()))
                << row->text().toStdString();
        }
    }
}
