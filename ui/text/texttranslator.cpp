/*
 * Answers Qt's lookups for one context from the language's table, then from the fallback; a key in
 * neither yields a null string.
 */
#include "ui/text/texttranslator.h"

#include "ui/text/languagetable.h"

#include <cstring>

namespace ui::text {

TextTranslator::TextTranslator(Language language, QObject *parent)
    : TextTranslator(LanguageTable::of(language), LanguageTable::of(kFallbackLanguage), parent)
{ }

TextTranslator::TextTranslator(
    const LanguageTable &table, const LanguageTable &fallback, QObject *parent)
    : QTranslator(parent)
    , m_table(table)
    , m_fallback(fallback)
{ }

QString TextTranslator::translate(
    const char *context, const char *sourceText, const char *, int) const
{
    // A null string tells Qt that this translator has no answer, so texts of other contexts are
    // left to the other installed translators.
    if (!context || !sourceText || std::strcmp(context, kContext) != 0)
        return {};
    const QString key = QString::fromUtf8(sourceText);
    QString found = m_table.find(key);
    // Tests for null, not for empty, so an empty but non-null text counts as found.
    if (found.isNull())
        found = m_fallback.find(key);
    return found;
}

} // namespace ui::text
