#include "tests/support/logcapture.h"
#include "tests/ui/shellpage.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/mastervolume.h"
#include "ui/shell/panelarea.h"
#include "ui/text/text.h"

#include <QHostAddress>
#include <QProcess>
#include <QPushButton>
#include <QUdpSocket>

#include <gtest/gtest.h>

using uitest::FakePlatform;

namespace {

// A separate mz350-sim process serving on one loopback port, which a test can kill outright
// and start again on the same port.
class SimProcess
{
public:
    explicit SimProcess(quint16 port)
        : m_port(port)
    { }
    ~SimProcess() { kill(); }
    SimProcess(const SimProcess &) = delete;
    SimProcess &operator=(const SimProcess &) = delete;

    // A loopback port nothing listens on right now.
    static quint16 freePort()
    {
        QUdpSocket probe;
        probe.bind(QHostAddress::LocalHost, 0);
        return probe.localPort();
    }

    // Starts the simulator and waits until it says it serves; false when it never does.
    [[nodiscard]] bool start()
    {
        m_said.clear();
        m_process.start(QStringLiteral(MZ350_SIM_PROGRAM),
            { QStringLiteral("--udp"), QStringLiteral("127.0.0.1:%1").arg(m_port) });
        return shelltest::eventually([this] {
            m_said += m_process.readAllStandardError();
            return m_said.contains("serving");
        });
    }

    // SIGKILL, as a crash or a pulled power cord would end it; waits until it has gone.
    void kill()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished(5000);
    }

    [[nodiscard]] QString said() const { return QString::fromUtf8(m_said); }

private:
    quint16 m_port;
    QProcess m_process;
    QByteArray m_said;
};

qsizetype messagesOf(const FakePlatform &platform)
{
    return std::count_if(
        platform.calls.cbegin(), platform.calls.cend(), [](const FakePlatform::Record &record) {
            return record.call == FakePlatform::Call::Message;
        });
}

int completedSynchronisations(const QSignalSpy &states)
{
    int count = 0;
    for (const QList<QVariant> &state : states)
        count += state.at(0).toString() == QLatin1String("complete") ? 1 : 0;
    return count;
}

// Connection attempts that found no processor answering.
qsizetype failedProbes(const LogCapture &log)
{
    const std::vector<LogCapture::Line> lines = log.lines();
    return std::count_if(lines.cbegin(), lines.cend(), [](const LogCapture::Line &line) {
        return line.message.find("probe failed") != std::string::npos;
    });
}

// The page composed as the program composes it with --net ADDR:PORT: every attempt goes over
// UDP to that address, the first one as soon as the page is drawn.
struct NetShellPage : shelltest::ShellHost, uitest::PageComposition
{
    explicit NetShellPage(quint16 port)
        : ShellHost(sim::defaultProcessorState())
        , PageComposition(bridge, platform, shelltest::ShellPage::options(), linkOptions())
        , synchronised(&stack.service(), &device::DeviceService::synchoronizeState)
    {
        stack.connection().setNetEndpoint(
            device::NetEndpoint { QStringLiteral("127.0.0.1"), port });
    }

    static ui::ConnectionController::Options linkOptions()
    {
        ui::ConnectionController::Options options;
        options.linkType = QStringLiteral("net");
        options.firstAttemptDelay = std::chrono::milliseconds(0);
        return options;
    }

    QSignalSpy synchronised;
};

} // namespace

// The simulator process is killed three times in a row and started again on its port each
// time. Each loss opens one box and no other while it lasts; the box goes by itself once the
// processor is back and read again; while offline the panels and the master volumes are
// disabled, and they are live again after the return.
TEST(ShellSimProcess, KillingTheSimulatorThreeTimesLeavesOneBoxAtMostClosedAfterEachReconnect)
{
    LogCapture log("mz350.device");
    const quint16 port = SimProcess::freePort();
    ASSERT_NE(port, 0);
    SimProcess sim(port);
    ASSERT_TRUE(sim.start()) << sim.said().toStdString();
    NetShellPage f(port);
    f.page->resize(980, 650);
    f.page->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(f.page.get()));
    ASSERT_TRUE(shelltest::eventually(
        [&] {
            return completedSynchronisations(f.synchronised) == 1 && f.stack.service().connected();
        },
        10000));
    EXPECT_EQ(f.stack.connection().selectedType(), QStringLiteral("net"));

    QPushButton *connectButton = f.page->leftBar()->connectButton();
    QWidget *panels = f.page->panelArea();
    const QList<QWidget *> volumes = { f.page->leftBar()->volume(0), f.page->leftBar()->volume(1),
        f.page->leftBar()->volume(2) };
    const auto live = [&] {
        return panels->isEnabled() && std::all_of(volumes.cbegin(), volumes.cend(), [](QWidget *w) {
            return w->isEnabled();
        });
    };
    const auto dead = [&] {
        return !panels->isEnabled()
            && std::none_of(
                volumes.cbegin(), volumes.cend(), [](QWidget *w) { return w->isEnabled(); });
    };
    EXPECT_TRUE(live());
    EXPECT_EQ(messagesOf(f.platform), 0);

    for (int loss = 1; loss <= 3; ++loss) {
        SCOPED_TRACE(loss);
        sim.kill();
        ASSERT_TRUE(shelltest::eventually([&] {
            return connectButton->text() == ui::text::text(u"disconnected")
                && messagesOf(f.platform) == loss;
        })) << messagesOf(f.platform);
        EXPECT_EQ(f.platform.openBoxes(), 1);
        EXPECT_EQ(f.platform.calls.back().text, ui::text::text(u"msg.device_disconnected"));
        EXPECT_TRUE(dead());
        // The attempts go on against the dead port meanwhile, each failing: still one box.
        const qsizetype failed = failedProbes(log);
        ASSERT_TRUE(shelltest::eventually([&] { return failedProbes(log) >= failed + 3; }, 10000))
            << failedProbes(log) - failed;
        EXPECT_EQ(f.platform.openBoxes(), 1);
        EXPECT_EQ(messagesOf(f.platform), loss);
        EXPECT_TRUE(dead());

        ASSERT_TRUE(sim.start()) << sim.said().toStdString();
        ASSERT_TRUE(shelltest::eventually(
            [&] { return completedSynchronisations(f.synchronised) == loss + 1; }, 10000));
        ASSERT_TRUE(shelltest::eventually([&] { return f.platform.openBoxes() == 0; }));
        EXPECT_EQ(messagesOf(f.platform), loss);
        EXPECT_EQ(connectButton->text(), ui::text::text(u"connected"));
        EXPECT_TRUE(live());
    }
}
