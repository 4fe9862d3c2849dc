#pragma once

class QWidget;

namespace ui {

// Takes the inner parts of a control out of the Tab order (the first focusable inner widget and
// the first inner text field), so Tab stops once per control. They keep any click focus.
void noTabIndex(QWidget *control);

} // namespace ui
