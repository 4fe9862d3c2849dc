/*
 * Takes a button out of keyboard focus and filters its events, so that its activation keys never
 * reach it.
 */
#include "ui/controls/clickonly.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace ui {

ClickOnly::ClickOnly(QAbstractButton *button)
    : QObject(button)
{
    button->setFocusPolicy(Qt::NoFocus);
    button->installEventFilter(this);
}

void ClickOnly::apply(QAbstractButton *button)
{
    // A filter that is already a direct child is kept, so repeated calls add no second one.
    if (!button->findChild<ClickOnly *>(QString(), Qt::FindDirectChildrenOnly))
        new ClickOnly(button);
}

bool ClickOnly::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Returning true ends delivery before the button sees the key.
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)
            return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace ui
