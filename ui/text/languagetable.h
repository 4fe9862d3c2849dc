#pragma once

#include "ui/text/language.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <initializer_list>

namespace ui::text {

// One language's compiled-in texts by dotted key ("msg.saveProfile.success"). Built once on
// first use and never changed; safe to read from any thread after that.
class LanguageTable
{
public:
    struct Entry
    {
        const char16_t *key;
        const char16_t *text;
    };

    [[nodiscard]] static const LanguageTable &of(Language language);

    explicit LanguageTable(std::initializer_list<Entry> entries);

    // The text of the key in this language; a null string when the language lacks it.
    [[nodiscard]] QString find(QStringView key) const;
    [[nodiscard]] QStringList keys() const;

private:
    LanguageTable(const Entry *begin, const Entry *end);

    QHash<QString, QString> m_texts;
};

} // namespace ui::text
