#pragma once

#include "host/usb/usbbackend.h"

#include <memory>

namespace host {

class LibusbSession;

// The USB backend over libusb's default context. The context is set up on the first device
// list (a failure is reported as that call's code and retried on the next) and kept while the
// backend or any device or handle from it lives. Host thread only.
class LibusbBackend : public UsbBackend
{
public:
    LibusbBackend();
    ~LibusbBackend() override;

    int deviceList(std::vector<std::shared_ptr<UsbDevice>> &devices) override;

private:
    std::shared_ptr<LibusbSession> m_session;
};

} // namespace host
