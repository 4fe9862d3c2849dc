#include "host/bridge/hostbridge.h"
#include "host/bridge/hostcommands.h"
#include "sim/modeldefaults.h"
#include "sim/simusbbackend.h"

#include <gtest/gtest.h>

using namespace host;

namespace {

struct SimHost
{
    explicit SimHost(sim::SimUsbBackend::Padding padding = sim::SimUsbBackend::Padding::FullPacket)
        : backend(std::make_shared<sim::SimUsbBackend>(processor, padding))
    { }

    // Members are built in this order: the backend needs the processor and the bridge needs the
    // backend, so neither may move up.
    std::shared_ptr<sim::SimProcessor> processor
        = std::make_shared<sim::SimProcessor>(sim::defaultProcessorState(), sim::modelFieldMap());
    std::shared_ptr<sim::SimUsbBackend> backend;
    HostBridge bridge { programCommands({ {}, backend }) };

    HostReply call(const char *name, Json args = Json::object())
    {
        return QCoro::waitFor(bridge.call(QString::fromLatin1(name), std::move(args)));
    }
};

} // namespace

TEST(SimUsbBackend, ListsTheProcessorAndTheUnitWaitingForFirmware)
{
    SimHost host;
    auto knobs = host.processor->knobs();
    knobs.firmwareModePresent = true;
    host.processor->setKnobs(knobs);
    EXPECT_EQ(host.call("hid_io_list").value(),
        Json::parse(R"([{"id":0,"vid":4624,"pid":848},{"id":1,"vid":4624,"pid":61840}])"));
}

// ReadCurrentMode as one report; the reply [1, 5, frame] fills a whole packet, or, when asked
// for short packets, only its own seven bytes. A second read finds nothing and times out.
TEST(SimUsbBackend, AnswersAReportPaddedOrShort)
{
    struct Case
    {
        const char *name;
        sim::SimUsbBackend::Padding padding;
        std::size_t size;
    };
    const Case cases[] = {
        { "full packet", sim::SimUsbBackend::Padding::FullPacket, 64 },
        { "short packet", sim::SimUsbBackend::Padding::None, 7 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        SimHost host(c.padding);
        ASSERT_EQ(host.call("hid_io_list").value().size(), 1u);
        ASSERT_TRUE(
            host.call("hid_write",
                    { { "id", 0 },
                        { "data", { 1, 9, 0xFE, 9, 0x23, 0x23, 0x23, 9, 0x23, 0x23, 0xBF } } })
                .isOk());
        const HostReply reply = host.call("hid_read", { { "id", 0 }, { "timeout", 200 } });
        ASSERT_TRUE(reply.isOk());
        ASSERT_EQ(reply.value().size(), c.size);
        EXPECT_EQ(reply.value()[1], 5);
        EXPECT_EQ(reply.value()[2], 254);
        EXPECT_EQ(reply.value()[5], 0); // data 1: mode 0
        for (size_t at = 7; at < c.size; ++at)
            EXPECT_EQ(reply.value()[at], 0) << "byte " << at;
        EXPECT_EQ(host.call("hid_read", { { "id", 0 }, { "timeout", 20 } }).error(),
            QStringLiteral(R"(Other("Operation timed out"))"));
    }
}

TEST(SimUsbBackend, UnplugRaisesDisconnectedAndHidesTheDevice)
{
    SimHost host;
    std::vector<QString> events;
    QObject::connect(&host.bridge, &HostBridge::hostEvent, &host.bridge,
        [&events](const QString &name) { events.push_back(name); });
    ASSERT_EQ(host.call("hid_io_list").value().size(), 1u);
    auto knobs = host.processor->knobs();
    knobs.unplugAfter = 0;
    host.processor->setKnobs(knobs);
    // With unplugAfter at 0 the device is gone at once, so the read reports the loss instead of a
    // time-out.
    EXPECT_EQ(host.call("hid_read", { { "id", 0 }, { "timeout", 20 } }).error(),
        QStringLiteral("Disconnected"));
    EXPECT_EQ(events, std::vector<QString> { QStringLiteral("disconnected") });
    EXPECT_EQ(host.call("hid_io_list").value(), Json::array());
    // This call alone brings the device back; the knob needs no reset.
    host.processor->replug();
    EXPECT_EQ(host.call("hid_io_list").value().size(), 1u);
}
