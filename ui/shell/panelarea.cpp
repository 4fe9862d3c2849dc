#include "ui/shell/panelarea.h"

#include <QApplication>
#include <QVBoxLayout>

namespace ui {

PanelArea::PanelArea(Factory factory, QWidget *parent)
    : QWidget(parent)
    , m_factory(std::move(factory))
{
    setObjectName(QStringLiteral("panel-area"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
}

void PanelArea::showPanel(int index)
{
    if (index == m_index && m_current)
        return;
    // Hiding a panel that holds the focus hands it to the window's next control, which was a
    // master volume: the next arrow key changed the volume. The focus stays in the panel area.
    const bool focusInPanel = m_current && m_current->isAncestorOf(QApplication::focusWidget());
    if (focusInPanel)
        setFocus(Qt::OtherFocusReason);
    if (m_current) {
        // The key or click that asked for the change may still be on its way through the old
        // panel, so it goes on the next turn.
        m_current->hide();
        layout()->removeWidget(m_current);
        m_current->deleteLater();
    }
    m_index = index;
    m_current = m_factory(index, this);
    // The page keeps the window's proportions down to its smallest size; a panel fits itself
    // into the area it is given rather than widening the window.
    m_current->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    layout()->addWidget(m_current);
    m_current->show();
    if (focusInPanel)
        focusFirstControl();
    Q_EMIT panelShown(index);
}

void PanelArea::focusFirstControl()
{
    for (QWidget *next = m_current->nextInFocusChain();
         next != m_current && m_current->isAncestorOf(next); next = next->nextInFocusChain()) {
        if ((next->focusPolicy() & Qt::TabFocus) && next->isVisible() && next->isEnabled()) {
            next->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

} // namespace ui
