#pragma once

class QColor;
class QWidget;

namespace device {
class SessionTrees;
}

namespace ui {

class ShellDialog;

// Opens the Rec dialog over the window: the record panel in the window-wide box with a close
// button, modal, deleted when closed. The trees must outlive the dialog (the page owns both).
ShellDialog *openRecDialog(QWidget *window, device::SessionTrees &trees, const QColor &accent);

} // namespace ui
