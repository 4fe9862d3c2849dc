#pragma once

namespace ui {

// Gives the running application the program's own look: the Fusion style with the dark palette
// and the accent orange, the same on every platform. The program and the widget tests call it,
// so the tests' pictures show what a user sees. Call once, after the QApplication exists.
void applyApplicationLook();

} // namespace ui
