#include "ui/text/text.h"

namespace ui::text {

// Interim lookup: the language tables are being written; until they land every key reads as
// itself with its markers filled in.
QString text(QStringView key, const Placeholders &values)
{
    QString result = key.toString();
    for (auto it = values.cbegin(); it != values.cend(); ++it)
        result.replace(QStringLiteral("{{") + it.key() + QStringLiteral("}}"), it.value());
    return result;
}

} // namespace ui::text
