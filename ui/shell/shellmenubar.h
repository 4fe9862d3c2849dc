#pragma once

#include <QByteArray>
#include <QList>
#include <QMenuBar>

class QAction;

namespace ui {

// The page's menu bar: File (open and save a preset, compare, backups, export a report, import
// and export the shown channel's EQ, exit), Edit (the bottom bar's undo, redo, Bypass, Reset,
// Sing/Disco and Manual/Auto, each with its key), Device (device settings, installer
// password, firmware update, the speaker effect panel, the Processors view) and About, whose title
// itself acts. It only announces the choice; the page decides what follows. Captions are text keys,
// re-read on a language change.
class ShellMenuBar : public QMenuBar
{
    Q_OBJECT

public:
    explicit ShellMenuBar(QWidget *parent = nullptr);

    // Opens the first menu for the keyboard (F10, or Alt alone).
    void openMenus();

Q_SIGNALS:
    void openPresetRequested();
    void savePresetRequested();
    // Two parameter sets side by side; the automatic backups; the hand-over report.
    void compareRequested();
    void backupsRequested();
    void exportReportRequested();
    // Room-measurement filter files for the channel shown.
    void importEqRequested();
    void exportEqRequested();
    // Offline editing: open a preset file, save it (as), send it to a processor, and take the
    // processor's state into a file.
    void editPresetFileRequested();
    void saveFileRequested();
    void saveFileAsRequested();
    void sendToProcessorRequested();
    void stateAsFileRequested();
    void exitRequested();
    void undoRequested();
    void redoRequested();
    void bypassRequested();
    void resetRequested();
    void singDanceRequested();
    void manualAutoRequested();
    void deviceSettingRequested();
    void installerPasswordRequested();
    void firmwareUpdateRequested();
    void speakerEffectRequested();
    // The Processors view: every processor found, jobs on several.
    void processorsRequested();
    void aboutRequested();

protected:
    void changeEvent(QEvent *event) override;

private:
    struct Caption
    {
        QAction *action;
        QByteArray key;
    };

    QAction *addCaptioned(QAction *action, const char *key);
    void retranslate();

    QList<Caption> m_captions;
};

} // namespace ui
