#pragma once

#include <memory>

class QAccessibleEvent;

namespace ui {

// Qt reports text typed into or removed from a masked line edit to assistive technology in
// clear, and screen readers speak what they are given: a password would be read out digit by
// digit. Every accessibility event passes through a filter that replaces such text by the mask
// the field shows (one mask character each; nothing for a field that shows nothing) before it
// reaches the platform. A field whose digits are on show is left alone. UI thread.
void installPasswordEchoMasking();

// The masked copy of an event that carries a masked field's text, or nothing when the event may
// go as it is.
[[nodiscard]] std::unique_ptr<QAccessibleEvent> maskedPasswordEvent(const QAccessibleEvent &event);

} // namespace ui
