#pragma once

#include <QObject>

class QAbstractButton;

namespace ui {

// A button that only the mouse (or an accessibility client) presses: out of the Tab order, and
// Enter, keypad Enter and Space pressed on it are swallowed. Child of its button; UI thread.
class ClickOnly : public QObject
{
    Q_OBJECT

public:
    static void apply(QAbstractButton *button);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    explicit ClickOnly(QAbstractButton *button);
};

} // namespace ui
