/*
 * Clears the Tab bit from the focus policy of up to two inner widgets, leaving the other focus
 * bits alone.
 */
#include "ui/controls/notabindex.h"

#include <QLineEdit>
#include <QWidget>

namespace ui {

namespace {

void leaveTabOrder(QWidget *widget)
{
    if (widget)
        widget->setFocusPolicy(static_cast<Qt::FocusPolicy>(widget->focusPolicy() & ~Qt::TabFocus));
}

} // namespace

void noTabIndex(QWidget *control)
{
    QWidget *firstFocusable = nullptr;
    for (QWidget *child : control->findChildren<QWidget *>()) {
        if (child->focusPolicy() & Qt::TabFocus) {
            firstFocusable = child;
            break;
        }
    }
    leaveTabOrder(firstFocusable);
    // This may be the same widget as above; clearing the bit twice changes nothing, and a null
    // result is ignored.
    leaveTabOrder(control->findChild<QLineEdit *>());
}

} // namespace ui
