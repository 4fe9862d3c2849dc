/*
 * Keeps a single index as the truth about what is selected and derives each button's check mark
 * and colours from it. Keys, buttons and the two flag lists run in parallel, one entry per
 * position. A click is reported first and may then move the selection and announce it, while a
 * selection set from code stays silent.
 */
#include "ui/shell/choicebuttons.h"

#include "ui/text/text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPalette>
#include <QPushButton>

namespace ui {

ChoiceButtons::ChoiceButtons(QList<QByteArray> keys, QWidget *parent)
    : QWidget(parent)
    , m_keys(std::move(keys))
    , m_layout(new QHBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    for (int i = 0; i < m_keys.size(); ++i) {
        auto *button = new QPushButton(this);
        button->setFocusPolicy(Qt::NoFocus);
        button->setCheckable(true);
        // Exclusivity comes from m_selected; an auto-exclusive group would not let the user's
        // click leave every button unchecked.
        button->setAutoExclusive(false);
        // Ignoring the caption's width, with equal stretch, gives buttons of equal width.
        button->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_layout->addWidget(button, 1);
        m_buttons.append(button);
        m_selecting.append(true);
        m_available.append(true);
        connect(button, &QPushButton::clicked, this, [this, i] {
            // The check state is the selection's, not the click's.
            m_buttons[i]->setChecked(i == m_selected);
            // Sent before the selection moves: with 0 selected, a click on 2 lets listeners still
            // read 0, and selectedIndexChange(2) follows.
            Q_EMIT clicked(i);
            if (!m_selecting[i] || i == m_selected)
                return;
            setSelectedIndex(i);
            Q_EMIT selectedIndexChange(i);
        });
    }
    retranslate();
    restyle();
}

void ChoiceButtons::setSelectedIndex(int position)
{
    // With three buttons, 3 is out of range and clears the selection just as -1 does.
    m_selected = position >= 0 && position < count() ? position : -1;
    for (int i = 0; i < count(); ++i)
        m_buttons[i]->setChecked(i == m_selected);
    restyle();
}

void ChoiceButtons::setSelecting(int position, bool selecting)
{
    if (position >= 0 && position < count())
        m_selecting[position] = selecting;
}

void ChoiceButtons::setAvailable(int position, bool available)
{
    if (position < 0 || position >= count() || m_available[position] == available)
        return;
    m_available[position] = available;
    restyle();
}

bool ChoiceButtons::isAvailable(int position) const
{
    // A position out of range counts as unavailable.
    return m_available.value(position, false);
}

void ChoiceButtons::setSpacing(int spacing)
{
    m_layout->setSpacing(spacing);
}

void ChoiceButtons::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::PaletteChange)
        restyle();
}

void ChoiceButtons::retranslate()
{
    for (int i = 0; i < count(); ++i) {
        const QString caption = text::text(QString::fromLatin1(m_keys[i]));
        m_buttons[i]->setText(caption);
        m_buttons[i]->setAccessibleName(caption);
    }
}

void ChoiceButtons::restyle()
{
    // The selected item sits on the accent colour; an unavailable one is drawn grey.
    for (int i = 0; i < count(); ++i) {
        // Starting from the row's palette drops the colours of an earlier state.
        QPalette look = palette();
        if (i == m_selected) {
            look.setColor(QPalette::Button, look.color(QPalette::Highlight));
            look.setColor(QPalette::ButtonText, look.color(QPalette::HighlightedText));
        }
        // Comes last, so an item both selected and unavailable has grey text on the accent colour.
        if (!m_available[i])
            look.setColor(QPalette::ButtonText, QColor(0x66, 0x66, 0x66));
        m_buttons[i]->setPalette(look);
    }
}

} // namespace ui
