#include "report/reporttext.h"

#include "ui/text/languagetable.h"

#include <QString>

namespace report {

model::TextLookup textLookup(ui::text::Language language)
{
    return [language](std::string_view key) {
        const QString name = QString::fromUtf8(key.data(), static_cast<qsizetype>(key.size()));
        QString found = ui::text::LanguageTable::of(language).find(name);
        if (found.isNull())
            found = ui::text::LanguageTable::of(ui::text::kFallbackLanguage).find(name);
        return found.isNull() ? std::string(key) : found.toStdString();
    };
}

} // namespace report
