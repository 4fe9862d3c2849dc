/*
 * Keeps one selected position and passes it on to the items among its direct children. A click
 * comes in through itemClicked(), which announces the change; setSelectedIndex() changes the same
 * state silently. Positions are worked out from the child list on each call, so raising or
 * lowering a child, which reorders that list, also moves its position.
 */
#include "ui/controls/selector.h"

#include "ui/controls/controlaccessibility.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/selectoritem.h"
#include "ui/controls/textscaledlayout.h"

#include <QBoxLayout>

namespace ui {

Selector::Selector(Look look, Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_look(look)
    , m_accent(ControlStyle::kAccent)
    , m_layout(orientation == Qt::Horizontal ? static_cast<QBoxLayout *>(new QHBoxLayout(this))
                                             : static_cast<QBoxLayout *>(new QVBoxLayout(this)))
{
    installControlAccessibility();
    setFocusPolicy(Qt::NoFocus);
    // A radio item's caption keeps its own padding after it, which with a small gap parts it
    // from the next mark.
    TextScaledLayout::apply(this, m_layout, 0, look == Look::Radio ? 4 : 2);
}

SelectorItem *Selector::addItem(const QString &textKey)
{
    auto *item = new SelectorItem(textKey, SelectorItem::Caption::Key, this);
    adopt(item);
    return item;
}

SelectorItem *Selector::addFixedItem(const QString &caption)
{
    auto *item = new SelectorItem(caption, SelectorItem::Caption::Fixed, this);
    adopt(item);
    return item;
}

void Selector::adopt(SelectorItem *item)
{
    m_layout->addWidget(item);
    // Marks again after each addition, so an index set beforehand takes effect once its item
    // arrives: setSelectedIndex(1) on an empty selector selects the second child added.
    markSelected();
}

void Selector::addWidget(QWidget *widget)
{
    widget->setParent(this);
    m_layout->addWidget(widget);
    markSelected();
}

int Selector::count() const
{
    return static_cast<int>(findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly).size());
}

// An index out of range gives nullptr.
QWidget *Selector::widgetAt(int index) const
{
    const QList<QWidget *> children
        = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return index >= 0 && index < children.size() ? children.at(index) : nullptr;
}

// Gives -1 for a widget that is not a direct child. The const_cast only matches the list's element
// type; the widget is merely compared.
int Selector::indexOf(const QWidget *child) const
{
    const QList<QWidget *> children
        = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    return static_cast<int>(children.indexOf(const_cast<QWidget *>(child)));
}

void Selector::setSelectedIndex(int index)
{
    m_selectedIndex = index;
    markSelected();
}

void Selector::setAccentColor(const QColor &color)
{
    m_accent = color;
    // Items read accentColor() while painting, so a repaint is enough to show the new colour.
    for (QWidget *child : findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly))
        child->update();
}

void Selector::itemClicked(SelectorItem *item)
{
    const int index = indexOf(item);
    // A click on the selected item announces nothing.
    if (index < 0 || index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    markSelected();
    Q_EMIT selectedIndexChanged(index);
}

void Selector::markSelected()
{
    const QList<QWidget *> children
        = findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
    // Other widgets use up an index too: with items at 0 and 2 and a plain widget at 1, index 2
    // selects the second item and index 1 selects none.
    for (int i = 0; i < children.size(); ++i) {
        if (auto *item = qobject_cast<SelectorItem *>(children.at(i)))
            item->setSelected(i == m_selectedIndex);
    }
}

} // namespace ui
