/*
 * Plays USB devices from data that a test fills in, so code written against the host USB
 * interfaces runs with no hardware. The backend lists devices, a device opens into a handle, and
 * these wrappers share one ScriptedDevice and one call log through shared pointers. Answers are
 * read from the script at the moment of each call, so a test can change an error code or queue a
 * transfer while a handle is open. What was done to a device comes back through the log, the
 * recorded packets and the count of open handles.
 */
#include "tests/support/scriptedusbbackend.h"

#include <algorithm>
#include <cstring>

using namespace host;

namespace usbtest {

namespace {

class ScriptedHandle : public UsbDeviceHandle
{
public:
    ScriptedHandle(std::shared_ptr<ScriptedDevice> device, std::shared_ptr<CallLog> log)
        : m_device(std::move(device))
        , m_log(std::move(log))
    {
        // Raised here and lowered in the destructor, so the count is back at 0 once the last
        // handle to this device is destroyed.
        ++m_device->openHandles;
    }
    ~ScriptedHandle() override
    {
        --m_device->openHandles;
        // There is no separate close call: destroying the handle is the close, and this entry
        // marks when its owner let go.
        note("close");
    }

    int reset() override
    {
        note("reset");
        return m_device->resetError;
    }
    int activeConfiguration(int &configurationValue) override
    {
        configurationValue = m_device->activeConfiguration;
        return 0;
    }
    int setConfiguration(int configurationValue) override
    {
        note("setConfiguration " + std::to_string(configurationValue));
        // A refused change leaves the active configuration alone, so a later query still gives the
        // old value.
        if (m_device->setConfigurationError == 0)
            m_device->activeConfiguration = configurationValue;
        return m_device->setConfigurationError;
    }
    int claimInterface(int interfaceNumber) override
    {
        note("claim " + std::to_string(interfaceNumber));
        return m_device->claimError;
    }
    int releaseInterface(int interfaceNumber) override
    {
        note("release " + std::to_string(interfaceNumber));
        return 0;
    }
    int setInterfaceAltSetting(int interfaceNumber, int alternateSetting) override
    {
        note("altSetting " + std::to_string(interfaceNumber) + " "
            + std::to_string(alternateSetting));
        return m_device->altSettingError;
    }
    // IN and OUT transfers take their answers from one queue, so a script must list them in the
    // order the transfers are made, whatever their direction.
    int interruptTransfer(
        quint8 endpoint, std::span<quint8> buffer, quint32 timeoutMs, int &transferred) override
    {
        m_device->transferEndpoints.push_back(endpoint);
        m_device->transferTimeouts.push_back(timeoutMs);
        // Bit 7 of a USB endpoint address is the direction: 0x81 is IN, 0x01 is OUT.
        const bool in = (endpoint & 0x80) != 0;
        if (!in) {
            // The bytes are copied, as the buffer is the caller's, and before the answer is known,
            // so a packet whose transfer fails is recorded too.
            m_device->sentPackets.push_back(QByteArray(
                reinterpret_cast<const char *>(buffer.data()), qsizetype(buffer.size())));
        }
        ScriptedTransfer answer;
        if (!m_device->transfers.empty()) {
            answer = m_device->transfers.front();
            m_device->transfers.pop_front();
        } else if (in) {
            // The explicit 0 matters: the default of -1 would report a full buffer along with the
            // timeout.
            answer = { usbcode::kTimeout, 0, {} };
        }
        if (in) {
            const size_t n = std::min(buffer.size(), size_t(answer.data.size()));
            std::memcpy(buffer.data(), answer.data.constData(), n);
        }
        // The count does not follow from the data: 3 scripted bytes with transferred left at -1
        // report 64 for a 64-byte buffer, so a short read must set transferred as well.
        transferred = answer.transferred < 0 ? int(buffer.size()) : answer.transferred;
        return answer.code;
    }
    int kernelDriverActive(int interfaceNumber) override
    {
        // Read from the script alone: neither claiming an interface nor switching auto-detach
        // changes the set.
        return m_device->kernelDriverBound.count(interfaceNumber) ? 1 : 0;
    }
    int setAutoDetachKernelDriver(bool enable) override
    {
        note(std::string("autoDetach ") + (enable ? "on" : "off"));
        return 0;
    }

private:
    void note(const std::string &entry) { m_log->push_back(m_device->name + " " + entry); }

    std::shared_ptr<ScriptedDevice> m_device;
    std::shared_ptr<CallLog> m_log;
};

class ScriptedUsbDevice : public UsbDevice
{
public:
    ScriptedUsbDevice(std::shared_ptr<ScriptedDevice> device, std::shared_ptr<CallLog> log)
        : m_device(std::move(device))
        , m_log(std::move(log))
    { }

