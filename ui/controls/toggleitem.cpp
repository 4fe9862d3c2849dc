/*
 * Draws a checkable button as a caption with a ring beneath it, which gets a dot while checked.
 * The base class keeps the checked state; a click goes out as checkedChange, and the caption is
 * looked up again from its key when the language changes. sizeHint() and paintEvent() place the
 * parts from the same scaled constants, so a change to the layout in one has to be made in the
 * other.
 */
#include "ui/controls/toggleitem.h"

#include "ui/controls/controlstyle.h"
#include "ui/controls/inputdisabler.h"
#include "ui/controls/textscaled.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QPainter>

#include <utility>

namespace ui {

namespace {

// At the design text size.
constexpr int kRadio = 14;
constexpr int kGap = 4;
constexpr int kSideRoom = 8;
constexpr int kFootRoom = 4;
constexpr double kDotInset = 3.5;

} // namespace

ToggleItem::ToggleItem(QString textKey, QWidget *parent)
    : QAbstractButton(parent)
    , m_textKey(std::move(textKey))
    , m_accent(ControlStyle::kAccent)
{
    setCheckable(true);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    connect(this, &QAbstractButton::clicked, this, &ToggleItem::checkedChange);
    retranslate();
}

void ToggleItem::setAccentColor(const QColor &color)
{
    m_accent = color;
    update();
}

void ToggleItem::retranslate()
{
    setText(text::text(m_textKey));
    // A new caption changes sizeHint(), so the layout has to be told to measure again.
    updateGeometry();
}

void ToggleItem::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QAbstractButton::changeEvent(event);
}

QSize ToggleItem::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    const int radio = textScaled(*this, kRadio);
    const int side = textScaled(*this, kSideRoom);
    // At the design size the width is at least 14 + 8 = 22 pixels, and the height is the text
    // height plus 4 + 14 + 4 = 22.
    return { std::max(metrics.horizontalAdvance(text()) + side, radio + side),
        metrics.height() + textScaled(*this, kGap) + radio + textScaled(*this, kFootRoom) };
}

void ToggleItem::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool grey = InputDisabler::covers(this);
    const QColor ink = palette().color(QPalette::WindowText);
    const QColor accent = grey ? ControlStyle::kDisabledGrey : m_accent;
    const QFontMetrics metrics = fontMetrics();
    painter.setPen(isChecked() ? accent : ink);
    painter.drawText(QRectF(0, 0, width(), metrics.height()), Qt::AlignCenter, text());
    if (hasFocus()) {
        painter.setPen(QPen(ink, 1, Qt::DotLine));
        painter.setBrush(Qt::NoBrush);
        // Half a pixel inwards puts the one pixel line on pixel centres and keeps it inside the
        // widget.
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    const int radio = textScaled(*this, kRadio);
    const QRectF mark(
        (width() - radio) / 2.0, metrics.height() + textScaled(*this, kGap), radio, radio);
    painter.setPen(QPen(isChecked() ? accent : ink, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(mark);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        const double dot = textScaledF(*this, kDotInset);
        // Inset on each side: 14 - 2 * 3.5 leaves a dot 7 pixels across at the design size.
        painter.drawEllipse(mark.adjusted(dot, dot, -dot, -dot));
    }
}

} // namespace ui
