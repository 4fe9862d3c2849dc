#include "model/params/treejson.h"
#include "tests/support/logcapture.h"
#include "tests/ui/dialogfixture.h"
#include "ui/controls/selector.h"
#include "ui/controls/selectoritem.h"
#include "ui/controls/valuebox.h"
#include "ui/controls/volumeslider.h"
#include "ui/dialogs/deviceoptionspanel.h"
#include "ui/dialogs/fielddropdown.h"
#include "ui/dialogs/installerpasswordpanel.h"
#include "ui/dialogs/locksection.h"
#include "ui/dialogs/passwordchangeform.h"
#include "ui/dialogs/passwordechomasking.h"
#include "ui/dialogs/passwordlock.h"
#include "ui/dialogs/passwordreveal.h"
#include "ui/dialogs/presetsection.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/dialogs/startupvolumes.h"
#include "ui/dialogs/systempanel.h"
#include "ui/panels/headinglabel.h"
#include "ui/text/textservice.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using dialogtest::stored;
using dialogtest::Synced;
using sessiontest::spinUntil;
using Kind = ui::Platform::MessageKind;

namespace {

struct Report
{
    Kind kind;
    QString key;
};

// The System dialog's content on a synchronised link, its reports collected.
struct SystemRig : Synced
{
    SystemRig()
        : panel(link.service, nullptr, std::chrono::milliseconds(1))
    {
        QSignalSpy baseline(panel.dirtyChecker(), &ui::DirtyChecker::baselineRetaken);
        QObject::connect(&panel, &ui::SystemPanel::reportRequested, &panel,
            [this](Kind kind, const QString &key) {
                reports.push_back({ kind, key });
            });
        QObject::connect(&panel, &ui::SystemPanel::loadingRequested, &panel,
            [this](const QString &key) { overlays << key; });
        panel.resize(980, 650);
        panel.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&panel));
        EXPECT_TRUE(spinUntil([&baseline] { return !baseline.isEmpty(); }));
    }

    // A Write to an unplugged processor ends only after its blocks' time-outs (about 10 s at
    // the engine's 2 s), longer still under the sanitizers: the bound only guards a hang.
    bool waitForReports(std::size_t count)
    {
        return spinUntil([this, count] { return reports.size() >= count; }, 30000);
    }
    bool noticeShown() const { return panel.notice()->isVisible(); }
    ui::VolumeSlider *slider(const char *path) const
    {
        return panel.startupVolumes()->slider(QString::fromLatin1(path));
    }
    ui::PresetSection &presets() const { return *panel.presetSection(); }

    ui::SystemPanel panel;
    std::vector<Report> reports;
    QStringList overlays;
};

// A choice in a drop-down as its list makes it.
void choose(ui::FieldDropDown *dropDown, int index)
{
    QComboBox *combo = dropDown->comboBox();
    ASSERT_LT(index, combo->count());
    combo->setCurrentIndex(index);
    Q_EMIT combo->activated(index);
}

// Every password field of the System dialog with its eye.
struct PasswordEntry
{
    const char *name;
    QLineEdit *field;
    ui::PasswordReveal *reveal;
};

std::vector<PasswordEntry> passwordEntries(ui::SystemPanel &panel)
{
    using Form = ui::PasswordChangeForm;
    ui::LockSection *locks = panel.lockSection();
    Form *form = panel.passwordForm();
    return {
        { "keyboard lock", locks->keyboardLock()->passwordField(),
            locks->keyboardLock()->revealButton() },
        { "user management", locks->userManagement()->passwordField(),
            locks->userManagement()->revealButton() },
        { "old", form->field(Form::OldPassword), form->revealButton(Form::OldPassword) },
        { "new", form->field(Form::NewPassword), form->revealButton(Form::NewPassword) },
        { "confirm", form->field(Form::ConfirmPassword),
            form->revealButton(Form::ConfirmPassword) },
    };
}

// WCAG's contrast ratio of two opaque colours.
double contrast(const QColor &a, const QColor &b)
{
    const auto luminance = [](const QColor &c) {
        const auto channel = [](double v) {
            return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF())
            + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// A colour with its alpha as it lands on an opaque background.
QColor over(const QColor &top, const QColor &below)
{
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + below.redF() * (1 - a)),
        float(top.greenF() * a + below.greenF() * (1 - a)),
        float(top.blueF() * a + below.blueF() * (1 - a)));
}

void makeAdministrator(Synced &synced)
{
    synced.link.service.setFieldValue("system.sysAuthorityCtrl", 1);
    ASSERT_TRUE(synced.link.settle());
}

} // namespace

