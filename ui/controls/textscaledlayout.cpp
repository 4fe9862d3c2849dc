/*
 * Rescales one layout's margins and spacing whenever its widget's font or parent changes. The
 * object attaches itself to the widget as child and event filter and applies the sizes once at
 * construction. Each later pass starts again from the unscaled design numbers, so rounding does
 * not build up.
 */
#include "ui/controls/textscaledlayout.h"

#include "ui/controls/textscaled.h"

#include <QEvent>
#include <QLayout>
#include <QStyle>
#include <QWidget>

namespace ui {

void TextScaledLayout::apply(QWidget *widget, QLayout *layout, int designMargin, int designSpacing)
{
    new TextScaledLayout(widget, layout, designMargin, designSpacing);
}

TextScaledLayout::TextScaledLayout(
    QWidget *widget, QLayout *layout, int designMargin, int designSpacing)
    : QObject(widget)
    , m_widget(widget)
    , m_layout(layout)
    , m_margin(designMargin)
    , m_spacing(designSpacing)
{
    widget->installEventFilter(this);
    update();
}

bool TextScaledLayout::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_widget
        && (event->type() == QEvent::FontChange || event->type() == QEvent::ParentChange))
        update();
    return QObject::eventFilter(watched, event);
}

void TextScaledLayout::update()
{
    // The layout may be deleted before the widget; the QPointer then reads null.
    if (!m_layout)
        return;
    // The style's metrics are read each time: a panel made before it is placed is a window
    // until then, with a window's wider margins.
    const QStyle *style = m_widget->style();
    const int margin = m_margin == kStyleMetric
        ? style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, m_widget)
        : m_margin;
    const int spacing = m_spacing == kStyleMetric
        ? style->pixelMetric(QStyle::PM_LayoutHorizontalSpacing, nullptr, m_widget)
        : m_spacing;
    // A negative metric means the style has no uniform value to give, so the layout keeps its
    // present setting.
    if (margin >= 0) {
        // Zero is kept apart because textScaled() never goes below one pixel and would turn no
        // margin into a thin one.
        const int scaled = margin == 0 ? 0 : textScaled(*m_widget, margin);
        m_layout->setContentsMargins(scaled, scaled, scaled, scaled);
    }
    if (spacing >= 0)
        m_layout->setSpacing(spacing == 0 ? 0 : textScaled(*m_widget, spacing));
}

} // namespace ui
