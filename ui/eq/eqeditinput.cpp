#include "ui/eq/eqeditinput.h"

#include "model/eq/eqband.h"
#include "model/eq/eqformats.h"
#include "model/eq/eqservice.h"
#include "model/eq/eqtables.h"
#include "ui/base/textscale.h"
#include "ui/controls/numbertext.h"
#include "ui/eq/eqedittarget.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <optional>

namespace ui {

namespace {

// Rounds half up, as the rest of the program's number handling does, and bounds the result to
// the given range before it becomes an integer.
std::int32_t roundClamped(double value, double lo, double hi)
{
    return static_cast<std::int32_t>(std::clamp(std::floor(value + 0.5), lo, hi));
}

// The box: a 1 px border with rounded corners and, at the design text size, 2 px of padding
// beside the text.
constexpr int kBorder = 1;
constexpr double kRadius = 3;
const QColor kBackground(0x20, 0x20, 0x20);
const QColor kBorderColour(0x3c, 0x3c, 0x3c);
const QColor kFocusBorder(0x9a, 0x9a, 0x9a);
// Inside the text margins (border and padding), QLineEdit keeps 2 px of its own on each side of
// the text.
constexpr int kInnerMargin = 4;
// The widest value a box shows: a frequency of five digits.
constexpr QStringView kWidestFrequency = u"20000";
// A box too narrow for its digits draws them condensed, down to this share of their width,
// before it draws them smaller: for the same width, taller digits read better, and below the
// smallest text size they blurred into each other.
constexpr int kNarrowestStretch = 70;

} // namespace

EqEditInput::EqEditInput(const model::EqService &eqService, Type type, QWidget *parent)
    : QLineEdit(parent)
    , m_eqService(eqService)
    , m_type(type)
{
    // Reached by pointer only: tabbing walks the panel's other controls.
    setFocusPolicy(Qt::ClickFocus);
    setAlignment(Qt::AlignCenter);
    // The box draws its own frame (paintEvent): a style sheet per box gave each of a panel's
    // forty-five boxes a style object of its own and a polish of its own, the larger part of
    // the time a tab switch took. The colour of the text comes from the palette, so the bar
    // can grey it out.
    setFrame(false);
    setPadding(kDesignPadding);
    QPalette look = palette();
    look.setColor(QPalette::Base, Qt::transparent);
    setPalette(look);
}

void EqEditInput::setPadding(int padding)
{
    m_padding = padding;
    fitTextToWidth();
}

void EqEditInput::paintEvent(QPaintEvent *event)
{
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(hasFocus() ? kFocusBorder : kBorderColour, kBorder));
        painter.setBrush(kBackground);
        const double half = kBorder / 2.0;
        painter.drawRoundedRect(
            QRectF(rect()).adjusted(half, half, -half, -half), kRadius - half, kRadius - half);
    }
    QLineEdit::paintEvent(event);
}

QString EqEditInput::formattedValue() const
{
    const model::EqBand *band = m_target ? m_target->info() : nullptr;
    if (!band)
        return {};
    switch (m_type) {
    case Type::Gain:
        return QString::fromStdString(model::formatGain(band->gain));
    case Type::Freq:
        return QString::fromStdString(model::formatFreq(band->frequency));
    case Type::Q:
        return QString::fromStdString(model::EqService::formatQ(m_eqService.getQValue(*band)));
    }
    return {};
}

void EqEditInput::showValue(bool force)
{
    const QString value = formattedValue();
    if (!force && value == m_shown)
        return;
    m_shown = value;
    setText(value);
    fitTextToWidth();
}

void EqEditInput::resizeEvent(QResizeEvent *event)
{
    QLineEdit::resizeEvent(event);
    fitTextToWidth();
}