// Every start-up volume shows the notice once moved and hides it when moved back; so does the
// start-up mode.
TEST(SystemDialog, TheNoticeFollowsStartupChanges)
{
    SystemRig rig;
    EXPECT_FALSE(rig.noticeShown());
    for (const ui::StartupVolumes::Channel &channel : ui::StartupVolumes::kChannels) {
        for (const char *path : { channel.initPath, channel.maxPath }) {
            SCOPED_TRACE(path);
            ui::VolumeSlider *slider = rig.slider(path);
            ASSERT_NE(slider, nullptr);
            const int before = slider->value();
            slider->writeValue(before > 5 ? before - 1 : before + 1);
            EXPECT_TRUE(rig.noticeShown());
            slider->writeValue(before);
            EXPECT_FALSE(rig.noticeShown());
        }
    }
    const int startup = rig.link.service.fieldValue("system.mode");
    choose(rig.presets().startupMode(), startup == 10 ? 1 : 0);
    EXPECT_TRUE(rig.noticeShown());
    EXPECT_TRUE(rig.link.settle());
}

// The notice takes room kept for it: nothing of the dialog moves when it shows, in either
// language, in the box the dialog gives its content.
TEST(SystemDialog, TheNoticeMovesNothingWhenItShows)
{
    SystemRig rig;
    ui::text::TextService texts;
    rig.panel.resize(676, 420);
    // A new text may take a second pass of the layout to settle.
    const auto layOut = [&rig] {
        for (int pass = 0; pass < 5; ++pass) {
            const QRect before = rig.panel.passwordForm()->geometry();
            QCoreApplication::processEvents();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            if (rig.panel.passwordForm()->geometry() == before)
                return;
        }
    };
    for (const ui::text::Language language : { ui::text::Language::En, ui::text::Language::Zh }) {
        SCOPED_TRACE(int(language));
        texts.setLanguage(language);
        layOut();
        ui::VolumeSlider *slider = rig.slider("music.initVol");
        const int before = slider->value();
        const QRect form = rig.panel.passwordForm()->geometry();
        const QRect volumes = rig.panel.startupVolumes()->geometry();
        slider->writeValue(before + 1);
        ASSERT_TRUE(rig.noticeShown());
        layOut();
        EXPECT_EQ(rig.panel.passwordForm()->geometry(), form);
        EXPECT_EQ(rig.panel.startupVolumes()->geometry(), volumes);
        // The whole notice shows.
        ui::HeadingLabel *notice = rig.panel.notice();
        EXPECT_GE(notice->width(), notice->sizeHint().width());
        EXPECT_GE(notice->height(), notice->sizeHint().height());
        slider->writeValue(before);
    }
    EXPECT_TRUE(rig.link.settle());
}

// "Auto" heads the start-up list and writes 10; the modes follow by number.
TEST(SystemDialog, StartupModeWritesAtOnce)
{
    SystemRig rig;
    ui::FieldDropDown *startup = rig.presets().startupMode();
    ASSERT_EQ(startup->comboBox()->count(), 11);
    EXPECT_EQ(startup->comboBox()->itemText(0), QStringLiteral("Auto"));
    EXPECT_EQ(startup->comboBox()->itemText(1), QStringLiteral("POP"));
    struct Case
    {
        int index;
        int expected;
    };
    for (const Case c : { Case { 0, 10 }, Case { 4, 3 }, Case { 1, 0 } }) {
        SCOPED_TRACE(c.index);
        choose(startup, c.index);
        ASSERT_TRUE(rig.link.settle());
        EXPECT_EQ(stored(rig.link, "system.mode"), c.expected);
    }
}

// A successful Write stores the mode and takes the present state as the new baseline; a Write
// that fails (the processor gone mid-way) reports it and keeps the notice.
TEST(SystemDialog, WriteStoresTheSelectedModeAndClearsTheNoticeOnlyOnSuccess)
{
    SystemRig rig;
    makeAdministrator(rig);
    ui::VolumeSlider *init = rig.slider("music.initVol");
    const auto move = [init] { init->writeValue(init->value() == 3 ? 4 : 3); };
    choose(rig.presets().currentMode(), 4);
    move();
    ASSERT_TRUE(rig.noticeShown());
    ASSERT_TRUE(rig.link.settle());

    QTest::mouseClick(rig.presets().writeButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitForReports(1));
    EXPECT_EQ(rig.reports.back().kind, Kind::Information);
    EXPECT_EQ(rig.reports.back().key, QStringLiteral("msg.writeProfile.success"));
    EXPECT_FALSE(rig.noticeShown());
    EXPECT_EQ(rig.link.processor->state().currentMode, 4);
    EXPECT_EQ(rig.overlays, QStringList { QStringLiteral("msg.writeProfile.ongoing") });

    move();
    ASSERT_TRUE(rig.noticeShown());
    ASSERT_TRUE(rig.link.settle());
    choose(rig.presets().currentMode(), 6);
    sim::SimKnobs knobs = rig.link.knobs();
    knobs.unplugAfter = 0;
    rig.link.setKnobs(knobs);
    QTest::mouseClick(rig.presets().writeButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitForReports(2));
    EXPECT_EQ(rig.reports.back().kind, Kind::Warning);
    EXPECT_EQ(rig.reports.back().key, QStringLiteral("msg.writeProfile.fail"));
    EXPECT_TRUE(rig.noticeShown());
    EXPECT_EQ(rig.link.processor->state().currentMode, 4);
}

