/*
 * Lets the user read a mode from the processor, write one to it, pick the startup mode and ask for
 * a profile file to be opened or saved. readMode() and writeMode() check the state, set m_busy and
 * start the coroutines readSelected() and writeSelected(), which ask the user, run the operation
 * and report by signals. m_busy is shared by both, so only one of them runs at a time, and every
 * way out of a coroutine that still has its section must clear it. The questions, the preview and
 * the backup are functions held by the section; the file buttons only pass their clicks on as
 * signals.
 */
#include "ui/dialogs/presetsection.h"

#include "device/session/deviceservice.h"
#include "ui/controls/clickonly.h"
#include "ui/controls/shortcuthint.h"
#include "ui/dialogs/fielddropdown.h"
#include "ui/text/text.h"

#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace ui {

namespace {

// An entry's value is the mode's index in kModes, so the value selected in the list can be passed
// on as the mode number.
std::vector<FieldDropDown::Entry> modeEntries()
{
    std::vector<FieldDropDown::Entry> entries;
    for (std::size_t mode = 0; mode < device::ModeOperations::kModes.size(); ++mode) {
        // The name is a string view, which need not end in a null, so its size is passed along.
        const std::string_view name = device::ModeOperations::kModes[mode];
        entries.push_back(
            { int(mode), QString::fromLatin1(name.data(), qsizetype(name.size())), false });
    }
    return entries;
}

} // namespace

PresetSection::PresetSection(device::DeviceService &service, QWidget *parent)
    : QWidget(parent)
    , m_service(&service)
    , m_heading(new QLabel(this))
    , m_fileHeading(new QLabel(this))
    , m_current(new FieldDropDown(QStringLiteral("sys.currentProfile"), nullptr, {}, this))
    , m_startup(new FieldDropDown(QStringLiteral("sys.startupProfile"), &service.trees(),
          QStringLiteral("system.mode"), this))
    , m_read(makeButton("sys.readProfile"))
    , m_write(makeButton("sys.writeProfile"))
    , m_open(makeButton("sys.openProfile"))
    , m_save(makeButton("sys.saveProfile"))
{
    setObjectName(QStringLiteral("preset-management"));
    // This list has no settings tree or path behind it: it only holds the choice for Read and
    // Write and starts at the service's current mode. The startup list is tied to system.mode.
    m_current->setEntries(modeEntries());
    m_current->setValue(service.currentMode());
    // "Auto" is the same word in both languages.
    std::vector<FieldDropDown::Entry> startup { { kAutoStartup, QStringLiteral("Auto"), false } };
    for (const FieldDropDown::Entry &entry : modeEntries())
        startup.push_back(entry);
    m_startup->setEntries(std::move(startup));

    auto *grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_heading, 0, 0, 1, 2);
    grid->addWidget(m_current, 1, 0, 1, 2);
    grid->addWidget(m_read, 2, 0);
    grid->addWidget(m_write, 2, 1);
    grid->addWidget(m_startup, 3, 0, 1, 2);
    grid->addWidget(m_fileHeading, 4, 0, 1, 2);
    grid->addWidget(m_open, 5, 0);
    grid->addWidget(m_save, 5, 1);
    grid->setRowStretch(6, 1);

    // The buttons answer the mouse only; these keys press them from anywhere in the dialog.
    m_read->setShortcut(pagekeys::readMode());
    m_write->setShortcut(pagekeys::writeMode());
    connect(m_read, &QPushButton::clicked, this, &PresetSection::readMode);
    connect(m_write, &QPushButton::clicked, this, &PresetSection::writeMode);
    connect(m_open, &QPushButton::clicked, this, &PresetSection::openProfileRequested);
    connect(m_save, &QPushButton::clicked, this, &PresetSection::saveProfileRequested);
    retranslate();
}

QPushButton *PresetSection::makeButton(const char *key)
{
    auto *button = new QPushButton(this);
    // The key travels with the button, so retranslate() can write the texts of all four in one
    // loop.
    button->setProperty("textKey", QString::fromLatin1(key));
    ClickOnly::apply(button);
    return button;
}

int PresetSection::selectedMode() const
{
    // A negative value, as from a list with nothing chosen, is taken as mode 0.
    return std::max(m_current->value(), 0);
}

void PresetSection::setSelectedMode(int mode)
{
    m_current->setValue(mode);
}

QString PresetSection::replaceQuestion(int mode) const
{
    const auto name = [](int m) {
        // The remainder keeps the index inside the table whatever number comes in: with n names, n
        // would give the first one again.
        const std::string_view text
            = device::ModeOperations::kModes[std::size_t(device::ModeOperations::singModeNumOf(m))
                % device::ModeOperations::kModes.size()];
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    };
    const int running = m_service ? m_service->modes().runningMode() : 0;
    // src is the mode about to be read, dst the running one whose data it replaces; mode 0 stands
    // in when the service is gone.
    return text::text(u"msg.readProfile.replace_confirm",
        { { QStringLiteral("src"), name(mode) }, { QStringLiteral("dst"), name(running) } });
}

void PresetSection::readMode()
{
    if (m_busy || !m_service)
        return;
    // Set before the coroutine starts, so a second press during a question or a transfer returns
    // above. The empty callback has nothing to do, as the outcome is sent by signals.
    m_busy = true;
    QCoro::connect(readSelected(selectedMode()), this, [] {});
}

