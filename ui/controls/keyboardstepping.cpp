/*
 * Watches key presses on a control and on all its descendants, including those added later. Keys
 * that reach the control itself go to controlKey, which steps or toggles through the
 * SteppableControl interface. Arrows pressed on an inner widget move the focus outwards first,
 * unless a value box is being edited.
 */
#include "ui/controls/keyboardstepping.h"

#include "ui/controls/steppablecontrol.h"
#include "ui/controls/valuebox.h"

#include <QChildEvent>
#include <QKeyEvent>

namespace ui {

namespace {

// Zero doubles as the answer for a key that is not an arrow, so callers can test the result
// directly.
int arrowDelta(int key)
{
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Right:
        return 1;
    case Qt::Key_Down:
    case Qt::Key_Left:
        return -1;
    default:
        return 0;
    }
}

} // namespace

KeyboardStepping::KeyboardStepping(QWidget *control, SteppableControl &steppable)
    : QObject(control)
    , m_control(control)
    , m_steppable(steppable)
{
    control->setFocusPolicy(Qt::StrongFocus);
    watch(control);
}

void KeyboardStepping::watch(QObject *object)
{
    object->installEventFilter(this);
    for (QObject *child : object->findChildren<QObject *>())
        child->installEventFilter(this);
}

bool KeyboardStepping::controlKey(int key)
{
    if (const int delta = arrowDelta(key)) {
        const double next = m_steppable.stepValue(delta);
        if (m_steppable.inRange(next))
            m_steppable.writeValue(next);
        // The arrow counts as handled even when the step was out of range, so it does not travel
        // on to a parent.
        return true;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) {
        if (m_steppable.hasToggle())
            m_steppable.toggle();
        return true;
    }
    return false;
}

bool KeyboardStepping::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ChildAdded) {
        watch(static_cast<QChildEvent *>(event)->child());
        return false;
    }
    if (event->type() != QEvent::KeyPress || !m_control)
        return false;
    const int key = static_cast<QKeyEvent *>(event)->key();
    if (watched == m_control)
        return controlKey(key);
    if (!arrowDelta(key))
        return false;
    auto *box = qobject_cast<ValueBox *>(watched);
    // While text is being edited, the arrows belong to the text cursor.
    if (box && box->isEditing())
        return false;
    m_control->setFocus(Qt::OtherFocusReason);
    // A value box at rest still steps on its own arrows; anything else only gives up the focus.
    return box == nullptr;
}

} // namespace ui
