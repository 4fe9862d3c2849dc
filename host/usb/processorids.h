#pragma once

#include <QtGlobal>

namespace host {

// The USB identities of the processor: in normal mode, and while its loader waits for
// firmware. Discovery, the firmware update and the simulator all take them from here.
inline constexpr quint16 kProcessorVendorId = 0x1210;
inline constexpr quint16 kProcessorProductId = 0x0350;
inline constexpr quint16 kUpdateModeVendorId = 4624;
inline constexpr quint16 kUpdateModeProductId = 61840;

} // namespace host