QCoro::Task<> PresetSection::readSelected(int mode)
{
    // The section may be destroyed during any wait. self is tested after each one before a member
    // is touched, m_busy and m_service included.
    QPointer<PresetSection> self(this);
    // Another mode's data is shown only once it is what plays: it replaces the running mode's
    // data, so the user says yes to that first.
    if (!m_service->modes().isRunning(mode) && m_preview) {
        // A copy in the coroutine's frame stays valid through the wait, even if the member is
        // replaced or the section goes away.
        const Preview preview = m_preview;
        const PreviewAnswer answer = co_await preview(mode);
        if (!self)
            co_return;
        // Any answer but ReadAll ends here with nothing loaded.
        if (answer != PreviewAnswer::ReadAll || !m_service) {
            m_busy = false;
            co_return;
        }
    } else if (!m_service->modes().isRunning(mode)) {
        const Confirmation confirm = m_confirm;
        // With no way to ask, the answer is no: a mode that is not running is never read
        // unconfirmed. The running mode skips both branches and is read at once.
        const bool yes = confirm ? co_await confirm(replaceQuestion(mode)) : false;
        if (!self)
            co_return;
        if (!yes || !m_service) {
            m_busy = false;
            co_return;
        }
    }
    Q_EMIT loadingRequested(QStringLiteral("msg.syncing_data"));
    const device::SessionOutcome outcome = co_await m_service->modes().handleReadMode(mode);
    if (!self)
        co_return;
    // Cleared before the signals go out, so a receiver can already start the next operation.
    m_busy = false;
    Q_EMIT loadingCloseRequested();
    Q_EMIT reportRequested(outcome == device::SessionOutcome::ReadSucceeded
            ? Platform::MessageKind::Information
            : Platform::MessageKind::Warning,
        device::messageKey(outcome));
}

void PresetSection::writeMode()
{
    if (m_busy || !m_service)
        return;
    // A guest is refused before anything is sent or shown.
    if (m_service->fieldValue("system.sysAuthorityCtrl") == 0) {
        Q_EMIT reportRequested(
            Platform::MessageKind::Warning, device::messageKey(device::SessionOutcome::GuestSave));
        return;
    }
    m_busy = true;
    QCoro::connect(writeSelected(selectedMode()), this, [] {});
}

QString PresetSection::writeQuestion(int mode) const
{
    const std::string_view name
        = device::ModeOperations::kModes[std::size_t(device::ModeOperations::singModeNumOf(mode))
            % device::ModeOperations::kModes.size()];
    const QString shown = QString::fromLatin1(name.data(), qsizetype(name.size()));
    // Numbers are compared after singModeNumOf(), so two that map to the same mode count as equal.
    // Only the current mode's question gives the count of unsaved changes; for another mode, or
    // without a service, the text names the mode alone.
    if (!m_service
        || device::ModeOperations::singModeNumOf(mode)
            != device::ModeOperations::singModeNumOf(m_service->currentMode()))
        return text::text(u"msg.write_confirm_other", { { QStringLiteral("mode"), shown } });
    return text::text(u"msg.write_confirm",
        { { QStringLiteral("mode"), shown },
            { QStringLiteral("count"), QString::number(m_service->unsavedChanges().count()) } });
}

QCoro::Task<> PresetSection::writeSelected(int mode)
{
    QPointer<PresetSection> self(this);
    // Our addition: Write replaces what the mode holds, so the user says yes to that first. A
    // section without a way to ask (on its own, in a test) writes as before.
    if (const Confirmation confirm = m_confirm) {
        // The question comes before the backup, so a refusal costs nothing. Unlike in
        // readSelected(), a missing m_confirm does not stop the operation.
        const bool yes = co_await confirm(writeQuestion(mode));
        if (!self)
            co_return;
        if (!yes || !m_service) {
            m_busy = false;
            co_return;
        }
    }
    // The stored mode that SaveMode replaces is saved first.
    if (const BackupGate gate = m_backupGate) {
        // The gate gets the operation's name and the mode; false ends the write before anything is
        // sent.
        const bool goOn = co_await gate(QStringLiteral("write-mode"), mode);
        if (!self)
            co_return;
        if (!goOn || !m_service) {
            m_busy = false;
            co_return;
        }
    }
    Q_EMIT loadingRequested(QStringLiteral("msg.writeProfile.ongoing"));
    const device::SessionOutcome outcome = co_await m_service->modes().handleWriteMode(mode);
    if (!self)
        co_return;
    m_busy = false;
    Q_EMIT loadingCloseRequested();
    const bool ok = outcome == device::SessionOutcome::WriteSucceeded;
    // Sent ahead of the report, so receivers have dealt with the stored mode before the success
    // message is requested.
    if (ok)
        Q_EMIT writeSucceeded();
    Q_EMIT reportRequested(ok ? Platform::MessageKind::Information : Platform::MessageKind::Warning,
        device::messageKey(outcome));
}

void PresetSection::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

void PresetSection::retranslate()
{
    m_heading->setText(text::text(u"sys.presetManagement"));
    m_fileHeading->setText(text::text(u"sys.presetFile"));
    for (QPushButton *button : { m_read, m_write, m_open, m_save }) {
        button->setText(text::text(button->property("textKey").toString()));
        // Taken from the text just set, so the spoken name and the visible one stay the same in
        // either language.
        button->setAccessibleName(button->text());
    }
    m_read->setToolTip(withShortcut(m_read->text(), m_read->shortcut()));
    m_write->setToolTip(withShortcut(m_write->text(), m_write->shortcut()));
}

} // namespace ui
