#pragma once

#include <QString>

#include <optional>

namespace ui {

// A number typed into a value box ("  -20 ", "2.5"), read as the tool reads it
// (model::readNumber); nothing for text that is not one finite number.
[[nodiscard]] std::optional<double> readNumber(const QString &text);

} // namespace ui
