#pragma once

#include <QColor>

namespace ui {

// The two looks of the EQ controls: sing (orange accent) and dance (purple accent).
enum class EqLook { Sing, Dance };

inline QColor accentColor(EqLook look)
{
    return look == EqLook::Dance ? QColor(0x85, 0x03, 0x7e) : QColor(0xff, 0x47, 0x13);
}

} // namespace ui
