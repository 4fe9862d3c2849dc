/*
 * Carries the host's USB calls to a SimProcessor without any hardware. deviceList creates
 * SimDevice objects, open turns one into a SimHandle, and interruptTransfer on that handle moves
 * the packets: OUT data goes straight into the processor, IN requests wait for a reply until their
 * time-out. The update-mode flag chosen at listing time decides which half of the processor a link
 * talks to, and the plugging number ties an update link to one stay of the unit. Devices and
 * handles share ownership of the processor and the packet counter, so they stay usable after the
 * backend is gone.
 */
#include "sim/simusbbackend.h"

#include "host/usb/processorids.h"

#include <algorithm>
#include <atomic>
#include <thread>

namespace sim {

using namespace host;

namespace {

constexpr quint8 kInEndpoint = 0x81;
constexpr quint8 kOutEndpoint = 0x01;
// libusb treats a zero time-out as "no limit"; the simulator caps it so nothing hangs for ever.
constexpr auto kLongestWait = std::chrono::seconds(60);

// A packet's latency, kept to within a few microseconds: a plain sleep overshoots a
// millisecond by 5 to 15 % (timer slack, wake-up), which would be charged to the program in
// the latency benchmarks. Sleeps most of the way, then yields until the deadline.
void waitExactly(std::chrono::milliseconds latency)
{
    constexpr auto kSpinMargin = std::chrono::microseconds(200);
    const auto deadline = SimProcessor::Clock::now() + latency;
    // A latency of 1 ms sleeps for about 0.8 ms and yields through the last 0.2 ms.
    if (latency > kSpinMargin)
        std::this_thread::sleep_until(deadline - kSpinMargin);
    while (SimProcessor::Clock::now() < deadline)
        std::this_thread::yield();
}

// An open link to one of the two units. The set-up calls succeed without doing anything, because
// there is no interface to claim and no kernel driver to detach; only interruptTransfer reaches
// the processor.
class SimHandle : public UsbDeviceHandle
{
public:
    SimHandle(std::shared_ptr<SimProcessor> processor, bool updateMode, int plugging, bool padded,
        std::shared_ptr<std::atomic<long>> packets)
        : m_processor(std::move(processor))
        , m_updateMode(updateMode)
        , m_plugging(plugging)
        , m_padded(padded)
        , m_packets(std::move(packets))
    { }

    int reset() override { return usbcode::kSuccess; }
    int activeConfiguration(int &value) override
    {
        // Must agree with the configurationValue that configDescriptor reports, so the host finds
        // the device already configured.
        value = 1;
        return usbcode::kSuccess;
    }
    int setConfiguration(int) override { return usbcode::kSuccess; }
    int claimInterface(int) override { return usbcode::kSuccess; }
    int releaseInterface(int) override { return usbcode::kSuccess; }
    int setInterfaceAltSetting(int, int) override { return usbcode::kSuccess; }
    int kernelDriverActive(int) override { return 0; }
    int setAutoDetachKernelDriver(bool) override { return usbcode::kSuccess; }

    // Blocks the calling thread for the latency and, on an IN request, for up to the time-out as
    // well. transferred stays 0 on every path that returns an error.
    int interruptTransfer(
        quint8 endpoint, std::span<quint8> buffer, quint32 timeoutMs, int &transferred) override
    {
        transferred = 0;
        const int latency = m_processor->knobs().latencyMs;
        if (latency > 0)
            waitExactly(std::chrono::milliseconds(latency));
        // Each attempt costs one count of the unplug knob, in either direction and even if an IN
        // request then times out.
        if (m_processor->countPacketAndCheckUnplugged())
            return usbcode::kIo;
        // Checked on every transfer, because the unit can leave in the middle of an update. After
        // a new listing the number no longer matches, so this old handle keeps failing while a
        // newly opened one works.
        if (m_updateMode && m_processor->updateUnitGone(m_plugging))
            return usbcode::kIo;
        ++*m_packets;
        if (endpoint == kOutEndpoint) {
            const QByteArray packet(
                reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size()));
            if (m_updateMode)
                m_processor->receiveUpdatePacket(packet);
            else
                m_processor->receiveReport(packet);
            // An OUT packet is always accepted whole; a lost or malformed request shows only as a
            // missing reply.
            transferred = int(buffer.size());
            return usbcode::kSuccess;
        }
        if (endpoint != kInEndpoint)
            return usbcode::kPipe;
        const auto wait = timeoutMs == 0 ? std::chrono::milliseconds(kLongestWait)
                                         : std::chrono::milliseconds(timeoutMs);
        const auto deadline = SimProcessor::Clock::now() + wait;
        // One look is enough in update mode: the reply is stored while the OUT packet is being
        // handled, so a host that sends first and then reads finds it here. Normal-mode replies
        // can be due later and need the waiting loop.
        const auto reply = m_updateMode ? m_processor->takeUpdateReply() : awaitReport(deadline);
        if (!reply) {
            // The full time-out is spent before reporting it, as on a real bus; returning at once
            // would let a retrying host spin.
            if (m_updateMode)
                std::this_thread::sleep_until(deadline);
            return usbcode::kTimeout;
        }
        std::fill(buffer.begin(), buffer.end(), quint8(0));
        // A reply longer than the buffer is cut to fit. A 12-byte report in a 64-byte buffer is
        // copied whole, and transferred then becomes 64 when padded and 12 when not.
        const auto count = std::min<size_t>(size_t(reply->size()), buffer.size());
        std::copy_n(reinterpret_cast<const quint8 *>(reply->constData()), count, buffer.begin());
        // A HID device fills the whole packet, zeros behind the report's data; update-mode
        // replies always do. Short packets are kept for checking the program against a peer
        // that sends reports at their own length.
        transferred = m_updateMode || m_padded ? int(buffer.size()) : int(count);
        return usbcode::kSuccess;
    }

private:
    // Sleeps until the front report is due, then tries again. With a 100 ms time-out, a report due
    // in 30 ms is returned after 30 ms; one due in 1000 ms gives nothing after 100 ms and stays
    // queued for a later request.
    std::optional<QByteArray> awaitReport(SimProcessor::Clock::time_point deadline)
    {
        while (true) {
            if (auto report = m_processor->takeReport())
                return report;
            const auto next = m_processor->nextReportAt();
            if (!next || *next > deadline) {
                std::this_thread::sleep_until(deadline);
                // A last try at the deadline catches a report that another thread queued during
                // the sleep.
                return m_processor->takeReport();
            }
            std::this_thread::sleep_until(*next);
        }
    }

