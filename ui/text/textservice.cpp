#include "ui/text/textservice.h"

#include "ui/text/texttranslator.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace ui::text {

namespace {

// Qt's translation of the language, installed; none when there is none to load (English, or
// the translations are not installed: Qt's texts then stay English).
std::unique_ptr<QTranslator> installedQtTranslator(Language language)
{
    const QString file = qtTranslationFile(language);
    if (file.isEmpty())
        return nullptr;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace

QString qtTranslationFile(Language language)
{
    if (language == Language::En)
        return {};
    return QDir(QLibraryInfo::path(QLibraryInfo::TranslationsPath))
        .filePath(QStringLiteral("qtbase_zh_CN.qm"));
}

TextService::TextService(QObject *parent)
    : QObject(parent)
    , m_translator(std::make_unique<TextTranslator>(kStartLanguage))
{
    m_qtTranslator = installedQtTranslator(kStartLanguage);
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
    // Qt's texts change first: the page's own translator going in then tells every widget, so
    // each re-reads both in the new language.
    m_qtTranslator = installedQtTranslator(language);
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
