#include "ui/text/textservice.h"

#include "ui/text/texttranslator.h"

#include <QCoreApplication>

namespace ui::text {

TextService::TextService(QObject *parent)
    : QObject(parent)
    , m_translator(std::make_unique<TextTranslator>(kStartLanguage))
{
    QCoreApplication::installTranslator(m_translator.get());
}

// The translator removes itself from the application when it is destroyed.
TextService::~TextService() = default;

void TextService::setLanguage(Language language)
{
    if (language == m_language)
        return;
    m_language = language;
    // The new translator goes in before the old one leaves, so no lookup in between sees
    // neither.
    auto next = std::make_unique<TextTranslator>(language);
    QCoreApplication::installTranslator(next.get());
    m_translator = std::move(next);
    Q_EMIT languageChanged(language);
}

void TextService::toggle()
{
    setLanguage(m_language == Language::Zh ? Language::En : Language::Zh);
}

} // namespace ui::text
