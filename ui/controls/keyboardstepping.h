#pragma once

#include <QObject>
#include <QPointer>
#include <QWidget>

namespace ui {

class SteppableControl;

// Makes a control one stop of the Tab order and steps it with the arrow keys (Up and Right up,
// Down and Left down; results outside the bounds ignored). Enter and Space flip the control's
// second state where it has one. An arrow pressed while the focus sits inside the control
// first brings the focus to the control itself. Child of its control; UI thread.
class KeyboardStepping : public QObject
{
    Q_OBJECT

public:
    KeyboardStepping(QWidget *control, SteppableControl &steppable);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watch(QObject *object);
    bool controlKey(int key);

    QPointer<QWidget> m_control;
    SteppableControl &m_steppable;
};

} // namespace ui
