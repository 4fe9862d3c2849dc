#pragma once

#include <QKeySequence>
#include <QString>

namespace ui {

// The keys that reach the page's commands without a mouse; menus and tooltips show them.
namespace pagekeys {
inline QKeySequence undo()
{
    return { Qt::CTRL | Qt::Key_Z };
}
inline QKeySequence redo()
{
    return { Qt::CTRL | Qt::Key_Y };
}
inline QKeySequence bypass()
{
    return { Qt::CTRL | Qt::Key_B };
}
inline QKeySequence reset()
{
    return { Qt::CTRL | Qt::SHIFT | Qt::Key_R };
}
inline QKeySequence singDance()
{
    return { Qt::CTRL | Qt::Key_D };
}
inline QKeySequence manualAuto()
{
    return { Qt::CTRL | Qt::Key_M };
}
inline QKeySequence speakerEffect()
{
    return { Qt::CTRL | Qt::Key_S };
}
// A dialog's Read and Write of a mode.
inline QKeySequence readMode()
{
    return { Qt::ALT | Qt::Key_R };
}
inline QKeySequence writeMode()
{
    return { Qt::ALT | Qt::Key_W };
}
} // namespace pagekeys

// "Undo (Ctrl+Z)": a control's name with the keys that reach it, in the language in force.
[[nodiscard]] QString withShortcut(const QString &name, const QKeySequence &keys);

} // namespace ui
