#include "ui/controls/toggleitem.h"

#include "ui/controls/controlstyle.h"
#include "ui/controls/inputdisabler.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QPainter>

namespace ui {

namespace {

constexpr int kRadio = 14;
constexpr int kGap = 4;

} // namespace

ToggleItem::ToggleItem(const QString &textKey, QWidget *parent)
    : QAbstractButton(parent)
    , m_textKey(textKey)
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
    return { std::max(metrics.horizontalAdvance(text()) + 8, kRadio + 8),
        metrics.height() + kGap + kRadio + 4 };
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
        painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    const QRectF mark((width() - kRadio) / 2.0, metrics.height() + kGap, kRadio, kRadio);
    painter.setPen(QPen(isChecked() ? accent : ink, 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(mark);
    if (isChecked()) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(accent);
        painter.drawEllipse(mark.adjusted(3.5, 3.5, -3.5, -3.5));
    }
}

} // namespace ui
