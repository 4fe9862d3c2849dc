/*
 * Filters a control's wheel events and turns each into one stepValue() call and, if inRange()
 * allows, one writeValue(). Only the sign of the turn counts, so deltas of 15 and 120 both move a
 * single step.
 */
#include "ui/controls/wheelstepping.h"

#include "ui/controls/steppablecontrol.h"

#include <QWheelEvent>
#include <QWidget>

namespace ui {

WheelStepping::WheelStepping(QWidget *control, SteppableControl &steppable)
    : QObject(control)
    , m_steppable(steppable)
{
    control->installEventFilter(this);
}

bool WheelStepping::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::Wheel)
        return QObject::eventFilter(watched, event);
    // A purely sideways turn counts as away from the user.
    const int delta = static_cast<QWheelEvent *>(event)->angleDelta().y() >= 0 ? 1 : -1;
    const double next = m_steppable.stepValue(delta);
    if (m_steppable.inRange(next))
        m_steppable.writeValue(next);
    event->accept();
    return true;
}

} // namespace ui
