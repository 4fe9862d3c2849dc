#include "ui/controls/slidercontrol.h"

#include "ui/base/textscale.h"
#include "ui/controls/controlaccessibility.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/focusmark.h"
#include "ui/controls/keyboardstepping.h"
#include "ui/controls/slidertrack.h"
#include "ui/controls/valuebox.h"
#include "ui/controls/wheelstepping.h"
#include "ui/text/text.h"

#include <QAccessible>
#include <QEvent>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLayout>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ui {

namespace {

// Below this a label would no longer be readable; it is cut instead.
constexpr int kSmallestLabelPixels = 6;

// The widest of a text's lines in the given font.
int widestLine(const QFont &font, const QString &text, int flags)
{
    const QFontMetrics metrics(font);
    const QRect unbounded(0, 0, 4096, 4096);
    int widest = 0;
    for (const QString &line : text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.boundingRect(unbounded, flags, line).width());
    return widest;
}

// The caption on two lines no wider than the room, as even as they go: at a space where one
// fits, otherwise inside the word, with a hyphen between two Latin letters ("Mu-" over "sic";
// "音" over "乐"). Empty where no break fits.
QString brokenInTwo(const QFont &font, const QString &caption, int room, int flags)
{
    QString best;
    bool bestAtSpace = false;
    int bestWidth = room + 1;
    int bestImbalance = 0;
    for (qsizetype at = 1; at < caption.size(); ++at) {
        if (caption.at(at).isLowSurrogate())
            continue;
        const bool atSpace = caption.at(at - 1).isSpace() || caption.at(at).isSpace();
        const QString first = caption.left(at).trimmed();
        const QString second = caption.mid(at).trimmed();
        if (first.isEmpty() || second.isEmpty() || (bestAtSpace && !atSpace))
            continue;
        const bool hyphen = !atSpace && first.back().script() == QChar::Script_Latin
            && second.front().script() == QChar::Script_Latin;
        const QString lines
            = first + (hyphen ? QStringLiteral("-\n") : QStringLiteral("\n")) + second;
        const int width = widestLine(font, lines, flags);
        if (width > room)
            continue;
        // Of two breaks as wide, the one with lines closer in width ("Mu-" over "sic", not
        // "M-" over "usic").
        const QStringList parts = lines.split(QLatin1Char('\n'));
        const int imbalance = std::abs(
            widestLine(font, parts.front(), flags) - widestLine(font, parts.back(), flags));
        if ((atSpace && !bestAtSpace) || width < bestWidth
            || (width == bestWidth && imbalance < bestImbalance)) {
            best = lines;
            bestWidth = width;
            bestAtSpace = atSpace;
            bestImbalance = imbalance;
        }
    }
    return best;
}

} // namespace

SliderControl::SliderControl(QString labelKey, Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_labelKey(std::move(labelKey))
    , m_accent(ControlStyle::kAccent)
    , m_label(new QLabel(this))
    , m_track(new SliderTrack(orientation, this))
    , m_valueBox(new ValueBox(*this, this, this))
{
    installControlAccessibility();
    // The parts must lie clear of the focus frame: a value box at the frame's edge hid it, and
    // the frame ran through a label's first letter. A row keeps its height, which the smallest
    // window has none to spare of. A column's label needs the column's whole width at the
    // smallest window, so it stays outside the frame, which closes in the label's own margin.
    if (orientation == Qt::Horizontal) {
        setContentsMargins(kFocusMarkWidth, 0, kFocusMarkWidth, 0);
    } else {
        setContentsMargins(0, kFocusMarkWidth, 0, kFocusMarkWidth);
        m_label->setContentsMargins(0, kFocusMarkWidth, 0, kFocusMarkWidth);
    }
    new WheelStepping(this, *this);
    new KeyboardStepping(this, *this);
    connect(m_track, &SliderTrack::moved, this, [this](int position) { trackMoved(position); });
    installEventFilter(this);
    retranslate();
}

void SliderControl::setLabelKey(const QString &key)
{
    m_labelKey = key;
    retranslate();
}

void SliderControl::setNameContextKey(const QString &key)
{
    m_nameContextKey = key;
    retranslate();
}

void SliderControl::setAccentColor(const QColor &color)
{
    m_accent = color;
    m_track->setAccentColor(color);
}

void SliderControl::setValueAsTyped(const QString &text)
{
    const std::optional<double> parsed = parseInput(text);
    if (!parsed || std::isnan(*parsed))
        return;
    const double value = std::clamp(*parsed, minimum(), maximum());
    if (value != getCurrentValue())
        writeValue(value);
}

void SliderControl::refresh()
{
    m_track->setPosition(trackPosition());
    const QString shown = displayText();
    m_valueBox->showValueText(shown);
    if (shown == m_shownText)
        return;
    m_shownText = shown;
    // A reader speaks a focused control's new value only when told it changed. Without an
    // assistive client the event would still look up (and make) the control's interface on
    // every refresh, a panel's every slider on a tab switch.
    if (!QAccessible::isActive())
        return;
    QAccessibleValueChangeEvent changed(this, shown);
    QAccessible::updateAccessibility(&changed);
}

void SliderControl::retranslate()
{
    const QString shown = m_labelKey.isEmpty() ? QString() : text::text(m_labelKey);
    m_caption = shown;
    m_label->setText(shown);
    m_label->setVisible(!shown.isEmpty());
    const QString name = m_nameContextKey.isEmpty() || shown.isEmpty()
        ? shown
        : text::text(m_nameContextKey) + QLatin1Char(' ') + shown;
    setAccessibleName(name);
    m_valueBox->setAccessibleName(name);
    fitLabel();
}

void SliderControl::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    else if (event->type() == QEvent::FontChange)
        fitLabel();
    QWidget::changeEvent(event);
}

