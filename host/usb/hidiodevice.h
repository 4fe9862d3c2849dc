#pragma once

#include "host/json.h"

#include <QtGlobal>

namespace host {

// One entry of the hid_io_list reply: the slot of an open device and its USB ids.
struct HidIoDevice
{
    quint64 id = 0;
    quint16 vid = 0;
    quint16 pid = 0;

    [[nodiscard]] Json toJson() const
    {
        return Json { { "id", id }, { "vid", vid }, { "pid", pid } };
    }

    friend bool operator==(const HidIoDevice &, const HidIoDevice &) = default;
};

} // namespace host