    int deviceDescriptor(UsbDeviceDescriptor &descriptor) override
    {
        descriptor.vendorId = m_device->vendorId;
        descriptor.productId = m_device->productId;
        // Configurations scripted to fail are counted too, so a caller walking the indexes meets
        // their error.
        descriptor.numConfigurations = quint8(m_device->configurations.size());
        return m_device->descriptorError;
    }
    int configDescriptor(quint8 index, UsbConfigDescriptor &descriptor) override
    {
        if (index >= m_device->configurations.size())
            return usbcode::kNotFound;
        const ScriptedConfig &scripted = m_device->configurations[index];
        if (scripted.error != 0)
            return scripted.error;
        descriptor = scripted.descriptor;
        return 0;
    }
    int open(std::unique_ptr<UsbDeviceHandle> &handle) override
    {
        // Logged before the outcome is known, so refused opens show up as well; they create no
        // handle and leave openHandles as it was.
        m_log->push_back(m_device->name + " open");
        if (m_device->openError != 0)
            return m_device->openError;
        handle = std::make_unique<ScriptedHandle>(m_device, m_log);
        return 0;
    }

private:
    std::shared_ptr<ScriptedDevice> m_device;
    std::shared_ptr<CallLog> m_log;
};

UsbEndpointDescriptor endpoint(quint8 address, quint8 attributes, quint16 size)
{
    return { address, attributes, size };
}

} // namespace

int ScriptedUsbBackend::deviceList(std::vector<std::shared_ptr<UsbDevice>> &out)
{
    if (listError != 0)
        return listError;
    out.clear();
    // Each listing makes new wrappers over the same scripts, so state such as the active
    // configuration carries over to the next listing.
    for (const auto &device : devices)
        out.push_back(std::make_shared<ScriptedUsbDevice>(device, m_log));
    return 0;
}

std::shared_ptr<ScriptedDevice> ScriptedUsbBackend::add(ScriptedDevice device)
{
    devices.push_back(std::make_shared<ScriptedDevice>(std::move(device)));
    // The backend serves this same object, so the test can go on editing the script and read what
    // was observed.
    return devices.back();
}

CallLog ScriptedUsbBackend::logOf(const std::string &name) const
{
    CallLog entries;
    for (const std::string &entry : *m_log) {
        // The space belongs to the match: for the name "a", "a open" gives "open" while "ab open"
        // is passed over.
        if (entry.rfind(name + " ", 0) == 0)
            entries.push_back(entry.substr(name.size() + 1));
    }
    return entries;
}

UsbEndpointDescriptor interruptIn(quint8 number, quint16 size)
{
    // The low two attribute bits hold the transfer type, 3 for interrupt and 2 for bulk; number 1
    // becomes address 0x81.
    return endpoint(quint8(0x80 | number), 3, size);
}

UsbEndpointDescriptor interruptOut(quint8 number, quint16 size)
{
    return endpoint(number, 3, size);
}

UsbEndpointDescriptor bulkIn(quint8 number, quint16 size)
{
    return endpoint(quint8(0x80 | number), 2, size);
}

UsbEndpointDescriptor bulkOut(quint8 number, quint16 size)
{
    return endpoint(number, 2, size);
}

UsbInterfaceSetting setting(quint8 interfaceNumber, quint8 alternateSetting,
    std::vector<UsbEndpointDescriptor> endpoints, quint8 interfaceClass, quint8 subClass,
    quint8 protocol)
{
    UsbInterfaceSetting s;
    s.interfaceNumber = interfaceNumber;
    s.alternateSetting = alternateSetting;
    s.interfaceClass = interfaceClass;
    s.interfaceSubClass = subClass;
    s.interfaceProtocol = protocol;
    s.endpoints = std::move(endpoints);
    return s;
}

UsbConfigDescriptor config(quint8 value, std::vector<std::vector<UsbInterfaceSetting>> interfaces)
{
    UsbConfigDescriptor c;
    c.configurationValue = value;
    // Each inner vector is one interface with its alternate settings.
    for (auto &settings : interfaces)
        c.interfaces.push_back({ std::move(settings) });
    return c;
}

ScriptedDevice processor(
    std::string name, quint16 vendorId, quint16 productId, quint16 inSize, quint16 outSize)
{
    ScriptedDevice device;
    device.name = std::move(name);
    device.vendorId = vendorId;
    device.productId = productId;
    // The leading 0 is the ScriptedConfig's error code, so reading this descriptor succeeds.
    device.configurations = { { 0,
        config(1, { { setting(0, 0, { interruptIn(1, inSize), interruptOut(1, outSize) }) } }) } };
    return device;
}

} // namespace usbtest