// A guest's Write is refused before anything is sent or shown.
TEST(SystemDialog, AGuestsWriteSendsNothing)
{
    SystemRig rig;
    ASSERT_EQ(rig.link.service.fieldValue("system.sysAuthorityCtrl"), 0);
    choose(rig.presets().currentMode(), 5);
    dialogtest::WriteLog log(rig.link.service.trees());
    QTest::mouseClick(rig.presets().writeButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitForReports(1));
    EXPECT_EQ(rig.reports.back().kind, Kind::Warning);
    EXPECT_EQ(rig.reports.back().key, QStringLiteral("msg.guestSave"));
    ASSERT_TRUE(rig.link.settle());
    EXPECT_TRUE(rig.overlays.isEmpty());
    EXPECT_TRUE(log.paths.isEmpty());
    EXPECT_EQ(rig.link.processor->state().currentMode, 0);
}

// Choosing another mode sends nothing. Read of it asks first, naming the running mode whose
// data it replaces; a "no" changes nothing. On "yes" that mode's data becomes the running data,
// so what the dialog shows, and what an edit then stores, is what the processor plays.
TEST(SystemDialog, ReadOfAnotherModeMakesItsDataTheRunningData)
{
    SystemRig rig;
    sim::ProcessorState state = rig.link.processor->state();
    ASSERT_EQ(state.currentMode, 0);
    // Mode 2 (STE) stores another music start-up volume and an EQ gain, so its read shows.
    const int other = rig.link.service.fieldValue("music.initVol") == 7 ? 8 : 7;
    {
        model::ParameterTree tree = dialogtest::processorTree(rig.link);
        model::asValueField(tree.field("music.initVol").get())->value = other;
        static_cast<model::EqField *>(tree.field("music.eq.3").get())->value.gain = -55;
        const model::Bytes bytes = model::encodeFields(*tree.section("music"));
        state.modes[2][0]
            = QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        rig.link.processor->setState(state);
    }
    QStringList questions;
    bool consent = false;
    rig.presets().setConfirmation([&questions, &consent](QString question) -> QCoro::Task<bool> {
        questions << question;
        co_return consent;
    });
    dialogtest::WriteLog log(rig.link.service.trees());
    choose(rig.presets().currentMode(), 2);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_TRUE(log.paths.isEmpty());
    EXPECT_EQ(rig.link.service.currentMode(), 0);
    EXPECT_NE(rig.link.service.fieldValue("music.initVol"), other);

    QTest::mouseClick(rig.presets().readButton(), Qt::LeftButton);
    ASSERT_TRUE(spinUntil([&questions] { return !questions.isEmpty(); }));
    EXPECT_TRUE(questions.front().contains(QStringLiteral("STE")));
    EXPECT_TRUE(questions.front().contains(QStringLiteral("POP")));
    ASSERT_TRUE(rig.link.settle());
    EXPECT_TRUE(rig.reports.empty());
    EXPECT_TRUE(rig.overlays.isEmpty());
    EXPECT_EQ(rig.link.processor->state().modes[0], state.modes[0]);

    consent = true;
    QTest::mouseClick(rig.presets().readButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitForReports(1));
    EXPECT_EQ(rig.reports.back().kind, Kind::Information);
    EXPECT_EQ(rig.reports.back().key, QStringLiteral("msg.readProfile.success"));
    EXPECT_EQ(rig.overlays, QStringList { QStringLiteral("msg.syncing_data") });
    EXPECT_EQ(rig.link.service.fieldValue("music.initVol"), other);
    EXPECT_EQ(rig.slider("music.initVol")->value(), other);
    // The running mode stays the same; its sets now hold mode 2's.
    EXPECT_EQ(rig.link.processor->state().currentMode, 0);
    EXPECT_EQ(rig.link.service.currentMode(), 0);
    // The choice goes back to the running mode once the dialog retakes its baseline.
    EXPECT_TRUE(spinUntil([&rig] { return rig.presets().selectedMode() == 0; }));

    // An edit through the dialog lands where it shows: afterwards every value the session
    // shows equals the processor's running value.
    rig.slider("music.initVol")->writeValue(other + 3);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(dialogtest::stored(rig.link, "music.initVol"), other + 3);
    EXPECT_EQ(model::toJson(rig.link.service.singTree()),
        model::toJson(dialogtest::processorTree(rig.link)));
}