bool SliderControl::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == this && event->type() == QEvent::Resize)
        fitLabel();
    if (watched == this && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void SliderControl::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    QRect framed = rect();
    if (m_track->orientation() == Qt::Vertical && m_label->isVisible()) {
        const QRect label = m_label->geometry();
        if (label.center().y() > m_track->geometry().center().y())
            framed.setBottom(label.top() + kFocusMarkWidth - 1);
        else
            framed.setTop(label.bottom() - kFocusMarkWidth + 1);
    }
    paintFocusMark(painter, *this, m_accent, framed);
}

void SliderControl::setLabelMayBreak(bool mayBreak)
{
    m_labelMayBreak = mayBreak;
    // A caption broken into two lines centres both under the column.
    if (mayBreak)
        m_label->setAlignment(Qt::AlignCenter);
    fitLabel();
}

int SliderControl::labelLineCount() const
{
    return int(m_label->text().count(QLatin1Char('\n'))) + 1;
}

void SliderControl::setLabelLines(int lines)
{
    if (lines == m_labelLines)
        return;
    m_labelLines = lines;
    fitLabel();
}

void SliderControl::fitLabel()
{
    // Measured as the label measures itself, and always from the control's own font, so a later
    // change of the page's text size is followed.
    QFont fitted = font();
    QString shown = m_caption;
    // The label may take the control's whole width, not only what its current text asks for,
    // so a widened column lets it grow back.
    const QMargins margins = layout() ? layout()->contentsMargins() : QMargins();
    const int room = contentsRect().width() - margins.left() - margins.right();
    // Only a vertical slider's label sits under a column narrower than the text; a horizontal
    // one has the row's room and keeps the page's text size.
    const bool narrowColumn = m_track->orientation() == Qt::Vertical;
    if (narrowColumn && !shown.isEmpty() && room > 0) {
        const int flags = int(m_label->alignment()) | Qt::TextSingleLine;
        int pixels = QFontInfo(fitted).pixelSize();
        const int smallest
            = m_labelMayBreak ? std::min(pixels, kSmallestTextSize) : kSmallestLabelPixels;
        while (pixels > smallest && widestLine(fitted, shown, flags) > room)
            fitted.setPixelSize(--pixels);
        // Still too wide at the smallest text size: two lines, at the largest size they fit.
        if (m_labelMayBreak && widestLine(fitted, shown, flags) > room) {
            QFont two = font();
            for (int size = QFontInfo(two).pixelSize(); size >= smallest; --size) {
                two.setPixelSize(size);
                const QString broken = brokenInTwo(two, m_caption, room, flags);
                if (!broken.isEmpty()) {
                    shown = broken;
                    fitted = two;
                    break;
                }
            }
        }
    }
    if (m_label->text() != shown)
        m_label->setText(shown);
    if (m_label->font() != fitted)
        m_label->setFont(fitted);
    // A smaller label keeps the line height of the page's text, so a column whose label shrank
    // keeps its slider, value and mute button level with its neighbours'; a column keeps room
    // for as many lines as its neighbours' captions take.
    const int lines = std::max(labelLineCount(), m_labelLines);
    const QString tallest = QStringList(lines, QStringLiteral("X")).join(QLatin1Char('\n'));
    const int height = QFontMetrics(font())
                           .boundingRect(QRect(0, 0, 4096, 4096), Qt::AlignCenter, tallest)
                           .height();
    m_label->setMinimumHeight(narrowColumn
            ? height + m_label->contentsMargins().top() + m_label->contentsMargins().bottom()
            : 0);
}

} // namespace ui
