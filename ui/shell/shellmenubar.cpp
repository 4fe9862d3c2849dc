/*
 * Builds the window's menu bar and turns each chosen entry into a signal of the bar; the commands
 * themselves are carried out by whoever is connected. Every title and entry is created without
 * text and registered by addCaptioned() together with its text key. retranslate() then fills in
 * all the captions, once at the end of construction and again on each language change, so no text
 * is set anywhere else.
 */
#include "ui/shell/shellmenubar.h"

#include "ui/controls/shortcuthint.h"
#include "ui/text/text.h"

#include <QAction>
#include <QEvent>
#include <QMenu>

namespace ui {

ShellMenuBar::ShellMenuBar(QWidget *parent)
    : QMenuBar(parent)
{
    setObjectName(QStringLiteral("menu-bar"));
    // The program keeps its menu in its window on every platform.
    setNativeMenuBar(false);

    QMenu *file = addMenu(QString());
    // A menu's title is the text of its menuAction(), so titles can go through the same caption
    // list as the entries.
    addCaptioned(file->menuAction(), "menu.file.title");
    // addCaptioned() returns the action it was given, which lets an entry be created, registered
    // and connected in one expression. triggered() carries a checked flag that the bar's signals
    // do not take; Qt drops the surplus argument.
    connect(addCaptioned(file->addAction(QString()), "menu.file.openProfile"), &QAction::triggered,
        this, &ShellMenuBar::openPresetRequested);
    connect(addCaptioned(file->addAction(QString()), "menu.file.saveProfile"), &QAction::triggered,
        this, &ShellMenuBar::savePresetRequested);
    connect(addCaptioned(file->addAction(QString()), "menu.file.compare"), &QAction::triggered,
        this, &ShellMenuBar::compareRequested);
    connect(addCaptioned(file->addAction(QString()), "menu.file.backups"), &QAction::triggered,
        this, &ShellMenuBar::backupsRequested);
    connect(addCaptioned(file->addAction(QString()), "menu.file.exportReport"), &QAction::triggered,
        this, &ShellMenuBar::exportReportRequested);
    connect(addCaptioned(file->addAction(QString()), "menu.file.importEq"), &QAction::triggered,
        this, &ShellMenuBar::importEqRequested);
    connect(addCaptioned(file->addAction(QString()), "menu.file.exportEq"), &QAction::triggered,
        this, &ShellMenuBar::exportEqRequested);
    // Preset files edited without a processor, and between such a file and a processor.
    connect(addCaptioned(file->addAction(QString()), "menu.file.editPresetFile"),
        &QAction::triggered, this, &ShellMenuBar::editPresetFileRequested);
    connect(addCaptioned(file->addAction(QString()), "menu.file.saveFile"), &QAction::triggered,
        this, &ShellMenuBar::saveFileRequested);
    connect(addCaptioned(file->addAction(QString()), "menu.file.saveFileAs"), &QAction::triggered,
        this, &ShellMenuBar::saveFileAsRequested);
    connect(addCaptioned(file->addAction(QString()), "menu.file.sendToProcessor"),
        &QAction::triggered, this, &ShellMenuBar::sendToProcessorRequested);
    connect(addCaptioned(file->addAction(QString()), "menu.file.stateAsFile"), &QAction::triggered,
        this, &ShellMenuBar::stateAsFileRequested);
    connect(addCaptioned(file->addAction(QString()), "menu.file.exit"), &QAction::triggered, this,
        &ShellMenuBar::exitRequested);

    // The bottom bar's commands and their keys, for a keyboard without a mouse.
    QMenu *edit = addMenu(QString());
    addCaptioned(edit->menuAction(), "menu.edit.title");
    // Each row holds a text key, a shortcut and the signal to send. Signals are ordinary member
    // functions to C++, so a pointer to one can be stored here and passed to connect() in the
    // loop; a new command of this menu needs only a new row.
    const struct
    {
        const char *key;
        QKeySequence keys;
        void (ShellMenuBar::*signal)();
    } editEntries[] = {
        { "a11y.undo", pagekeys::undo(), &ShellMenuBar::undoRequested },
        { "a11y.redo", pagekeys::redo(), &ShellMenuBar::redoRequested },
        // Fixed words in both languages, as on the bar.
        { "Bypass", pagekeys::bypass(), &ShellMenuBar::bypassRequested },
        { "Reset", pagekeys::reset(), &ShellMenuBar::resetRequested },
        { "menu.edit.singDance", pagekeys::singDance(), &ShellMenuBar::singDanceRequested },
        { "menu.edit.manualAuto", pagekeys::manualAuto(), &ShellMenuBar::manualAutoRequested },
    };
    for (const auto &entry : editEntries) {
        QAction *action = addCaptioned(edit->addAction(QString()), entry.key);
        action->setShortcut(entry.keys);
        connect(action, &QAction::triggered, this, entry.signal);
    }

    QMenu *device = addMenu(QString());
    addCaptioned(device->menuAction(), "menu.device.title");
    connect(addCaptioned(device->addAction(QString()), "menu.device.control"), &QAction::triggered,
        this, &ShellMenuBar::deviceSettingRequested);
    connect(addCaptioned(device->addAction(QString()), "menu.device.passwordConfig"),
        &QAction::triggered, this, &ShellMenuBar::installerPasswordRequested);
    connect(addCaptioned(device->addAction(QString()), "sys.firmwareUpdate"), &QAction::triggered,
        this, &ShellMenuBar::firmwareUpdateRequested);
    QAction *speakerEffect
        = addCaptioned(device->addAction(QString()), "menu.device.speakerEffect");
    // Ctrl+S is the page's own key, taken before any shortcut; the entry shows it.
    speakerEffect->setShortcut(pagekeys::speakerEffect());
    connect(speakerEffect, &QAction::triggered, this, &ShellMenuBar::speakerEffectRequested);
    connect(addCaptioned(device->addAction(QString()), "menu.device.processors"),
        &QAction::triggered, this, &ShellMenuBar::processorsRequested);

    // An action placed on the bar itself: its title is the whole entry.
    connect(addCaptioned(addAction(QString()), "menu.about"), &QAction::triggered, this,
        &ShellMenuBar::aboutRequested);

    // Has to come last: it reaches only the actions registered so far, and until it runs every
    // entry is blank.
    retranslate();
}

// Puts the keyboard on the bar and makes its first title active, which is the File menu as the
// constructor adds it first. From there the arrow keys reach the other titles.
void ShellMenuBar::openMenus()
{
    const QList<QAction *> titles = actions();
    if (titles.isEmpty())
        return;
    setFocus(Qt::ShortcutFocusReason);
    setActiveAction(titles.first());
}

void ShellMenuBar::changeEvent(QEvent *event)
{
    // The base class handles the event first, as it has changes of its own to follow, such as
    // style and font.
    QMenuBar::changeEvent(event);
    if (event->type() == QEvent::LanguageChange)
        retranslate();
}

// An action that skips this call would keep its empty text, since retranslate() walks only this
// list. The key is copied into a QByteArray, so the caller's string need not outlive the call.
QAction *ShellMenuBar::addCaptioned(QAction *action, const char *key)
{
    m_captions.append({ action, QByteArray(key) });
    return action;
}

void ShellMenuBar::retranslate()
{
    // The key is looked up anew on each pass, so the caption follows the language in use at that
    // moment. Only the text is replaced: shortcuts and connections stay as the constructor made
    // them.
    for (const Caption &caption : std::as_const(m_captions))
        caption.action->setText(text::text(QString::fromLatin1(caption.key)));
}

} // namespace ui
