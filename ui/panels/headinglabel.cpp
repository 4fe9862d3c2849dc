/*
 * Looks up a caption by its key, shows it, and passes the same text to an optional named control,
 * once at construction and again on each language change event.
 */
#include "ui/panels/headinglabel.h"

#include "ui/text/text.h"

#include <QEvent>

namespace ui {

HeadingLabel::HeadingLabel(QString key, QWidget *named, QWidget *parent)
    : QLabel(parent)
    , m_key(std::move(key))
    , m_named(named)
{
    retranslate();
}

void HeadingLabel::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QLabel::changeEvent(event);
}

void HeadingLabel::retranslate()
{
    const QString shown = text::text(m_key);
    setText(shown);
    // Null when no control was given or when it has since been destroyed.
    if (m_named)
        m_named->setAccessibleName(shown);
}

} // namespace ui
