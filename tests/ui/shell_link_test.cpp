#include "app/devicepage.h"
#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "model/eq/eqtables.h"
#include "sim/modeldefaults.h"
#include "sim/withsimulatorbackend.h"
#include "ui/panels/channeleqeditor.h"

#include <QLabel>
#include <QPointer>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

// The whole program path of one edit: the page finds the simulated processor over the host's
// USB commands, shows its parameters, and a band dragged on the Music curve ends up in the
// processor's stored block.
TEST(DevicePage, ConnectsShowsTheProcessorAndSendsADraggedBand)
{
    sim::ProcessorState state = sim::defaultProcessorState();
    auto processor = std::make_shared<sim::SimProcessor>(state, sim::modelFieldMap());
    host::HostBridge bridge(host::programCommands(
        { {}, sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone, processor).backend }));
    app::DevicePage page(bridge);
    page.resize(980, 650);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));

    auto *stateLabel = page.findChild<QLabel *>(QStringLiteral("link-state"));
    ASSERT_NE(stateLabel, nullptr);
    QTRY_COMPARE_WITH_TIMEOUT(stateLabel->text(), QStringLiteral("Connected"), 10000);
    EXPECT_TRUE(page.service().connected());

    auto *tabs = page.findChild<QTabWidget *>();
    ASSERT_NE(tabs, nullptr);
    EXPECT_EQ(tabs->tabText(0), QStringLiteral("Music"));
    auto *editor = qobject_cast<ui::ChannelEqEditor *>(tabs->widget(0));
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
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            const QByteArray block = processor->state().modes[0][0];
            const int stored = quint8(block.at(4 * 8 + 4)) * 250 + quint8(block.at(4 * 8 + 5));
            return stored == gain + 250;
        }(),
        5000);
}

// The page goes while its link is busy: first while it synchronises, then once its editors show
// the processor's bands. Its editors go before the session they show, the link closes, and
// nothing of the page answers afterwards (AddressSanitizer sees any late use).
TEST(DevicePage, ClosesCleanlyWhileSynchronisingAndWhenConnected)
{
    for (const bool midSync : { true, false }) {
        SCOPED_TRACE(midSync ? "while synchronising" : "when connected");
        const sim::SimulatorBackend simulator
            = sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone);
        host::HostBridge bridge(host::programCommands({ {}, simulator.backend }));
        auto page = std::make_unique<app::DevicePage>(bridge);
        QPointer<QLabel> stateLabel = page->findChild<QLabel *>(QStringLiteral("link-state"));
        ASSERT_TRUE(stateLabel);
        QObject guard;
        if (midSync) {
            // Gone at the next turn of the event loop, while the first block read waits.
            QObject::connect(&page->service(), &device::DeviceService::synchoronizeState, &guard,
                [&page, &guard](const QString &state) {
                    if (state == QLatin1String("begin"))
                        QTimer::singleShot(0, &guard, [&page] { page.reset(); });
                });
        }
        page->show();
        if (midSync) {
            QTRY_VERIFY_WITH_TIMEOUT(!page, 10000);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(stateLabel->text(), QStringLiteral("Connected"), 10000);
            page.reset();
        }
        EXPECT_TRUE(stateLabel.isNull());
        // The bridge is still served: the host thread was not left inside a call of the page.
        const host::HostReply listing = QCoro::waitFor(bridge.call(QStringLiteral("hid_io_list")));
        EXPECT_TRUE(listing.isOk());
    }
}
