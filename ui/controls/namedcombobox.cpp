/*
 * Extends a QComboBox by installing the shared accessibility support on construction.
 */
#include "ui/controls/namedcombobox.h"

#include "ui/controls/controlaccessibility.h"

namespace ui {

NamedComboBox::NamedComboBox(QWidget *parent)
    : QComboBox(parent)
{
    installControlAccessibility();
}

} // namespace ui
