#include "ui/base/applicationlook.h"

#include <QApplication>
#include <QColor>
#include <QPalette>

namespace ui {

void applyApplicationLook()
{
    QApplication::setStyle(QStringLiteral("Fusion"));
    QPalette palette;
    palette.setColor(QPalette::Window, QColor(0x1e, 0x1f, 0x24));
    palette.setColor(QPalette::WindowText, QColor(0xe8, 0xe8, 0xe8));
    palette.setColor(QPalette::Base, QColor(0x14, 0x15, 0x19));
    palette.setColor(QPalette::AlternateBase, QColor(0x26, 0x27, 0x2d));
    palette.setColor(QPalette::Text, QColor(0xe8, 0xe8, 0xe8));
    // Qt derives the hint of an empty field ("Enter password") from Text at half strength,
    // too faint on the dark Base; this grey reads at better than 4.5:1 and stays plainly a hint.
    palette.setColor(QPalette::PlaceholderText, QColor(0x8c, 0x8c, 0x8c));
    palette.setColor(QPalette::Button, QColor(0x2a, 0x2b, 0x31));
    palette.setColor(QPalette::ButtonText, QColor(0xe8, 0xe8, 0xe8));
    palette.setColor(QPalette::Highlight, QColor(0xff, 0x47, 0x13));
    palette.setColor(QPalette::HighlightedText, Qt::white);
    // Colours set above apply to every state; a control that cannot be used (DOWNLOAD before a
    // file is chosen) must look so.
    const QColor unusable(0x6e, 0x6f, 0x75);
    for (const QPalette::ColorRole role :
        { QPalette::WindowText, QPalette::Text, QPalette::ButtonText }) {
        palette.setColor(QPalette::Disabled, role, unusable);
    }
    palette.setColor(QPalette::Disabled, QPalette::Button, QColor(0x23, 0x24, 0x29));
    QApplication::setPalette(palette);
}

} // namespace ui
