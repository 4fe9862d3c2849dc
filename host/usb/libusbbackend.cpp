#include "host/usb/libusbbackend.h"

#include <libusb.h>

namespace host {

// Holds one reference on libusb's default context; the last owner (backend, device or handle)
// gives it back, so no handle outlives the context.
class LibusbSession
{
public:
    LibusbSession() = default;
    ~LibusbSession()
    {
        if (m_ready)
            libusb_exit(nullptr);
    }
    LibusbSession(const LibusbSession &) = delete;
    LibusbSession &operator=(const LibusbSession &) = delete;

    int ensureReady()
    {
        if (m_ready)
            return LIBUSB_SUCCESS;
        if (const int code = libusb_init(nullptr); code != LIBUSB_SUCCESS)
            return code;
        m_ready = true;
        // Devices that do not qualify are skipped silently; libusb's own warnings about them
        // (permissions, busy interfaces) would only be noise. LIBUSB_DEBUG still overrides this
        // for whoever debugs the USB link.
        if (qEnvironmentVariableIsEmpty("LIBUSB_DEBUG"))
            libusb_set_option(nullptr, LIBUSB_OPTION_LOG_LEVEL, LIBUSB_LOG_LEVEL_NONE);
        return LIBUSB_SUCCESS;
    }

private:
    bool m_ready = false;
};

namespace {

class LibusbDeviceHandle : public UsbDeviceHandle
{
public:
    LibusbDeviceHandle(std::shared_ptr<LibusbSession> session, libusb_device_handle *handle)
        : m_session(std::move(session))
        , m_handle(handle)
    { }
    ~LibusbDeviceHandle() override { libusb_close(m_handle); }
    LibusbDeviceHandle(const LibusbDeviceHandle &) = delete;
    LibusbDeviceHandle &operator=(const LibusbDeviceHandle &) = delete;

    int reset() override { return libusb_reset_device(m_handle); }
    int activeConfiguration(int &configurationValue) override
    {
        return libusb_get_configuration(m_handle, &configurationValue);
    }
    int setConfiguration(int configurationValue) override
    {
        return libusb_set_configuration(m_handle, configurationValue);
    }
    int claimInterface(int interfaceNumber) override
    {
        return libusb_claim_interface(m_handle, interfaceNumber);
    }
    int releaseInterface(int interfaceNumber) override
    {
        return libusb_release_interface(m_handle, interfaceNumber);
    }
    int setInterfaceAltSetting(int interfaceNumber, int alternateSetting) override
    {
        return libusb_set_interface_alt_setting(m_handle, interfaceNumber, alternateSetting);
    }
    int interruptTransfer(
        quint8 endpoint, std::span<quint8> buffer, quint32 timeoutMs, int &transferred) override
    {
        transferred = 0;
        return libusb_interrupt_transfer(
            m_handle, endpoint, buffer.data(), int(buffer.size()), &transferred, timeoutMs);
    }
    int kernelDriverActive(int interfaceNumber) override
    {
        return libusb_kernel_driver_active(m_handle, interfaceNumber);
    }
    int setAutoDetachKernelDriver(bool enable) override
    {
        return libusb_set_auto_detach_kernel_driver(m_handle, enable ? 1 : 0);
    }

private:
    std::shared_ptr<LibusbSession> m_session;
    libusb_device_handle *m_handle;
};

class LibusbDevice : public UsbDevice
{
public:
    LibusbDevice(std::shared_ptr<LibusbSession> session, libusb_device *device)
        : m_session(std::move(session))
        , m_device(libusb_ref_device(device))
    { }
    ~LibusbDevice() override { libusb_unref_device(m_device); }
    LibusbDevice(const LibusbDevice &) = delete;
    LibusbDevice &operator=(const LibusbDevice &) = delete;

    int deviceDescriptor(UsbDeviceDescriptor &descriptor) override
    {
        libusb_device_descriptor raw {};
        if (const int code = libusb_get_device_descriptor(m_device, &raw); code < 0)
            return code;
        descriptor.vendorId = raw.idVendor;
        descriptor.productId = raw.idProduct;
        descriptor.numConfigurations = raw.bNumConfigurations;
        return LIBUSB_SUCCESS;
    }

    int configDescriptor(quint8 index, UsbConfigDescriptor &descriptor) override
    {
        libusb_config_descriptor *raw = nullptr;
        if (const int code = libusb_get_config_descriptor(m_device, index, &raw); code < 0)
            return code;
        descriptor = {};
        descriptor.configurationValue = raw->bConfigurationValue;
        for (int i = 0; i < raw->bNumInterfaces; ++i) {
            const libusb_interface &rawInterface = raw->interface[i];
            UsbInterfaceDescriptor &interface = descriptor.interfaces.emplace_back();
            for (int a = 0; a < rawInterface.num_altsetting; ++a) {
                const libusb_interface_descriptor &rawSetting = rawInterface.altsetting[a];
                UsbInterfaceSetting &setting = interface.settings.emplace_back();
                setting.interfaceNumber = rawSetting.bInterfaceNumber;
                setting.alternateSetting = rawSetting.bAlternateSetting;
                setting.interfaceClass = rawSetting.bInterfaceClass;
                setting.interfaceSubClass = rawSetting.bInterfaceSubClass;
                setting.interfaceProtocol = rawSetting.bInterfaceProtocol;
                for (int e = 0; e < rawSetting.bNumEndpoints; ++e) {
                    const libusb_endpoint_descriptor &rawEndpoint = rawSetting.endpoint[e];
                    setting.endpoints.push_back({ rawEndpoint.bEndpointAddress,
                        rawEndpoint.bmAttributes, rawEndpoint.wMaxPacketSize });
                }
            }
        }
        libusb_free_config_descriptor(raw);
        return LIBUSB_SUCCESS;
    }

    int open(std::unique_ptr<UsbDeviceHandle> &handle) override
    {
        libusb_device_handle *raw = nullptr;
        if (const int code = libusb_open(m_device, &raw); code < 0)
            return code;
        handle = std::make_unique<LibusbDeviceHandle>(m_session, raw);
        return LIBUSB_SUCCESS;
    }

private:
    std::shared_ptr<LibusbSession> m_session;
    libusb_device *m_device;
};

} // namespace

LibusbBackend::LibusbBackend()
    : m_session(std::make_shared<LibusbSession>())
{ }

LibusbBackend::~LibusbBackend() = default;

int LibusbBackend::deviceList(std::vector<std::shared_ptr<UsbDevice>> &devices)
{
    if (const int code = m_session->ensureReady(); code != LIBUSB_SUCCESS)
        return code;
    libusb_device **list = nullptr;
    const ssize_t count = libusb_get_device_list(nullptr, &list);
    if (count < 0)
        return int(count);
    devices.clear();
    devices.reserve(size_t(count));
    for (ssize_t i = 0; i < count; ++i)
        devices.push_back(std::make_shared<LibusbDevice>(m_session, list[i]));
    // Each device object holds its own reference now.
    libusb_free_device_list(list, 1);
    return LIBUSB_SUCCESS;
}

} // namespace host
