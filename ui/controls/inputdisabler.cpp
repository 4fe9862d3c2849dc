/*
 * Filters the events of an area and everything beneath it, and marks the area with a dynamic
 * property that covers() looks for on the way up the parents. Switching on saves the palette and
 * focus policies before changing them; switching off puts them back and removes the filters. Both
 * end with a repaint of the whole area.
 */
#include "ui/controls/inputdisabler.h"

#include "ui/controls/controlstyle.h"

#include <QChildEvent>
#include <QKeyEvent>

namespace ui {

namespace {

constexpr char kProperty[] = "mz350InputDisabled";

} // namespace

InputDisabler::InputDisabler(QWidget *area)
    : QObject(area)
    , m_area(area)
{ }

void InputDisabler::setOn(bool on)
{
    if (on == m_on || !m_area)
        return;
    m_on = on;
    m_area->setProperty(kProperty, on);
    if (on) {
        // Saved before the grey goes in, since this copy is what switching off restores.
        m_palette = m_area->palette();
        QPalette grey = m_palette;
        for (const QPalette::ColorRole role :
            { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
            grey.setColor(role, ControlStyle::kDisabledGrey);
        m_area->setPalette(grey);
        watch(m_area);
        QList<QWidget *> widgets = m_area->findChildren<QWidget *>();
        // findChildren leaves out the area itself, which may take click focus too.
        widgets.prepend(m_area);
        for (QWidget *widget : widgets) {
            const Qt::FocusPolicy policy = widget->focusPolicy();
            if (!(policy & Qt::ClickFocus))
                continue;
            m_clickFocus.append({ widget, policy });
            // Only the click bit goes: StrongFocus, 0xb, becomes 0x9 and still includes Tab focus.
            widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(policy & ~Qt::ClickFocus));
        }
    } else {
        for (const auto &[widget, policy] : std::as_const(m_clickFocus)) {
            // The pointer is null if the widget was destroyed while the area was off.
            if (widget)
                widget->setFocusPolicy(policy);
        }
        m_clickFocus.clear();
        m_area->setPalette(m_palette);
        m_area->removeEventFilter(this);
        for (QObject *child : m_area->findChildren<QObject *>())
            child->removeEventFilter(this);
    }
    repaint();
}

bool InputDisabler::covers(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        if (w->property(kProperty).toBool())
            return true;
    }
    return false;
}

void InputDisabler::watch(QObject *object)
{
    // Installing the same filter twice does not double it; Qt just moves it to the front.
    object->installEventFilter(this);
    for (QObject *child : object->findChildren<QObject *>())
        child->installEventFilter(this);
}

void InputDisabler::repaint()
{
    m_area->update();
    for (QWidget *child : m_area->findChildren<QWidget *>())
        child->update();
}

bool InputDisabler::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ChildAdded:
        // Controls built into the area later refuse input as well.
        watch(static_cast<QChildEvent *>(event)->child());
        return false;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
        return true;
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // True swallows the key, so just Tab and Backtab get through.
        return key != Qt::Key_Tab && key != Qt::Key_Backtab;
    }
    default:
        return QObject::eventFilter(watched, event);
    }
}

} // namespace ui
