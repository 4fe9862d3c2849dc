#include "ui/text/text.h"

#include "ui/text/languagetable.h"
#include "ui/text/texttranslator.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace ui::text {

namespace {

// {{name}}, with at most one space inside each pair of braces: {{ name }}.
const QRegularExpression &markerPattern()
{
    static const QRegularExpression pattern(QStringLiteral(R"(\{\{\s?([^{}\s]*)\s?\}\})"));
    return pattern;
}

QString fill(const QString &text, const Placeholders &values)
{
    if (values.isEmpty())
        return text;
    QString result;
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = markerPattern().globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const auto value = values.constFind(match.captured(1));
        if (value == values.cend())
            continue;
        result += QStringView(text).mid(done, match.capturedStart() - done);
        result += *value;
        done = match.capturedEnd();
    }
    result += QStringView(text).mid(done);
    return result;
}

} // namespace

QString text(QStringView key, const Placeholders &values)
{
    // The language in force is the one of the TextTranslator installed last; with none installed
    // (before the page exists) the texts are the start language's.
    const QByteArray source = key.toUtf8();
    QString found = QCoreApplication::translate(TextTranslator::kContext, source.constData());
    if (found == key)
        found = LanguageTable::of(kStartLanguage).find(key);
    if (found.isNull())
        found = key.toString();
    return fill(found, values);
}

} // namespace ui::text