void EqEditInput::fitTextToWidth()
{
    QFont font = parentWidget() ? parentWidget()->font() : QFont();
    // A frequency box sizes its type for the widest frequency, so 100 and 16000 side by side
    // are of one size; typed text wider than that still fits.
    const auto needed = [this](const QFont &type) {
        const QFontMetrics metrics(type);
        int width = metrics.horizontalAdvance(text());
        if (m_type == Type::Freq)
            width = std::max(width, metrics.horizontalAdvance(kWidestFrequency.toString()));
        return width;
    };
    // The padding is given up before the digits are narrowed.
    const auto roomWith = [this](int padding) {
        return contentsRect().width() - 2 * (kBorder + padding) - kInnerMargin;
    };
    const int padding
        = needed(font) > roomWith(m_padding) ? std::min(m_padding, kNarrowPadding) : m_padding;
    const QMargins margins(kBorder + padding, kBorder, kBorder + padding, kBorder);
    if (textMargins() != margins)
        setTextMargins(margins);
    const int room = roomWith(padding);
    // The least condensed digits that fit, and no narrower than the given share.
    const auto condense = [&font, &needed, room](int narrowest) {
        font.setStretch(QFont::Unstretched);
        int stretch = std::clamp(int(100.0 * room / needed(font)), narrowest, 100);
        font.setStretch(stretch);
        while (stretch > narrowest && needed(font) > room)
            font.setStretch(--stretch);
    };
    if (room > 0 && needed(font) > room) {
        // Narrower digits first, then smaller ones down to the smallest text size, each as
        // little narrowed as they then fit.
        condense(kNarrowestStretch);
        const int smallest = std::min(QFontInfo(font).pixelSize(), kSmallestTextSize);
        for (int size = QFontInfo(font).pixelSize(); size > smallest && needed(font) > room;)
            font.setPixelSize(--size);
        condense(kNarrowestStretch);
    }
    if (font != this->font())
        setFont(font);
    // With the whole text in view, show it from its start.
    setCursorPosition(hasFocus() ? cursorPosition() : 0);
}

int EqEditInput::minimumTextWidth() const
{
    QFont smallest = parentWidget() ? parentWidget()->font() : font();
    smallest.setPixelSize(std::min(QFontInfo(smallest).pixelSize(), kSmallestTextSize));
    smallest.setStretch(kNarrowestStretch);
    const int digits = QFontMetrics(smallest).horizontalAdvance(kWidestFrequency.toString());
    // With the padding given up, as a narrow bar does.
    return digits + 2 * (kBorder + kNarrowPadding) + kInnerMargin;
}

void EqEditInput::restore()
{
    showValue(true);
}

void EqEditInput::commit()
{
    model::EqBand *band = m_target ? m_target->info() : nullptr;
    if (!band)
        return;
    // Text that is not one finite number ("abc", "inf") puts the value back.
    const std::optional<double> number = readNumber(text());
    if (!number) {
        restore();
        return;
    }
    switch (m_type) {
    case Type::Gain: {
        const std::int32_t value = roundClamped(
            *number * 10, m_eqService.getGainMin(*band), m_eqService.getGainMax(*band));
        if (value == band->gain) {
            restore();
            return;
        }
        band->gain = value;
        break;
    }
    case Type::Freq: {
        // Bounded to just past the table's top first; the table's rule does the rest.
        const std::int32_t typed = roundClamped(*number * 10, 0, 1e7);
        const std::int32_t snapped = model::frequencyFromCode(model::codeFromFrequency(typed));
        const std::int32_t value
            = std::clamp(snapped, m_eqService.getFreqMin(*band), m_eqService.getFreqMax(*band));
        if (value == band->frequency) {
            restore();
            return;
        }
        band->frequency = value;
        break;
    }
    case Type::Q: {
        // A typed Q keeps its value; only the processor's copy goes through the table.
        const std::int32_t value
            = roundClamped(*number * 100, m_eqService.getQMin(*band), m_eqService.getQMax(*band));
        if (value == m_eqService.getQValue(*band)) {
            restore();
            return;
        }
        m_eqService.setQValue(*band, value);
        break;
    }
    }
    restore();
    m_target->emitChange();
}

void EqEditInput::step(int n)
{
    model::EqBand *band = m_target ? m_target->info() : nullptr;
    if (!band)
        return;
    switch (m_type) {
    case Type::Gain:
        m_eqService.gainStep(*band, n);
        break;
    case Type::Freq:
        m_eqService.freqStep(*band, n);
        break;
    case Type::Q:
        m_eqService.qStep(*band, n);
        break;
    }
    restore();
    selectAll();
    m_target->emitChange();
}

void EqEditInput::focusInEvent(QFocusEvent *event)
{
    QLineEdit::focusInEvent(event);
    // After the click that gave the focus has placed its cursor.
    QTimer::singleShot(0, this, &QLineEdit::selectAll);
}

void EqEditInput::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    if (!m_discard)
        commit();
}

void EqEditInput::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        step(1);
        event->accept();
        return;
    case Qt::Key_Down:
    case Qt::Key_Left:
        step(-1);
        event->accept();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Leaving commits; the key itself goes on to the surrounding controls.
        clearFocus();
        event->ignore();
        return;
    case Qt::Key_Escape:
        // Throws the typing away: the band's value comes back and leaving commits nothing.
        m_discard = true;
        restore();
        clearFocus();
        m_discard = false;
        event->accept();
        return;
    default:
        QLineEdit::keyPressEvent(event);
    }
}

void EqEditInput::wheelEvent(QWheelEvent *event)
{
    event->accept();
    step(event->angleDelta().y() < 0 ? -1 : 1);
}

} // namespace ui