// Letters are dropped as typed; the last digit sends the verification at once. A wrong password
// empties the field and keeps the choice hidden; the right one shows the choice, whose
// "Enabled" writes the keyboard lock.
TEST(SystemDialog, KeyboardLockVerifiesOnItsLastDigit)
{
    SystemRig rig;
    ui::PasswordLock *lock = rig.panel.lockSection()->keyboardLock();
    QLineEdit *field = lock->passwordField();
    ASSERT_TRUE(field->isVisible());
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    QTest::keyClicks(field, QStringLiteral("1a2b3"));
    EXPECT_EQ(field->text(), QStringLiteral("123"));
    ASSERT_TRUE(rig.link.settle());
    EXPECT_TRUE(rig.reports.empty());

    QTest::keyClick(field, Qt::Key_9);
    ASSERT_TRUE(rig.waitForReports(1));
    EXPECT_EQ(rig.reports.back().kind, Kind::Warning);
    EXPECT_EQ(rig.reports.back().key, QStringLiteral("msg.invalid_password"));
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_FALSE(lock->choice()->isVisible());
    EXPECT_FALSE(rig.link.service.installerLock().isAuthenticated());

    QTest::keyClicks(field, QStringLiteral("0000"));
    ASSERT_TRUE(spinUntil([lock] { return lock->choice()->isVisible(); }));
    EXPECT_FALSE(field->isVisible());
    EXPECT_TRUE(field->text().isEmpty());
    EXPECT_EQ(rig.reports.size(), 1u);
    // The user lock is still locked.
    EXPECT_TRUE(rig.panel.lockSection()->userManagement()->passwordField()->isVisible());

    ASSERT_EQ(stored(rig.link, "system.autoLock"), 0);
    QTest::mouseClick(lock->choice()->widgetAt(1), Qt::LeftButton);
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(stored(rig.link, "system.autoLock"), 1);
}

// The change form refuses wrong lengths and differing confirmations locally, empties its fields
// after any refusal and resets after a change.
TEST(SystemDialog, PasswordChangeChecksLocallyFirst)
{
    struct Case
    {
        const char *name;
        int type;
        const char *oldPw;
        const char *newPw;
        const char *confirm;
        const char *key;
    };
    const Case cases[] = {
        { "five-digit old user password", 1, "00000", "123456", "123456",
            "msg.invalid_password_format" },
        { "confirmation differs", 0, "0000", "1234", "1235", "msg.changePassword.do_not_match" },
        { "wrong old password", 0, "9999", "1234", "1234", "msg.changePassword.fail" },
        { "user password changed", 1, "000000", "654321", "654321", "msg.changePassword.success" },
    };
    SystemRig rig;
    ui::PasswordChangeForm *form = rig.panel.passwordForm();
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const sim::ProcessorState before = rig.link.processor->state();
        QTest::mouseClick(form->typeChoice()->widgetAt(c.type), Qt::LeftButton);
        ASSERT_EQ(form->type(), c.type);
        QTest::keyClicks(
            form->field(ui::PasswordChangeForm::OldPassword), QString::fromLatin1(c.oldPw));
        QTest::keyClicks(
            form->field(ui::PasswordChangeForm::NewPassword), QString::fromLatin1(c.newPw));
        QTest::keyClicks(
            form->field(ui::PasswordChangeForm::ConfirmPassword), QString::fromLatin1(c.confirm));
        const std::size_t count = rig.reports.size();
        QTest::mouseClick(form->modifyButton(), Qt::LeftButton);
        ASSERT_TRUE(rig.waitForReports(count + 1));
        EXPECT_EQ(rig.reports.back().kind, Kind::Warning);
        EXPECT_EQ(rig.reports.back().key, QString::fromLatin1(c.key));
        for (const auto which : { ui::PasswordChangeForm::OldPassword,
                 ui::PasswordChangeForm::NewPassword, ui::PasswordChangeForm::ConfirmPassword })
            EXPECT_TRUE(form->field(which)->text().isEmpty());
        const sim::ProcessorState after = rig.link.processor->state();
        if (QByteArrayView(c.key) == "msg.changePassword.success") {
            EXPECT_EQ(after.userPassword, QString::fromLatin1(c.newPw));
            EXPECT_EQ(form->type(), 0);
        } else {
            EXPECT_EQ(after.userPassword, before.userPassword);
            EXPECT_EQ(after.keyboardPassword, before.keyboardPassword);
        }
    }
}

// The unlocked state is the session's: it ends with the link, and the next connection asks for
// both passwords again.
TEST(SystemDialog, ALostLinkLocksBothSectionsAgain)
{
    SystemRig rig;
    ui::PasswordLock *keyboard = rig.panel.lockSection()->keyboardLock();
    ui::PasswordLock *user = rig.panel.lockSection()->userManagement();
    QTest::keyClicks(keyboard->passwordField(), QStringLiteral("0000"));
    QTest::keyClicks(user->passwordField(), QStringLiteral("000000"));
    ASSERT_TRUE(
        spinUntil([&] { return keyboard->choice()->isVisible() && user->choice()->isVisible(); }));

    sim::SimKnobs knobs = rig.link.knobs();
    knobs.unplugAfter = 0;
    rig.link.setKnobs(knobs);
    ASSERT_TRUE(spinUntil([&rig] { return !rig.link.lostMessages.isEmpty(); }));
    rig.link.processor->replug();
    ASSERT_TRUE(rig.link.connectAndSync());
    for (ui::PasswordLock *lock : { keyboard, user }) {
        SCOPED_TRACE(lock->role());
        EXPECT_TRUE(lock->passwordField()->isVisible());
        EXPECT_FALSE(lock->choice()->isVisible());
    }
}

