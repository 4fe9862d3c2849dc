#pragma once

#include "model/backups/backupstore.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

class QLabel;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace ui {

class ShellDialog;

// The Backups dialog's content: the automatic backups of the folder, those of the connected
// processor first (newest first), then the others; each with its date in local time, its action
// and its unit. "Compare with the processor" and "Restore" hand the chosen backup's path on;
// "Open folder" shows the folder through the opener it is given. Its texts follow a language
// switch. UI thread.
class BackupsDialog : public QWidget
{
    Q_OBJECT

public:
    // Shows a folder in the desktop's file manager (the program's QDesktopServices; tests
    // record the call).
    using FolderOpener = std::function<void(const QString &folder)>;

    // What the dialog shows, read once as it opens.
    struct Listing
    {
        // Newest first.
        std::vector<model::BackupEntry> backups;
        // The connected processor as backups name it (model::backupUnitOf); empty when none is.
        std::string unit;
        QString folder;
        // Why the folder could not be read; empty when it could.
        QString error;
    };

    // The backups of a folder (none when unset, saying why) for the connected unit.
    [[nodiscard]] static Listing listingOf(
        const std::optional<std::filesystem::path> &folder, std::string_view connectedUnit);

    BackupsDialog(Listing listing, FolderOpener openFolder, QWidget *parent = nullptr);

    // The content in its frame over the window, deleted on closing.
    static ShellDialog *open(QWidget *window, Listing listing, FolderOpener openFolder);

    [[nodiscard]] QTreeWidget *list() const { return m_list; }
    [[nodiscard]] QPushButton *compareButton() const { return m_compare; }
    [[nodiscard]] QPushButton *restoreButton() const { return m_restore; }
    [[nodiscard]] QPushButton *openFolderButton() const { return m_openFolder; }
    // The backups in the order shown, as their paths.
    [[nodiscard]] QStringList shownPaths() const;
    // The chosen backup's path; empty when none is chosen.
    [[nodiscard]] QString selectedPath() const;
    void selectPath(const QString &path);

    // Spacing and type for the frame's text size.
    void applyScale(int base);

    // The action's words in the language in force ("write-mode" → "Write over a mode"); an
    // action the program does not know is shown as it is named.
    [[nodiscard]] static QString actionText(const std::string &action);

Q_SIGNALS:
    void compareRequested(const QString &path);
    void restoreRequested(const QString &path);

protected:
    void changeEvent(QEvent *event) override;

private:
    void fill();
    void retranslate();
    void refresh();

    Listing m_listing;
    FolderOpener m_opener;
    QLabel *m_title;
    QLabel *m_empty;
    QTreeWidget *m_list;
    QPushButton *m_compare;
    QPushButton *m_restore;
    QPushButton *m_openFolder;
    QTreeWidgetItem *m_ours = nullptr;
    QTreeWidgetItem *m_others = nullptr;
};

} // namespace ui
