#pragma once

#include <QHash>
#include <QString>
#include <QStringView>

namespace ui::text {

// Values for the {{name}} markers of a text ("src" → "Sing").
using Placeholders = QHash<QString, QString>;

// The text of a dotted key ("msg.syncing_data") in the language in force, with its markers
// filled in. A text that is no key comes back unchanged, so an error message can be passed
// where a key is expected. Widgets call this again from changeEvent(QEvent::LanguageChange).
[[nodiscard]] QString text(QStringView key, const Placeholders &values = {});

} // namespace ui::text
