/*
 * Trims the text, then leaves the parsing to model::readNumber.
 */
#include "ui/controls/numbertext.h"

#include "model/params/fieldcatalogue.h"

namespace ui {

std::optional<double> readNumber(const QString &text)
{
    return model::readNumber(text.trimmed().toStdString());
}

} // namespace ui
