#pragma once

#include "host/usb/usbbackend.h"
#include "sim/simprocessor.h"

#include <atomic>
#include <memory>

namespace sim {

// Presents a simulated processor as a USB device with one HID interface and a pair of 64-byte
// interrupt endpoints, so the host's whole USB path runs unchanged. With the firmware knob set, a
// second unit waiting for firmware (vendor 4624, product 61840) is attached too.
// Like real hardware it sends every IN report at the full packet size, zero-padded behind the
// data, unless told to send short packets. Called on the host thread; packets cost the latency
// knob's milliseconds each.
class SimUsbBackend : public host::UsbBackend
{
public:
    static constexpr quint16 kPacketSize = 64;

    // How a normal-mode reply report travels in its IN packet.
    enum class Padding {
        FullPacket, // zero-padded to the packet size, as a HID device sends it
        None, // a short packet of the report's own length
    };

    explicit SimUsbBackend(
        std::shared_ptr<SimProcessor> processor, Padding padding = Padding::FullPacket);

    int deviceList(std::vector<std::shared_ptr<host::UsbDevice>> &devices) override;

    // Total interrupt packets moved in either direction, for benchmarks.
    [[nodiscard]] long packetCount() const;

private:
    std::shared_ptr<SimProcessor> m_processor;
    Padding m_padding;
    std::shared_ptr<std::atomic<long>> m_packets;
};

} // namespace sim
