#include "tests/support/eventloopchecker.h"
#include "tests/ui/shellpage.h"
#include "ui/eq/curve/eqcurveview.h"
#include "ui/panels/channelpanel.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/panelarea.h"
#include "ui/text/text.h"

#include <QPointer>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

using shelltest::ShellPage;

// The whole program path of one edit: the page finds the simulated processor on its own, the
// connect button says so in green, and a band dragged on the Music curve ends up in the
// processor's stored block.
TEST(ShellLink, ConnectsShowsTheProcessorAndSendsADraggedBand)
{
    ShellPage f;
    QPushButton *connectButton = f.page->leftBar()->connectButton();
    EXPECT_EQ(connectButton->text(), ui::text::text(u"disconnected"));
    ASSERT_TRUE(f.showConnected());
    ASSERT_TRUE(shelltest::eventually([&] {
        return connectButton->text() == ui::text::text(u"connected");
    })) << connectButton->text().toStdString();
    EXPECT_EQ(connectButton->palette().color(QPalette::Button), QColor(0x1c, 0xc0, 0x58));
    EXPECT_EQ(connectButton->palette().color(QPalette::ButtonText), QColor(Qt::white));
    EXPECT_EQ(connectButton->focusPolicy(), Qt::NoFocus);

    auto *editor = f.page->panelArea()->current()->findChild<ui::ChannelPanel *>();
    ASSERT_NE(editor, nullptr);
    ui::EqCurveView *curve = editor->curve();
    ASSERT_EQ(curve->infoList().size(), 15u);
    const auto center = curve->handleCenter(4);
    ASSERT_TRUE(center);
    const QPoint from = center->toPoint();
    const QPoint to = from - QPoint(0, 40); // upwards: more gain
    QTest::mousePress(curve, Qt::LeftButton, Qt::NoModifier, from);
    QTest::mouseMove(curve, to);
    QTest::mouseRelease(curve, Qt::LeftButton, Qt::NoModifier, to);
    const int gain = curve->infoList()[4]->gain;
    EXPECT_GT(gain, 0);

    // Band 4 of the music block lives after the four before it: 8 bytes each, gain + 250 as a word.
    ASSERT_TRUE(shelltest::eventually(
        [&] {
            return shelltest::wordAt(f.processor->state().modes[0][0], 4 * 8 + 4) == gain + 250;
        },
        5000))
        << shelltest::wordAt(f.processor->state().modes[0][0], 4 * 8 + 4);

    // A click on the connect button lets the link go; the caption follows. The dragged band is
    // not stored to a mode, so the click asks first: yes.
    f.platform.answers.push_back(true);
    QTest::mouseClick(connectButton, Qt::LeftButton);
    ASSERT_TRUE(shelltest::eventually([&] {
        return connectButton->text() == ui::text::text(u"disconnected");
    })) << connectButton->text().toStdString();
    EXPECT_FALSE(f.stack.service().connected());
}

// The page goes while its link is busy: first while it synchronises, then once its editors show
// the processor's bands. Its widgets go before the session they show, which carries on, and
// nothing of the page answers afterwards (AddressSanitizer sees any late use).
TEST(ShellLink, ClosesCleanlyWhileSynchronisingAndWhenConnected)
{
    for (const bool midSync : { true, false }) {
        SCOPED_TRACE(midSync ? "while synchronising" : "when connected");
        ShellPage f;
        QPointer<QPushButton> connectButton = f.page->leftBar()->connectButton();
        QObject guard;
        if (midSync) {
            // Gone at the next turn of the event loop, while the first block read waits.
            QObject::connect(&f.stack.service(), &device::DeviceService::synchoronizeState, &guard,
                [&f, &guard](const QString &state) {
                    if (state == QLatin1String("begin"))
                        QTimer::singleShot(0, &guard, [&f] { f.page.reset(); });
                });
            f.page->show();
            ASSERT_TRUE(shelltest::eventually([&] { return !f.page; }, 10000));
        } else {
            ASSERT_TRUE(f.showConnected());
            f.page.reset();
        }
        EXPECT_TRUE(connectButton.isNull());
        // The bridge is still served: the host thread was not left inside a call of the page.
        const host::HostReply listing
            = QCoro::waitFor(f.bridge.call(QStringLiteral("hid_io_list")));
        EXPECT_TRUE(listing.isOk());
    }
}

// The window's quit path as the program takes it: the page detaches, its owner closes the stack
// and awaits the exchange, and only then the page goes. Neither the page nor its parts answer
// the link's closing (the caption stays, no message box, no new attempt), and the page goes
// without turning the event loop.
TEST(ShellLink, QuitPathDetachesThePageThenClosesTheStackAndThePageGoesWithoutWaiting)
{
    ShellPage f;
    ASSERT_TRUE(f.showConnected());
    QPushButton *connectButton = f.page->leftBar()->connectButton();
    ASSERT_TRUE(shelltest::eventually([&] {
        return connectButton->text() == ui::text::text(u"connected");
    })) << connectButton->text().toStdString();
    const std::size_t platformCalls = f.platform.calls.size();

    f.page->detach();
    QCoro::waitFor(f.stack.close());
    EXPECT_TRUE(f.stack.isClosed());
    EXPECT_FALSE(f.stack.connection().connected());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(connectButton->text(), ui::text::text(u"connected"));
    EXPECT_EQ(f.platform.calls.size(), platformCalls);
    EXPECT_TRUE(f.stack.isClosed()) << "the page tried the link again";

    EventLoopChecker checker;
    f.page.reset();
    EXPECT_EQ(checker.turns(), 0);
}
