/*
 * Builds one row inside a Selector: the panel tabs come first, then two flat push buttons added as
 * plain widgets. The selector's index change is passed on as tabSelected, while clicks on the
 * buttons become requests for their dialogs. Building, automatic EQ, availability and scaling all
 * address the row by position, so the order of insertion ties them together.
 */
#include "ui/shell/tabrow.h"

#include "ui/controls/clickonly.h"
#include "ui/controls/selector.h"
#include "ui/controls/selectoritem.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPushButton>

namespace ui {

namespace {

// The order here gives each tab its position. Eight entries put the first button at kRec, so
// adding or moving a tab also affects kRec, kSystem and kAutoEqPanels.
constexpr const char *kPanelTabs[] = { "tab.msc", "tab.mic", "tab.mic3", "tab.effect", "tab.lr",
    "tab.surround", "tab.center", "tab.subwoofer" };

// Tabs whose panels refuse input while the processor sets the EQ itself.
constexpr int kAutoEqPanels[] = { 0, 4, 5, 6, 7 };

// Rec and System sit in the row like tabs but open dialogs.
QPushButton *dialogEntry(QWidget *parent)
{
    auto *entry = new QPushButton(parent);
    entry->setFlat(true);
    ClickOnly::apply(entry);
    return entry;
}

} // namespace

TabRow::TabRow(QWidget *parent)
    : QWidget(parent)
    , m_tabs(new Selector(Selector::Look::Tab, Qt::Horizontal, this))
    , m_rec(dialogEntry(this))
    , m_system(dialogEntry(this))
{
    setObjectName(QStringLiteral("tab-row"));
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_tabs);
    // The Ignored policy keeps the length of a caption, which changes with the language, from
    // dictating the tab's width.
    for (const char *key : kPanelTabs)
        m_tabs->addItem(QString::fromLatin1(key))
            ->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    for (QPushButton *entry : { m_rec, m_system }) {
        entry->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        m_tabs->addWidget(entry);
    }
    connect(m_tabs, &Selector::selectedIndexChanged, this, &TabRow::tabSelected);
    connect(m_rec, &QPushButton::clicked, this, &TabRow::recRequested);
    connect(m_system, &QPushButton::clicked, this, &TabRow::systemRequested);
    retranslate();
}

int TabRow::count() const
{
    return m_tabs->count();
}

int TabRow::selectedIndex() const
{
    return m_tabs->selectedIndex();
}

void TabRow::setSelectedIndex(int index)
{
    // Positions from kRec up turn into -1, so 8 clears the mark instead of selecting a button,
    // while 3 passes unchanged.
    m_tabs->setSelectedIndex(index < kRec ? index : -1);
}

void TabRow::setAutoEq(bool autoEq)
{
    for (const int position : kAutoEqPanels) {
        if (auto *item = qobject_cast<SelectorItem *>(m_tabs->widgetAt(position)))
            item->setSelectEnabled(!autoEq);
    }
}

bool TabRow::isAvailable(int position) const
{
    // The two buttons are no SelectorItem, so the cast gives null and they count as available in
    // every mode.
    const auto *item = qobject_cast<SelectorItem *>(m_tabs->widgetAt(position));
    return !item || item->selectEnabled();
}

QWidget *TabRow::tab(int position) const
{
    return m_tabs->widgetAt(position);
}

void TabRow::applyScale(int base)
{
    // Two and a half times the base, multiplied before the integer division: 12 gives 30 and 13
    // gives 32.
    for (int i = 0; i < m_tabs->count(); ++i)
        m_tabs->widgetAt(i)->setMinimumHeight(base * 5 / 2);
}

void TabRow::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// Sets the two buttons only; the panel tabs received their keys, not translated texts, when they
// were added.
void TabRow::retranslate()
{
    m_rec->setText(text::text(u"tab.rec"));
    m_rec->setAccessibleName(m_rec->text());
    m_system->setText(text::text(u"tab.sys"));
    m_system->setAccessibleName(m_system->text());
}

} // namespace ui