    std::shared_ptr<SimProcessor> m_processor;
    bool m_updateMode;
    int m_plugging;
    bool m_padded;
    std::shared_ptr<std::atomic<long>> m_packets;
};

// A listing entry, which holds no link itself. It remembers the plugging number of its listing, so
// an entry kept from before the unit left can no longer be opened.
class SimDevice : public UsbDevice
{
public:
    SimDevice(std::shared_ptr<SimProcessor> processor, bool updateMode, int plugging, bool padded,
        std::shared_ptr<std::atomic<long>> packets)
        : m_processor(std::move(processor))
        , m_updateMode(updateMode)
        , m_plugging(plugging)
        , m_padded(padded)
        , m_packets(std::move(packets))
    { }

    int deviceDescriptor(UsbDeviceDescriptor &descriptor) override
    {
        descriptor.vendorId = m_updateMode ? host::kUpdateModeVendorId : host::kProcessorVendorId;
        descriptor.productId
            = m_updateMode ? host::kUpdateModeProductId : host::kProcessorProductId;
        descriptor.numConfigurations = 1;
        return usbcode::kSuccess;
    }

    int configDescriptor(quint8 index, UsbConfigDescriptor &descriptor) override
    {
        // Index 0 is the only one, in step with numConfigurations = 1.
        if (index != 0)
            return usbcode::kNotFound;
        UsbInterfaceSetting setting;
        setting.interfaceClass = 3; // HID, no boot protocol
        // Attribute 3 marks an interrupt endpoint in a USB endpoint descriptor.
        setting.endpoints = { { kInEndpoint, 3, SimUsbBackend::kPacketSize },
            { kOutEndpoint, 3, SimUsbBackend::kPacketSize } };
        descriptor.configurationValue = 1;
        descriptor.interfaces = { UsbInterfaceDescriptor { { setting } } };
        return usbcode::kSuccess;
    }

    int open(std::unique_ptr<UsbDeviceHandle> &handle) override
    {
        if (m_processor->isUnplugged() || (m_updateMode && m_processor->updateUnitGone(m_plugging)))
            return usbcode::kNoDevice;
        handle = std::make_unique<SimHandle>(
            m_processor, m_updateMode, m_plugging, m_padded, m_packets);
        return usbcode::kSuccess;
    }

private:
    std::shared_ptr<SimProcessor> m_processor;
    bool m_updateMode;
    int m_plugging;
    bool m_padded;
    std::shared_ptr<std::atomic<long>> m_packets;
};

} // namespace

SimUsbBackend::SimUsbBackend(std::shared_ptr<SimProcessor> processor, Padding padding)
    : m_processor(std::move(processor))
    , m_padding(padding)
    , m_packets(std::make_shared<std::atomic<long>>(0))
{ }

int SimUsbBackend::deviceList(std::vector<std::shared_ptr<UsbDevice>> &devices)
{
    devices.clear();
    // An unplugged processor gives an empty list, not an error, just as a bus with nothing
    // attached would.
    if (m_processor->isUnplugged())
        return usbcode::kSuccess;
    const bool padded = m_padding == Padding::FullPacket;
    // The plugging number is only looked at in update mode, so 0 serves as a filler here.
    devices.push_back(std::make_shared<SimDevice>(m_processor, false, 0, padded, m_packets));
    if (m_processor->knobs().firmwareModePresent) {
        // Listing has a side effect: it brings a departed unit back under a new number, so this
        // must run before the entry is made.
        const int plugging = m_processor->plugUpdateUnitForListing();
        devices.push_back(
            std::make_shared<SimDevice>(m_processor, true, plugging, padded, m_packets));
    }
    return usbcode::kSuccess;
}

long SimUsbBackend::packetCount() const
{
    return m_packets->load();
}

} // namespace sim
