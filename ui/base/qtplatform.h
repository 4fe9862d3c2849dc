#pragma once

#include "ui/base/platform.h"

#include <QFileDialog>
#include <QHash>

namespace ui {

class RememberedSettings;

// The program's Platform: Qt's message boxes and file dialogs, opened window-modal without a
// nested event loop, and QCoreApplication::exit. File dialogs start in the folder last used
// by a dialog of the same kind (the filter's extension), remembered between runs when given
// the settings, and give a saved name the filter's extension. A box whose parent goes away ends
// its task as if dismissed. Outlives every page that uses it. UI thread.
class QtPlatform : public Platform
{
public:
    // The settings, when given, must outlive the platform.
    explicit QtPlatform(RememberedSettings *remembered = nullptr);

    QCoro::Task<> showMessage(QWidget *parent, MessageKind kind, QString text) override;
    QCoro::Task<> showClosableMessage(
        QWidget *parent, MessageKind kind, QString text, QPointer<QObject> closer) override;
    QCoro::Task<bool> askYesNo(QWidget *parent, QString question) override;
    QCoro::Task<std::optional<QString>> openFileName(
        QWidget *parent, QString caption, QString filter) override;
    QCoro::Task<std::optional<QString>> saveFileName(
        QWidget *parent, QString caption, QString filter) override;
    void exit(int status) override;

private:
    QCoro::Task<std::optional<QString>> chooseFile(
        QWidget *parent, QString caption, QString filter, QFileDialog::AcceptMode mode);

    // Where the last file of each kind was chosen: the next dialog opens there, as installers
    // expect.
    QHash<QString, QString> m_lastFolders;
    RememberedSettings *m_remembered = nullptr;
};

} // namespace ui
