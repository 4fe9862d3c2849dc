#pragma once

#include "ui/text/language.h"

#include <QObject>
#include <QTranslator>

#include <memory>

namespace ui::text {

class TextTranslator;

// The file of Qt's own translation of the language ("qtbase_zh_CN.qm" in Qt's translations
// folder); empty for English.
[[nodiscard]] QString qtTranslationFile(Language language);

// The language switch of a device page. Switching installs a translator that serves the new
// language's table, and Qt then sends QEvent::LanguageChange to every widget, open dialogs
// included; each re-reads its text keys through ui::text::text(). Beside it goes Qt's own
// translation of the language (file dialogs, standard buttons), so one language is on screen.
// The page creates one; while it lives its language is in force. UI thread.
class TextService : public QObject
{
    Q_OBJECT

public:
    explicit TextService(QObject *parent = nullptr);
    ~TextService() override;

    [[nodiscard]] Language language() const { return m_language; }
    void setLanguage(Language language);
    // Chinese ↔ English, for the language button.
    void toggle();

Q_SIGNALS:
    void languageChanged(ui::text::Language language);

private:
    Language m_language = kStartLanguage;
    std::unique_ptr<TextTranslator> m_translator;
    // Qt's own texts in the language; none for English, Qt's own language.
    std::unique_ptr<QTranslator> m_qtTranslator;
};

} // namespace ui::text
