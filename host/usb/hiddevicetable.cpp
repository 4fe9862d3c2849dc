#include "host/usb/hiddevicetable.h"

#include "host/usb/libusbbackend.h"
#include "host/usb/usberror.h"

#include <algorithm>

namespace host {

namespace {

constexpr quint8 kHidClass = 3;

// What the configuration walk settled on.
struct ChosenConfiguration
{
    UsbConfigDescriptor descriptor;
    HidEndpoints endpoints;
    quint8 interfaceNumber = 0;
    quint8 alternateSetting = 0;
};

// Tries the configurations in index order and takes the first one that has an interrupt IN and
// an interrupt OUT endpoint. Within a configuration the last alternate setting visited names the
// interface to claim (whether or not it has endpoints), and a later interrupt endpoint of the
// same direction replaces an earlier one. The processor presents a single interface, where
// these rules amount to "its interrupt pair".
std::optional<ChosenConfiguration> chooseConfiguration(UsbDevice &device, quint8 count)
{
    for (quint8 index = 0; index < count; ++index) {
        ChosenConfiguration chosen;
        if (device.configDescriptor(index, chosen.descriptor) != usbcode::kSuccess)
            continue;
        bool haveIn = false;
        bool haveOut = false;
        for (const UsbInterfaceDescriptor &interface : chosen.descriptor.interfaces) {
            for (const UsbInterfaceSetting &setting : interface.settings) {
                chosen.interfaceNumber = setting.interfaceNumber;
                chosen.alternateSetting = setting.alternateSetting;
                for (const UsbEndpointDescriptor &endpoint : setting.endpoints) {
                    if (!endpoint.isInterrupt())
                        continue;
                    if (endpoint.isIn()) {
                        haveIn = true;
                        chosen.endpoints.in = endpoint.address;
                        chosen.endpoints.inPacketSize = endpoint.maxPacketSize;
                    } else {
                        haveOut = true;
                        chosen.endpoints.out = endpoint.address;
                        chosen.endpoints.outPacketSize = endpoint.maxPacketSize;
                    }
                }
            }
        }
        if (haveIn && haveOut)
            return chosen;
    }
    return std::nullopt;
}

const UsbInterfaceSetting *findSetting(
    const UsbConfigDescriptor &config, quint8 interfaceNumber, quint8 alternateSetting)
{
    for (const UsbInterfaceDescriptor &interface : config.interfaces) {
        for (const UsbInterfaceSetting &setting : interface.settings) {
            if (setting.interfaceNumber == interfaceNumber
                && setting.alternateSetting == alternateSetting)
                return &setting;
        }
    }
    return nullptr;
}

// A device that carries a boot keyboard or mouse anywhere in the configuration is left alone:
// a reset or a claim would cut the user's input, and a reset reaches every interface.
bool holdsBootKeyboardOrMouse(const UsbConfigDescriptor &config)
{
    return std::any_of(config.interfaces.begin(), config.interfaces.end(),
        [](const UsbInterfaceDescriptor &interface) {
            return std::any_of(interface.settings.begin(), interface.settings.end(),
                [](const UsbInterfaceSetting &setting) { return setting.isBootKeyboardOrMouse(); });
        });
}

} // namespace

HidDeviceTable::HidDeviceTable(std::shared_ptr<UsbBackend> backend)
    : m_backend(std::move(backend))
{ }

HidDeviceTable::~HidDeviceTable() = default;

std::variant<std::vector<HidIoDevice>, IoError> HidDeviceTable::list()
{
    if (!m_backend)
        m_backend = std::make_shared<LibusbBackend>();
    std::vector<std::shared_ptr<UsbDevice>> attached;
    // A backend that cannot be set up (libusb_init failing) answers like a device list that
    // cannot be obtained: an error reply with its code's rendering, and the next listing tries
    // again. Nothing here ends the process.
    if (const int code = m_backend->deviceList(attached); code < 0)
        return usbIoError(code);

    m_slots.clear();
    for (const std::shared_ptr<UsbDevice> &device : attached) {
        if (auto opened = openCandidate(*device))
            m_slots.push_back(std::move(opened));
    }

    std::vector<HidIoDevice> listed;
    listed.reserve(m_slots.size());
    for (size_t slot = 0; slot < m_slots.size(); ++slot)
        listed.push_back({ slot, m_slots[slot]->vendorId(), m_slots[slot]->productId() });
    return listed;
}

// Every way out before the end closes what was opened (the handle's destructor); a device that
// does not qualify leaves no trace. The order is chosen so that nothing is done to a device
// before it is known to be a candidate: its descriptors are read without opening it, and it is
// reset only after the interface to claim has passed every check.
std::unique_ptr<HidDevice> HidDeviceTable::openCandidate(UsbDevice &device)
{
    UsbDeviceDescriptor descriptor;
    if (device.deviceDescriptor(descriptor) != usbcode::kSuccess)
        return nullptr;
    const std::optional<ChosenConfiguration> chosen
        = chooseConfiguration(device, descriptor.numConfigurations);
    if (!chosen)
        return nullptr;
    // A packet size of 0 cannot carry a byte: such an endpoint pair is unusable.
    if (chosen->endpoints.outPacketSize == 0 || chosen->endpoints.inPacketSize == 0)
        return nullptr;
    if (holdsBootKeyboardOrMouse(chosen->descriptor))
        return nullptr;
    const UsbInterfaceSetting *setting
        = findSetting(chosen->descriptor, chosen->interfaceNumber, chosen->alternateSetting);
    const bool isHid = setting && setting->interfaceClass == kHidClass;
    const int interfaceNumber = chosen->interfaceNumber;

    std::unique_ptr<UsbDeviceHandle> handle;
    if (device.open(handle) != usbcode::kSuccess || !handle)
        return nullptr;
    // Linux: only a generic HID driver is taken over (and given back on release); an interface
    // that another kind of kernel driver serves (audio, serial, …) is not ours to take.
    if (!isHid && handle->kernelDriverActive(interfaceNumber) == 1)
        return nullptr;
    if (handle->reset() != usbcode::kSuccess)
        return nullptr;
    // Setting the configuration that is already active is a lightweight reset of every
    // interface, and Linux refuses it while a kernel driver holds any of them: only switch when
    // another configuration is active.
    int active = 0;
    if (handle->activeConfiguration(active) != usbcode::kSuccess
        || active != chosen->descriptor.configurationValue) {
        if (handle->setConfiguration(chosen->descriptor.configurationValue) != usbcode::kSuccess)
            return nullptr;
    }
    if (isHid)
        handle->setAutoDetachKernelDriver(true);
    if (handle->claimInterface(interfaceNumber) != usbcode::kSuccess)
        return nullptr;
    if (handle->setInterfaceAltSetting(interfaceNumber, chosen->alternateSetting)
        != usbcode::kSuccess) {
        handle->releaseInterface(interfaceNumber);
        return nullptr;
    }
    return std::make_unique<HidDevice>(std::move(handle), interfaceNumber, descriptor.vendorId,
        descriptor.productId, chosen->endpoints);
}

HidDevice *HidDeviceTable::device(quint64 id) const
{
    if (id >= m_slots.size())
        return nullptr;
    return m_slots[size_t(id)].get();
}

std::optional<IoError> HidDeviceTable::write(quint64 id, const QByteArray &data)
{
    HidDevice *target = device(id);
    if (!target)
        return IoError::deviceNotFound();
    return target->write(data);
}

std::variant<QByteArray, IoError> HidDeviceTable::read(quint64 id, qint32 timeoutMs)
{
    HidDevice *target = device(id);
    if (!target)
        return IoError::deviceNotFound();
    return target->read(timeoutMs);
}

bool HidDeviceTable::close(quint64 id)
{
    if (!device(id))
        return false;
    m_slots[size_t(id)].reset();
    return true;
}

} // namespace host
