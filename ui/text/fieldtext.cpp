/*
 * Lets Qt callers use the model's field wording: the path goes over as UTF-8, the model fetches
 * its texts through lookUp, which reads the language in force, and the sentence comes back as a
 * QString.
 */
#include "ui/text/fieldtext.h"

#include "model/params/fieldtext.h"
#include "ui/text/text.h"

namespace ui::text {

namespace {

std::string lookUp(std::string_view key)
{
    return text(QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()))).toStdString();
}

} // namespace

QString fieldValueText(QStringView path, int stored)
{
    return QString::fromStdString(
        model::fieldValueText(path.toString().toStdString(), stored, lookUp));
}

QString fieldShownText(QStringView path, int stored)
{
    return QString::fromStdString(
        model::fieldShownText(path.toString().toStdString(), stored, lookUp));
}

QString fieldNameText(QStringView path)
{
    return QString::fromStdString(model::fieldNameText(path.toString().toStdString(), lookUp));
}

} // namespace ui::text
