#pragma once

#include "ui/text/language.h"

#include <QTranslator>

namespace ui::text {

class LanguageTable;

// Serves one language's table to Qt's translation machinery under the context kContext, with
// the fallback (Chinese) table behind it. Installing it is what makes Qt send
// QEvent::LanguageChange to every widget, open dialogs included. Owned by TextService. UI thread.
class TextTranslator : public QTranslator
{
    Q_OBJECT

public:
    static constexpr const char *kContext = "ui::text";

    explicit TextTranslator(Language language, QObject *parent = nullptr);
    // Both tables must outlive the translator.
    TextTranslator(
        const LanguageTable &table, const LanguageTable &fallback, QObject *parent = nullptr);

    QString translate(const char *context, const char *sourceText,
        const char *disambiguation = nullptr, int n = -1) const override;
    [[nodiscard]] bool isEmpty() const override { return false; }

private:
    const LanguageTable &m_table;
    const LanguageTable &m_fallback;
};

} // namespace ui::text
