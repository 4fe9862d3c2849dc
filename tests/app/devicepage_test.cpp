#include "app/devicepage.h"
#include "host/hostbridge.h"
#include "host/hostcommands.h"
#include "model/eqtables.h"
#include "sim/modeldefaults.h"
#include "sim/withsimulatorbackend.h"
#include "ui/panels/channeleqeditor.h"

#include <QLabel>
#include <QTabWidget>
#include <QTest>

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
