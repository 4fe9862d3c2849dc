/*
 * Builds a record panel in a new dialog, colours it before it shows and opens it. The returned
 * pointer dangles after closing, since the dialog then deletes itself.
 */
#include "ui/dialogs/recdialog.h"

#include "ui/dialogs/recpanel.h"
#include "ui/dialogs/shelldialog.h"

namespace ui {

ShellDialog *openRecDialog(QWidget *window, device::SessionTrees &trees, const QColor &accent)
{
    auto *dialog = new ShellDialog(window, ShellDialog::Frame::WindowBox, true);
    dialog->setNameKey(QStringLiteral("tab.rec"));
    dialog->setObjectName(QStringLiteral("rec-dialog"));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    auto *panel = new RecPanel(trees);
    panel->setAccentColor(accent);
    dialog->setContent(panel);
    dialog->open();
    return dialog;
}

} // namespace ui
