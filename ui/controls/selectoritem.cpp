/*
 * Draws one choice in the look of its parent Selector and hands clicks to it. A click does not
 * change the item's own state: the selector decides and answers through setSelected(), which
 * repaints and tells accessibility. The look and accent are read from the parent at each use,
 * while sizeHint() and paintEvent() share the same scaled measures and must stay in step.
 */
#include "ui/controls/selectoritem.h"

#include "ui/controls/controlaccessibility.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/inputdisabler.h"
#include "ui/controls/selector.h"
#include "ui/controls/textscaled.h"
#include "ui/text/text.h"

#include <QAccessible>
#include <QEvent>
#include <QPainter>

#include <utility>

namespace ui {

namespace {

// At the design text size.
constexpr int kRadio = 12;
constexpr int kGap = 6;
// Applies to each side of the caption; the radio look drops the left one, where the mark and gap
// stand.
constexpr int kPadding = 10;
constexpr int kTabBar = 3;
constexpr int kTabRoom = 4;
constexpr int kLineRoom = 8;
constexpr double kDotInset = 3;

// An item whose parent is not a Selector is measured and drawn as Plain.
Selector::Look lookOf(const QWidget *item)
{
    const auto *selector = qobject_cast<const Selector *>(item->parentWidget());
    return selector ? selector->look() : Selector::Look::Plain;
}

} // namespace

SelectorItem::SelectorItem(QString caption, Caption kind, QWidget *parent)
    : QAbstractButton(parent)
    , m_caption(std::move(caption))
    , m_kind(kind)
{
    installControlAccessibility();
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The parent is looked up at each click, so an item moved to another selector reports to the
    // new one, and without a selector the click has no effect.
    connect(this, &QAbstractButton::clicked, this, [this] {
        if (auto *selector = qobject_cast<Selector *>(parentWidget()))
            selector->itemClicked(this);
    });
    retranslate();
}

// Leaves the selection and Qt's own enabled state alone; only the ink and the accessible
// description are affected.
void SelectorItem::setSelectEnabled(bool enabled)
{
    if (enabled == m_selectEnabled)
        return;
    m_selectEnabled = enabled;
    update();
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    QAccessible::updateAccessibility(&described);
}

void SelectorItem::setSelected(bool selected)
{
    // The selector calls this on all its items at every marking; the early return limits events to
    // those that changed, so moving from one item to another sends two.
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
    QAccessible::State changed;
    changed.checked = true;
    changed.selected = true;
    QAccessibleStateChangeEvent event(this, changed);
    QAccessible::updateAccessibility(&event);
}

void SelectorItem::retranslate()
{
    setText(m_kind == Caption::Key ? text::text(m_caption) : m_caption);
    // A new caption may need another width, so the layout has to ask for the size again.
    updateGeometry();
}

void SelectorItem::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QAbstractButton::changeEvent(event);
}

QSize SelectorItem::minimumSizeHint() const
{
    return lookOf(this) == Selector::Look::Radio ? sizeHint() : QAbstractButton::minimumSizeHint();
}

QSize SelectorItem::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int padding = textScaled(*this, kPadding);
    int width = metrics.horizontalAdvance(text()) + 2 * padding;
    int height = metrics.height() + textScaled(*this, kLineRoom);
    const Selector::Look look = lookOf(this);
    // With a caption 30 wide at the design size: 30 + 20 + 12 + 6 - 10 = 58, that is mark, gap,
    // caption and the right padding.
    if (look == Selector::Look::Radio)
        width += textScaled(*this, kRadio) + textScaled(*this, kGap) - padding;
    // The bar's height is reserved on unselected tabs too, so selecting one does not change the
    // row's height.
    if (look == Selector::Look::Tab)
        height += textScaled(*this, kTabBar) + textScaled(*this, kTabRoom);
    return { width, height };
}

void SelectorItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const auto *selector = qobject_cast<const Selector *>(parentWidget());
    const Selector::Look look = lookOf(this);
    const bool grey = InputDisabler::covers(this);
    // Grey for a disabled area wins over the selector's accent.
    const QColor accent = grey ? ControlStyle::kDisabledGrey
        : selector             ? selector->accentColor()
                               : ControlStyle::kAccent;
    // The starting ink, which the looks below may replace for a selected item.
    QColor ink = palette().color(QPalette::WindowText);
    if (!m_selectEnabled)
        ink = ControlStyle::kUnavailableText;
    QRectF box = rect();

    switch (look) {
    case Selector::Look::Plain:
        if (m_selected)
            ink = accent;
        break;
    case Selector::Look::Radio: {
        const int radio = textScaled(*this, kRadio);
        // Centred vertically: in a height of 24 a mark of 12 starts at 6. The offset of 1 on the
        // left leaves room for the ring's pen.
        const QRectF mark(1, (height() - radio) / 2.0, radio, radio);
        painter.setPen(QPen(m_selected ? accent : ink, 1.5));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(mark);
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            // Inset on all sides: a mark of 12 holds a dot of 6.
            const double dot = textScaledF(*this, kDotInset);
            painter.drawEllipse(mark.adjusted(dot, dot, -dot, -dot));
        }
        // The caption starts at 18 at the design size, matching the width counted in sizeHint().
        box.setLeft(radio + textScaled(*this, kGap));
        break;
    }
    case Selector::Look::Bold:
        if (m_selected) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(accent);
            painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 3, 3);
            ink = Qt::white;
        }
        break;
    case Selector::Look::Tab: {
        const int tabBar = textScaled(*this, kTabBar);
        if (m_selected) {
            // White at an alpha of 24 out of 255 lightens the tab slightly and lets the background
            // through.
            painter.fillRect(box, QColor(0xff, 0xff, 0xff, 0x18));
            painter.fillRect(QRectF(0, height() - tabBar, width(), tabBar), accent);
            // A selected tab that is unavailable keeps the unavailable ink; the bar shows it is
            // the chosen one.
            if (m_selectEnabled)
                ink = accent;
        }
        // Done for unselected tabs as well, so the caption keeps its place when the selection
        // changes.
        box.setBottom(height() - tabBar);
        break;
    }
    }
    painter.setPen(ink);
    const Qt::Alignment align
        = look == Selector::Look::Radio ? Qt::AlignLeft | Qt::AlignVCenter : Qt::AlignCenter;
    painter.drawText(box, static_cast<int>(align.toInt()), text());
}

} // namespace ui
