#include "ui/shell/tabrow.h"

#include "ui/shell/choicebuttons.h"

#include <QHBoxLayout>
#include <QPushButton>

namespace ui {

namespace {

// Tabs whose panels refuse input while the processor sets the EQ itself.
constexpr int kAutoEqPanels[] = { 0, 4, 5, 6, 7 };

} // namespace

TabRow::TabRow(QWidget *parent)
    : QWidget(parent)
    , m_items(new ChoiceButtons(
          { "tab.msc", "tab.mic", "tab.mic3", "tab.effect", "tab.lr", "tab.surround", "tab.center",
              "tab.subwoofer", "tab.rec", "tab.sys" },
          this))
{
    setObjectName(QStringLiteral("tab-row"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_items);
    m_items->setSelecting(kRec, false);
    m_items->setSelecting(kSystem, false);
    connect(m_items, &ChoiceButtons::selectedIndexChange, this, &TabRow::tabSelected);
    connect(m_items, &ChoiceButtons::clicked, this, [this](int position) {
        if (position == kRec)
            Q_EMIT recRequested();
        else if (position == kSystem)
            Q_EMIT systemRequested();
    });
}

int TabRow::count() const
{
    return m_items->count();
}

int TabRow::selectedIndex() const
{
    return m_items->selectedIndex();
}

void TabRow::setSelectedIndex(int index)
{
    m_items->setSelectedIndex(index < kRec ? index : -1);
}

void TabRow::setAutoEq(bool autoEq)
{
    for (const int position : kAutoEqPanels)
        m_items->setAvailable(position, !autoEq);
}

bool TabRow::isAvailable(int position) const
{
    return m_items->isAvailable(position);
}

QWidget *TabRow::tab(int position) const
{
    return m_items->button(position);
}

void TabRow::applyScale(int base)
{
    for (int i = 0; i < m_items->count(); ++i)
        m_items->button(i)->setMinimumHeight(base * 5 / 2);
}

} // namespace ui
