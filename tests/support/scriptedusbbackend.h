#pragma once

#include "host/usb/usbbackend.h"

#include <QByteArray>

#include <deque>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace usbtest {

// The answer to one interrupt transfer. transferred < 0 means "the whole buffer"; for an IN
// endpoint data is copied into the buffer.
struct ScriptedTransfer
{
    int code = 0;
    int transferred = -1;
    QByteArray data;
};

// A configuration as the device reports it; error makes reading its descriptor fail.
struct ScriptedConfig
{
    int error = 0;
    host::UsbConfigDescriptor descriptor;
};

// One attached device: its descriptors, the code each operation answers with, and what was
// done to it.
struct ScriptedDevice
{
    std::string name;
    quint16 vendorId = 0;
    quint16 productId = 0;
    std::vector<ScriptedConfig> configurations;
    int activeConfiguration = 1;
    std::set<int> kernelDriverBound;

    int descriptorError = 0;
    int openError = 0;
    int resetError = 0;
    int setConfigurationError = 0;
    int claimError = 0;
    int altSettingError = 0;

    // Consumed one per transfer; when empty an IN transfer times out and an OUT transfer
    // succeeds in full.
    std::deque<ScriptedTransfer> transfers;

    // Observed.
    std::vector<QByteArray> sentPackets;
    std::vector<quint8> transferEndpoints;
    std::vector<quint32> transferTimeouts;
    int openHandles = 0;
};

// The operations every device saw, in order, as "name op args".
using CallLog = std::vector<std::string>;

// A USB backend whose devices are written by the test.
class ScriptedUsbBackend : public host::UsbBackend
{
public:
    ScriptedUsbBackend()
        : m_log(std::make_shared<CallLog>())
    { }

    int deviceList(std::vector<std::shared_ptr<host::UsbDevice>> &devices) override;

    std::shared_ptr<ScriptedDevice> add(ScriptedDevice device);

    std::vector<std::shared_ptr<ScriptedDevice>> devices;
    int listError = 0;

    const CallLog &log() const { return *m_log; }
    void clearLog() { m_log->clear(); }
    // The log entries of one device.
    CallLog logOf(const std::string &name) const;

private:
    std::shared_ptr<CallLog> m_log;
};

// Builders.
host::UsbEndpointDescriptor interruptIn(quint8 number, quint16 size);
host::UsbEndpointDescriptor interruptOut(quint8 number, quint16 size);
host::UsbEndpointDescriptor bulkIn(quint8 number, quint16 size);
host::UsbEndpointDescriptor bulkOut(quint8 number, quint16 size);
host::UsbInterfaceSetting setting(quint8 interfaceNumber, quint8 alternateSetting,
    std::vector<host::UsbEndpointDescriptor> endpoints, quint8 interfaceClass = 3,
    quint8 subClass = 0, quint8 protocol = 0);
host::UsbConfigDescriptor config(
    quint8 value, std::vector<std::vector<host::UsbInterfaceSetting>> interfaces);

// A HID device like the processor: configuration 1, interface 0 with an interrupt IN endpoint
// 0x81 and an interrupt OUT endpoint 0x01 of the given packet sizes.
ScriptedDevice processor(std::string name, quint16 vendorId = 0x1210, quint16 productId = 0x0350,
    quint16 inSize = 64, quint16 outSize = 64);

} // namespace usbtest
