#pragma once

class QWidget;

namespace ui {

// Mode colouring of a panel: in the dance mode the frequency sliders and the volume-with-polarity
// sliders beneath `panel` take the purple accent, in the sing mode the orange one. The shell
// calls it on the music, main, surround, center and subwoofer panels whenever the mode changes
// (and once after building a panel); other controls keep the orange accent.
void applyModeAccent(QWidget *panel, bool dance);

} // namespace ui
