#pragma once

#include <QString>
#include <QStringView>

namespace ui::text {

// A field's value as a sentence in the language in force ("Music · EQ 3 · Gain: -4.5 dB"), and
// the value alone with its unit ("-4.5 dB"): model::fieldValueText over this table of texts.
[[nodiscard]] QString fieldValueText(QStringView path, int stored);
[[nodiscard]] QString fieldShownText(QStringView path, int stored);
// Where the field is and what it is called ("Music · EQ 3"): model::fieldNameText.
[[nodiscard]] QString fieldNameText(QStringView path);

} // namespace ui::text
