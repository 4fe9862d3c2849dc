/*
 * Fills the tip.withKey text with a name and the key sequence in the platform's own notation.
 */
#include "ui/controls/shortcuthint.h"

#include "ui/text/text.h"

namespace ui {

QString withShortcut(const QString &name, const QKeySequence &keys)
{
    return text::text(u"tip.withKey",
        { { QStringLiteral("name"), name },
            { QStringLiteral("key"), keys.toString(QKeySequence::NativeText) } });
}

} // namespace ui
