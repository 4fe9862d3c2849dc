#pragma once

#include <functional>

class QMainWindow;
class QWidget;

namespace app {

// Shows the window at once with the splash over all of it, and makes the window's content (the
// device page) behind the splash once that first frame is on screen, so the window appears as
// early as any Qt window can. The content then stands in the window as if it had been there when
// the window showed: it fills the central area and, in a window that is active but has no focus
// yet, its first control in the Tab order takes the focus. UI thread.
void showSplashThenContent(QMainWindow &window, std::function<QWidget *(QWidget *parent)> content);

} // namespace app
