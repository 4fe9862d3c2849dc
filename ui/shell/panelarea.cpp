#include "ui/shell/panelarea.h"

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
    Q_EMIT panelShown(index);
}

} // namespace ui
