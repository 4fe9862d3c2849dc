#pragma once

#include <QtGlobal>

namespace host {

// The identity the simulated processor presents on its USB seam in normal mode. A real unit's
// normal-mode ids vary from unit to unit: discovery opens every device with an interrupt
// endpoint pair and tells a processor apart by probing it, never by these ids.
inline constexpr quint16 kProcessorVendorId = 0x1210;
inline constexpr quint16 kProcessorProductId = 0x0350;
// The identity of a processor whose loader waits for firmware (0x1210:0xf190), the same on
// every unit: connection refuses it, the firmware update looks for it, and the simulator's
// update-mode unit presents it.
inline constexpr quint16 kUpdateModeVendorId = 4624;
inline constexpr quint16 kUpdateModeProductId = 61840;

} // namespace host
