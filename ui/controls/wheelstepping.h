#pragma once

#include <QObject>

class QWidget;

namespace ui {

class SteppableControl;

// Steps a control by one step per wheel turn: away from the user up, towards the user down; a
// result outside the bounds is ignored. The wheel event is always consumed, so the page beneath
// does not scroll. Child of its control; UI thread.
class WheelStepping : public QObject
{
    Q_OBJECT

public:
    WheelStepping(QWidget *control, SteppableControl &steppable);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    SteppableControl &m_steppable;
};

} // namespace ui