// What is typed into a password field never reaches the log, whatever the answer.
TEST(SystemDialog, PasswordsNeverReachTheLog)
{
    for (const char *category : { "mz350.device", "mz350.ui" }) {
        SCOPED_TRACE(category);
        SystemRig rig;
        LogCapture log(category);
        ui::PasswordLock *user = rig.panel.lockSection()->userManagement();
        QTest::keyClicks(user->passwordField(), QStringLiteral("271828"));
        ASSERT_TRUE(rig.waitForReports(1));
        ui::PasswordChangeForm *form = rig.panel.passwordForm();
        QTest::keyClicks(form->field(ui::PasswordChangeForm::OldPassword), QStringLiteral("3141"));
        QTest::keyClicks(form->field(ui::PasswordChangeForm::NewPassword), QStringLiteral("5926"));
        QTest::keyClicks(
            form->field(ui::PasswordChangeForm::ConfirmPassword), QStringLiteral("5926"));
        QTest::mouseClick(form->modifyButton(), Qt::LeftButton);
        ASSERT_TRUE(rig.waitForReports(2));
        for (const char *secret : { "271828", "3141", "5926" }) {
            for (const Report &report : rig.reports)
                EXPECT_FALSE(report.key.contains(QLatin1String(secret)));
            for (const LogCapture::Line &line : log.lines())
                EXPECT_EQ(line.message.find(secret), std::string::npos) << line.message;
        }
    }
}

// The device options list the speakers with the placeholder first; each choice writes at once
// and shows the notice.
TEST(DeviceOptionsDialog, ChoicesWriteAtOnce)
{
    Synced synced;
    ui::DeviceOptionsPanel panel(synced.link.service, nullptr, std::chrono::milliseconds(1));
    QSignalSpy baseline(panel.dirtyChecker(), &ui::DirtyChecker::baselineRetaken);
    panel.resize(980, 650);
    panel.show();
    ASSERT_TRUE(spinUntil([&baseline] { return !baseline.isEmpty(); }));
    EXPECT_FALSE(panel.notice()->isVisible());
    ASSERT_GE(panel.currentSpeaker()->comboBox()->count(), 3);
    EXPECT_EQ(panel.currentSpeaker()->comboBox()->itemText(0), QStringLiteral("00 ----"));

    struct Case
    {
        const char *name;
        ui::FieldDropDown *dropDown;
        int index;
        const char *path;
        int expected;
    };
    const Case cases[] = {
        { "current speaker", panel.currentSpeaker(), 2, "system.spk", 2 },
        { "startup auto", panel.startupMode(), 0, "system.mode", 10 },
        { "save mode manual", panel.saveMode(), 1, "system.autoSave", 1 },
        { "music excitation 3", panel.musicExcitation(), 3, "system.mscEx", 3 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(stored(synced.link, c.path), c.expected);
        choose(c.dropDown, c.index);
        ASSERT_TRUE(synced.link.settle());
        EXPECT_EQ(stored(synced.link, c.path), c.expected);
        EXPECT_TRUE(panel.notice()->isVisible());
    }
}

// The password dialog reports through notices and shares the unlocked state with the System
// dialog.
TEST(InstallerPasswordDialog, SharesTheUnlockedStateAndReportsAsNotices)
{
    Synced synced;
    ui::InstallerPasswordPanel passwords(synced.link.service);
    QStringList notices;
    QObject::connect(&passwords, &ui::InstallerPasswordPanel::noticeRequested, &passwords,
        [&notices](const QString &key) { notices << key; });
    passwords.show();
    ui::PasswordLock *keyboard = passwords.lockSection()->keyboardLock();
    QTest::keyClicks(keyboard->passwordField(), QStringLiteral("1111"));
    ASSERT_TRUE(spinUntil([&notices] { return !notices.isEmpty(); }));
    EXPECT_EQ(notices, QStringList { QStringLiteral("msg.invalid_password") });
    QTest::keyClicks(keyboard->passwordField(), QStringLiteral("0000"));
    ASSERT_TRUE(spinUntil([keyboard] { return keyboard->choice()->isVisible(); }));
    passwords.hide();

    ui::SystemPanel system(synced.link.service, nullptr, std::chrono::milliseconds(1));
    system.show();
    EXPECT_TRUE(system.lockSection()->keyboardLock()->choice()->isVisible());
    EXPECT_TRUE(system.lockSection()->userManagement()->passwordField()->isVisible());
}

// Every control of the dialogs carries its visible label as its accessible name, in the
// language shown, and buttons press through the accessibility action.
TEST(SystemDialog, ControlsAreNamedForAssistiveTechnology)
{
    SystemRig rig;
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    QCoreApplication::processEvents();
    ui::PresetSection &presets = rig.presets();
    ui::PasswordChangeForm *form = rig.panel.passwordForm();
    const struct
    {
        QWidget *widget;
        const char *english;
        const char16_t *chinese;
    } named[] = {
        { presets.currentMode()->comboBox(), "Current ", u"当前模式" },
        { presets.startupMode()->comboBox(), "Startup", u"开机模式" },
        { presets.readButton(), "Read", u"读取" },
        { presets.writeButton(), "Write", u"写入" },
        { rig.panel.lockSection()->keyboardLock()->passwordField(), "Keyboard", nullptr },
        { rig.panel.lockSection()->userManagement()->passwordField(), "User", nullptr },
        { form->field(ui::PasswordChangeForm::OldPassword), "Old password", nullptr },
        { form->modifyButton(), "Modify", nullptr },
        { rig.panel.licenseLink(), "View license", u"许可信息" },
    };
    // A drop-down's own name is its label (not the entry it shows), and the label names it too.
    const auto nameOf = [](QWidget *widget) {
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(widget);
        if (!accessible)
            return QString();
        if (qobject_cast<QComboBox *>(widget)) {
            const auto labels = accessible->relations(QAccessible::Label);
            const QString label
                = labels.isEmpty() ? QString() : labels.first().first->text(QAccessible::Name);
            EXPECT_EQ(accessible->text(QAccessible::Name), label);
            EXPECT_EQ(accessible->text(QAccessible::Value),
                static_cast<QComboBox *>(widget)->currentText());
        }
        return accessible->text(QAccessible::Name);
    };
    for (const auto &n : named)
        EXPECT_EQ(nameOf(n.widget), QString::fromLatin1(n.english));
    texts.setLanguage(ui::text::Language::Zh);
    QCoreApplication::processEvents();
    for (const auto &n : named) {
        if (n.chinese)
            EXPECT_EQ(nameOf(n.widget), QString::fromUtf16(n.chinese));
        else
            EXPECT_NE(nameOf(n.widget), QString::fromLatin1(n.english));
    }

    QSignalSpy license(&rig.panel, &ui::SystemPanel::licenseRequested);
    QAccessibleInterface *link = QAccessible::queryAccessibleInterface(rig.panel.licenseLink());
    ASSERT_NE(link, nullptr);
    ASSERT_NE(link->actionInterface(), nullptr);
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press is animated: the click follows on a later turn.
    EXPECT_TRUE(spinUntil([&license] { return license.count() == 1; }));
}

// Each password field has its eye beside it, reached with Tab from the field: Space shows the
// digits and masks them again; a screen reader finds it by its name in the language shown and
// toggles it through its action.
TEST(SystemDialog, EveryPasswordFieldHasAnEyeThatShowsItsDigits)
{
    SystemRig rig;
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    QCoreApplication::processEvents();
    rig.panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&rig.panel));
    for (const PasswordEntry &entry : passwordEntries(rig.panel)) {
        SCOPED_TRACE(entry.name);
        ASSERT_NE(entry.reveal, nullptr);
        EXPECT_TRUE(entry.reveal->isVisible());
        EXPECT_FALSE(entry.reveal->isChecked());
        EXPECT_EQ(entry.field->echoMode(), QLineEdit::Password);
        QTest::keyClicks(entry.field, QStringLiteral("12"));
        EXPECT_NE(entry.field->displayText(), QStringLiteral("12"));

        entry.field->setFocus();
        QTest::keyClick(entry.field, Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), entry.reveal);
        QTest::keyClick(entry.reveal, Qt::Key_Space);
        EXPECT_TRUE(entry.reveal->isChecked());
        EXPECT_EQ(entry.field->displayText(), QStringLiteral("12"));
        QTest::keyClick(entry.reveal, Qt::Key_Space);
        EXPECT_EQ(entry.field->echoMode(), QLineEdit::Password);
        EXPECT_NE(entry.field->displayText(), QStringLiteral("12"));

        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(entry.reveal);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Show password"));
        ASSERT_NE(accessible->actionInterface(), nullptr);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_TRUE(accessible->state().checked);
        EXPECT_EQ(entry.field->echoMode(), QLineEdit::Normal);
        accessible->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
        EXPECT_EQ(entry.field->echoMode(), QLineEdit::Password);
        entry.field->clear();
    }
    texts.setLanguage(ui::text::Language::Zh);
    QCoreApplication::processEvents();
    for (const PasswordEntry &entry : passwordEntries(rig.panel)) {
        SCOPED_TRACE(entry.name);
        QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(entry.reveal);
        ASSERT_NE(accessible, nullptr);
        EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("显示密码"));
    }
}

