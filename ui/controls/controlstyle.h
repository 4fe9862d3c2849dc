#pragma once

#include <QColor>

namespace ui {

// Colours and sizes shared by the controls. The accent is orange; the shell switches the
// controls of the mode-coloured panels to purple while the dance mode is active through each
// control's setAccentColor(ControlStyle::kDanceAccent).
struct ControlStyle
{
    static inline const QColor kAccent { 0xff, 0x47, 0x13 };
    static inline const QColor kDanceAccent { 0x85, 0x03, 0x7e };
    // Areas that take no input, and the track of a muted volume.
    static inline const QColor kDisabledGrey { 0x66, 0x66, 0x66 };
    static inline const QColor kGroove { 0x4a, 0x4a, 0x4a };
    static inline const QColor kHandle { 0xd8, 0xd8, 0xd8 };
    static inline const QColor kHandleOff { 0x80, 0x80, 0x80 };
    static inline const QColor kHandleOutline { 0x6e, 0x6e, 0x6e };
    static inline const QColor kUnavailableText { 0x80, 0x80, 0x80 };
    static inline const QColor kScale { 0xa0, 0xa0, 0xa0 };
    static constexpr int kGrooveThickness = 4;
    static constexpr int kHandleLength = 10; // along the track
    static constexpr int kHandleBreadth = 18; // across it
    // The longest value a box shows has five characters ("-12.5", "20000").
    static constexpr int kValueBoxChars = 5;
    // Between a slider's label, track, value and buttons: closer than the style's gap between
    // controls, so a column of sliders fits the smallest window.
    static constexpr int kPartGap = 3;
};

} // namespace ui