// Digits shown are masked again once their field goes: a lock that opens, a form that resets
// after a change, a dialog that closes.
TEST(SystemDialog, ShownDigitsAreMaskedAgainWhenTheFieldGoes)
{
    SystemRig rig;
    const std::vector<PasswordEntry> entries = passwordEntries(rig.panel);
    for (const PasswordEntry &entry : entries)
        entry.reveal->setChecked(true);

    ui::PasswordLock *keyboard = rig.panel.lockSection()->keyboardLock();
    QTest::keyClicks(keyboard->passwordField(), QStringLiteral("0000"));
    ASSERT_TRUE(spinUntil([keyboard] { return keyboard->choice()->isVisible(); }));
    EXPECT_FALSE(keyboard->revealButton()->isVisible());
    EXPECT_EQ(keyboard->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_EQ(entries[1].field->echoMode(), QLineEdit::Normal); // the user lock is still shut

    ui::PasswordChangeForm *form = rig.panel.passwordForm();
    QTest::keyClicks(form->field(ui::PasswordChangeForm::OldPassword), QStringLiteral("0000"));
    QTest::keyClicks(form->field(ui::PasswordChangeForm::NewPassword), QStringLiteral("4321"));
    QTest::keyClicks(form->field(ui::PasswordChangeForm::ConfirmPassword), QStringLiteral("4321"));
    QTest::mouseClick(form->modifyButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitForReports(1));
    ASSERT_EQ(rig.reports.back().key, QStringLiteral("msg.changePassword.success"));
    for (std::size_t i = 2; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        EXPECT_FALSE(entries[i].reveal->isChecked());
        EXPECT_EQ(entries[i].field->echoMode(), QLineEdit::Password);
    }

    entries[1].reveal->setChecked(true);
    rig.panel.hide();
    EXPECT_EQ(entries[1].field->echoMode(), QLineEdit::Password);
}

// A refused attempt masks the digits again: the lock's eye and the form's eyes are off after
// a wrong password, so the next try starts hidden.
TEST(SystemDialog, AnAttemptTurnsTheEyesOff)
{
    SystemRig rig;
    const std::vector<PasswordEntry> entries = passwordEntries(rig.panel);
    for (const PasswordEntry &entry : entries)
        entry.reveal->setChecked(true);

    ui::PasswordLock *keyboard = rig.panel.lockSection()->keyboardLock();
    QTest::keyClicks(keyboard->passwordField(), QStringLiteral("1239"));
    ASSERT_TRUE(rig.waitForReports(1));
    ASSERT_EQ(rig.reports.back().key, QStringLiteral("msg.invalid_password"));
    ASSERT_TRUE(keyboard->revealButton()->isVisible());
    EXPECT_FALSE(keyboard->revealButton()->isChecked());
    EXPECT_EQ(keyboard->passwordField()->echoMode(), QLineEdit::Password);

    ui::PasswordChangeForm *form = rig.panel.passwordForm();
    QTest::keyClicks(form->field(ui::PasswordChangeForm::OldPassword), QStringLiteral("9999"));
    QTest::keyClicks(form->field(ui::PasswordChangeForm::NewPassword), QStringLiteral("4321"));
    QTest::keyClicks(form->field(ui::PasswordChangeForm::ConfirmPassword), QStringLiteral("4321"));
    QTest::mouseClick(form->modifyButton(), Qt::LeftButton);
    ASSERT_TRUE(rig.waitForReports(2));
    ASSERT_EQ(rig.reports.back().key, QStringLiteral("msg.changePassword.fail"));
    for (std::size_t i = 2; i < entries.size(); ++i) {
        SCOPED_TRACE(entries[i].name);
        EXPECT_FALSE(entries[i].reveal->isChecked());
        EXPECT_EQ(entries[i].field->echoMode(), QLineEdit::Password);
    }
}

// Tab walks the change form as it reads: each field and its eye, then Modify.
TEST(SystemDialog, TabWalksThePasswordFormInReadingOrder)
{
    SystemRig rig;
    using Form = ui::PasswordChangeForm;
    Form *form = rig.panel.passwordForm();
    const std::vector<QWidget *> order = { form->field(Form::OldPassword),
        form->revealButton(Form::OldPassword), form->field(Form::NewPassword),
        form->revealButton(Form::NewPassword), form->field(Form::ConfirmPassword),
        form->revealButton(Form::ConfirmPassword), form->modifyButton() };
    for (std::size_t i = 0; i + 1 < order.size(); ++i) {
        // The next widget on Tab that can take the keyboard focus.
        QWidget *next = order[i]->nextInFocusChain();
        while (next != order[i] && !(next->focusPolicy() & Qt::TabFocus))
            next = next->nextInFocusChain();
        EXPECT_EQ(next, order[i + 1]) << i;
    }
}

// A button that cannot be used (Modify before the fields are filled, DOWNLOAD before a file is
// chosen) is drawn plainly dimmer than one that can.
TEST(SystemDialog, ADisabledButtonLooksDisabled)
{
    const QPalette palette = QApplication::palette();
    const auto legibility = [&palette](QPalette::ColorGroup group) {
        return contrast(
            palette.color(group, QPalette::ButtonText), palette.color(group, QPalette::Button));
    };
    EXPECT_LT(legibility(QPalette::Disabled), legibility(QPalette::Active) / 2);
    EXPECT_GT(legibility(QPalette::Disabled), 1.5); // dim, still there
}

// The hint in an empty field ("Enter password") reads against the field's own background.
TEST(SystemDialog, ThePasswordHintIsReadableOnTheDarkLook)
{
    SystemRig rig;
    const QPalette palette = rig.panel.lockSection()->keyboardLock()->passwordField()->palette();
    for (const auto group : { QPalette::Active, QPalette::Inactive }) {
        SCOPED_TRACE(int(group));
        const QColor base = palette.color(group, QPalette::Base);
        const QColor hint = over(palette.color(group, QPalette::PlaceholderText), base);
        EXPECT_GE(contrast(hint, base), 4.5) << hint.name().toStdString();
        // Still a hint: dimmer than what is typed.
        EXPECT_LT(contrast(hint, base), contrast(palette.color(group, QPalette::Text), base));
    }
}

// The start-up sliders of both dialogs are named with their channel, and the dialogs by their
// heading, in the language shown.
TEST(SystemDialog, StartupSlidersAndDialogsAreNamedWithTheirContext)
{
    Synced synced;
    ui::text::TextService texts;
    ui::SystemPanel system(synced.link.service, nullptr, std::chrono::milliseconds(1));
    ui::DeviceOptionsPanel options(synced.link.service, nullptr, std::chrono::milliseconds(1));
    ui::ShellDialog dialog(nullptr, ui::ShellDialog::Frame::Centred60, true);
    dialog.setNameKey(QStringLiteral("menu.device.control"));
    const auto name = [](QWidget *w) {
        return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
    };
    struct Case
    {
        const char *path;
        const char *english;
        const char16_t *chinese;
    };
    const Case cases[] = {
        { "music.initVol", "Music Init", u"音乐 开机" },
        { "music.maxVol", "Music Max", u"音乐 最大" },
        { "mic1.initVol", "Mic Init", u"话筒 开机" },
        { "effect.maxVol", "Effect Max", u"效果 最大" },
    };
    for (const ui::text::Language language : { ui::text::Language::En, ui::text::Language::Zh }) {
        texts.setLanguage(language);
        QCoreApplication::processEvents();
        const bool english = language == ui::text::Language::En;
        for (ui::StartupVolumes *volumes : { system.startupVolumes(), options.startupVolumes() }) {
            for (const Case &c : cases) {
                ui::VolumeSlider *slider = volumes->slider(QString::fromLatin1(c.path));
                ASSERT_NE(slider, nullptr) << c.path;
                const QString wanted
                    = english ? QString::fromLatin1(c.english) : QString::fromUtf16(c.chinese);
                EXPECT_EQ(name(slider), wanted);
                EXPECT_EQ(name(slider->valueBox()), wanted);
            }
        }
        EXPECT_EQ(name(&dialog),
            english ? QStringLiteral("Device Setting") : QString::fromUtf16(u"设备选项"));
    }
}

// Qt tells assistive technology the typed text of a masked field in clear; what reaches the
// screen reader is the mask the field shows, so digits are never spoken. A field whose digits
// are on show, and any other field, pass unchanged.
TEST(PasswordEchoMasking, TypedRemovedAndReplacedDigitsReachReadersMasked)
{
    QLineEdit field;
    QLineEdit plain;
    const QChar dot(
        field.style()->styleHint(QStyle::SH_LineEdit_PasswordCharacter, nullptr, &field));
    const QString two(2, dot);
    struct Case
    {
        const char *name;
        QLineEdit::EchoMode mode;
        std::function<std::unique_ptr<QAccessibleEvent>(QLineEdit *)> event;
        QString inserted;
        QString removed;
    };
    const Case cases[] = {
        { "typed", QLineEdit::Password,
            [](QLineEdit *f) {
                return std::make_unique<QAccessibleTextInsertEvent>(f, 0, QStringLiteral("12"));
            },
            two, QString() },
        { "removed", QLineEdit::Password,
            [](QLineEdit *f) {
                return std::make_unique<QAccessibleTextRemoveEvent>(f, 1, QStringLiteral("34"));
            },
            QString(), two },
        { "replaced", QLineEdit::PasswordEchoOnEdit,
            [](QLineEdit *f) {
                return std::make_unique<QAccessibleTextUpdateEvent>(
                    f, 0, QStringLiteral("56"), QStringLiteral("78"));
            },
            two, two },
        { "field showing nothing", QLineEdit::NoEcho,
            [](QLineEdit *f) {
                return std::make_unique<QAccessibleTextInsertEvent>(f, 0, QStringLiteral("12"));
            },
            QString(), QString() },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        field.setEchoMode(c.mode);
        const std::unique_ptr<QAccessibleEvent> sent = c.event(&field);
        const std::unique_ptr<QAccessibleEvent> masked = ui::maskedPasswordEvent(*sent);
        ASSERT_NE(masked, nullptr);
        EXPECT_EQ(masked->type(), sent->type());
        EXPECT_EQ(masked->object(), &field);
        if (masked->type() == QAccessible::TextInserted) {
            EXPECT_EQ(static_cast<const QAccessibleTextInsertEvent *>(masked.get())->textInserted(),
                c.inserted);
        }
        if (masked->type() == QAccessible::TextRemoved) {
            EXPECT_EQ(static_cast<const QAccessibleTextRemoveEvent *>(masked.get())->textRemoved(),
                c.removed);
        }
        if (masked->type() == QAccessible::TextUpdated) {
            const auto *update = static_cast<const QAccessibleTextUpdateEvent *>(masked.get());
            EXPECT_EQ(update->textInserted(), c.inserted);
            EXPECT_EQ(update->textRemoved(), c.removed);
        }
        // Shown digits, and a field that never masks, are the user's to hear.
        field.setEchoMode(QLineEdit::Normal);
        EXPECT_EQ(ui::maskedPasswordEvent(*c.event(&field)), nullptr);
        EXPECT_EQ(ui::maskedPasswordEvent(*c.event(&plain)), nullptr);
    }
}
