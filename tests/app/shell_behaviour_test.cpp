/*
 * Runs the connection controller and the menu flows against a simulated processor and a recording
 * platform, and checks what they ask of the page. The Shell fixture turns signals of both
 * controllers into lines of one string list, so a test can compare the requests and their order. A
 * typical test connects, spins until a close entry marks the end of the synchronisation, clears
 * the log, acts, and compares the log with the expected lines. Faults are set on the simulated
 * processor, while answers and file names for dialogs are queued on the platform before the call
 * that needs them.
 */
#include "app/mainwindow.h"
#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"
#include "model/params/paramfield.h"
#include "model/presets/presetfile.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/simlink.h"
#include "ui/shell/connectioncontroller.h"
#include "ui/shell/menuflows.h"
#include "ui/text/text.h"
#include "ui/text/textservice.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

using namespace sessiontest;

namespace {

// The shell's link and menu behaviour over the whole stack and the simulated processor. Every
// request the two controllers make of the page lands in one ordered log.
struct Shell
{
    explicit Shell(std::chrono::milliseconds firstAttemptDelay = std::chrono::milliseconds(0))
        : controller(link.service, link.connection, { QStringLiteral("hid"), firstAttemptDelay })
        , menus(link.service, platform, nullptr)
    {
        using C = ui::ConnectionController;
        using M = ui::MenuFlows;
        // These connections name no receiver object, so they last as long as their sender. The
        // lambdas write through this, so the fixture has to stay at the address where it was
        // built.
        QObject::connect(
            &controller, &C::redrawRequested, [this] { log << QStringLiteral("redraw"); });
        QObject::connect(&controller, &C::troubleshootingRequested,
            [this] { log << QStringLiteral("troubleshoot"); });
        QObject::connect(&controller, &C::loadingRequested,
            [this](const QString &key) { log << QStringLiteral("loading ") + key; });
        QObject::connect(
            &controller, &C::loadingCloseRequested, [this] { log << QStringLiteral("close"); });
        QObject::connect(&controller, &C::messageRequested,
            [this](ui::Platform::MessageKind kind, const QString &key) {
                // The kind is logged as its number, so expected entries must be built with the
                // same cast. The number is filled in before the key is appended, so a percent sign
                // in the key is left alone.
                log << QStringLiteral("message %1 ").arg(int(kind)) + key;
            });
        // The menus log loading and close requests with the same words as the controller does. An
        // entry alone does not tell which of the two sent it.
        QObject::connect(&menus, &M::loadingRequested,
            [this](const QString &key) { log << QStringLiteral("loading ") + key; });
        QObject::connect(
            &menus, &M::loadingCloseRequested, [this] { log << QStringLiteral("close"); });
        QObject::connect(&menus, &M::noticeRequested,
            [this](const QString &key) { log << QStringLiteral("notice ") + key; });
        QObject::connect(&menus, &M::messageRequested,
            [this](ui::Platform::MessageKind kind, const QString &key) {
                log << QStringLiteral("message %1 ").arg(int(kind)) + key;
            });
    }

    // The processor drops off at the next packet, before it can answer anything.
    void pullCable()
    {
        // The knobs are read, changed in one place and written back, so faults set earlier stay in
        // force.
        sim::SimKnobs knobs = link.knobs();
        knobs.unplugAfter = 0;
        link.setKnobs(knobs);
    }

    // Returns the texts of the recorded calls of one kind, in the order they were made, and an
    // empty list when there was none.
    QStringList asked(uitest::FakePlatform::Call call) const
    {
        QStringList texts;
        for (const uitest::FakePlatform::Record &record : platform.calls)
            if (record.call == call)
                texts << record.text;
        return texts;
    }

    // True from the first close entry on, whichever controller sent it. The log must be cleared
    // before waiting for a second synchronisation, or the old entry ends the wait at once.
    bool synchronised() const { return log.count(QStringLiteral("close")) > 0; }

    // Members are built in this order, and both controllers are handed the link's service, so link
    // and platform have to stay above them.
    SimLink link;
    uitest::FakePlatform platform;
    ui::ConnectionController controller;
    ui::MenuFlows menus;
    QStringList log;
};

// The entry as the fixture logs it: the word loading, a space, then the text key. Opening a preset
// shows the same overlay, so this constant serves that test too.
const QString kSyncOverlay = QStringLiteral("loading msg.syncing_data");

} // namespace

TEST(ShellBehaviour, StartUpAttemptConnectsAndSynchronisesWithoutTroubleshooting)
{
    Shell shell;
    shell.controller.pageDrawn();
    shell.controller.pageDrawn(); // drawn again: still one attempt
    ASSERT_TRUE(spinUntil([&] { return shell.synchronised(); }, 10000));
    EXPECT_TRUE(shell.controller.isLinked());
    // The link records a begin state for a synchronisation, so a second attempt caused by the
    // repeated draw would show up as a count of 2.
    EXPECT_EQ(shell.link.states.count(QStringLiteral("begin")), 1);
    EXPECT_FALSE(shell.log.contains(QStringLiteral("troubleshoot")));
    // The overlay covers the synchronisation and is closed by its end.
    const qsizetype shown = shell.log.indexOf(kSyncOverlay);
    // A missing entry has index -1, and a close at index 0 would then pass the comparison below.
    // This check rules that out.
    ASSERT_GE(shown, 0);
    EXPECT_GT(shell.log.indexOf(QStringLiteral("close")), shown);
    EXPECT_EQ(shell.log.last(), QStringLiteral("redraw"));
}

TEST(ShellBehaviour, StartUpWithoutAProcessorKeepsTryingSilentlyUntilOneAppears)
{
    Shell shell;
    shell.pullCable();
    shell.controller.pageDrawn();
    // The first attempt fails at its probe; the loop goes on in the background.
    ASSERT_TRUE(spinUntil([&] { return shell.link.processor->isUnplugged(); }));
    ASSERT_TRUE(spinUntil([&] { return !shell.controller.isConnecting(); }, 5000));
    EXPECT_TRUE(shell.link.connection.shouldReconnect());
    EXPECT_FALSE(shell.controller.isLinked());
    EXPECT_FALSE(shell.log.contains(QStringLiteral("troubleshoot")));

    // No draw and no click follows, so a link made from here on can only come from the search that
    // is still running.
    shell.link.processor->replug();
    ASSERT_TRUE(spinUntil([&] { return shell.synchronised(); }, 10000));
    EXPECT_TRUE(shell.controller.isLinked());
    EXPECT_FALSE(shell.log.contains(QStringLiteral("troubleshoot")));
}

// A failed click asks for troubleshooting once and the search goes on: the processor that
// appears afterwards is linked and read, whether the start-up search was running before the
// click or not.
TEST(ShellBehaviour, FailedClickAsksForTroubleshootingOnceAndKeepsSearching)
{
    // Each round builds its own Shell, so the log, the knobs and the search state of the first
    // round cannot reach the second.
    for (const bool searchingBefore : { true, false }) {
        SCOPED_TRACE(searchingBefore ? "start-up search running" : "no search before");
        Shell shell;
        shell.pullCable();
        if (searchingBefore) {
            shell.controller.pageDrawn();
            // The start-up attempt must have begun and ended before the click. A click during an
            // attempt is ignored, as the next test shows, and would ask for no troubleshooting.
            ASSERT_TRUE(spinUntil([&] { return shell.link.processor->isUnplugged(); }));
            ASSERT_TRUE(spinUntil([&] { return !shell.controller.isConnecting(); }));
        }
        // Waits for the whole click to finish, so the checks below see its final state and the log
        // is complete for it.
        QCoro::waitFor(shell.controller.toggleConnect(true));
        EXPECT_EQ(shell.log.count(QStringLiteral("troubleshoot")), 1);
        EXPECT_EQ(shell.log.last(), QStringLiteral("troubleshoot"));
        EXPECT_FALSE(shell.controller.isConnecting());
        EXPECT_FALSE(shell.controller.isLinked());
        EXPECT_TRUE(shell.link.connection.shouldReconnect());

        shell.link.processor->replug();
        ASSERT_TRUE(spinUntil([&] { return shell.synchronised(); }, 10000));
        EXPECT_TRUE(shell.controller.isLinked());
        // The count covers the whole life of this Shell, so it also shows that the background
        // attempts after the click asked for nothing more.
        EXPECT_EQ(shell.log.count(QStringLiteral("troubleshoot")), 1);
    }
}

TEST(ShellBehaviour, ClickDuringAnAttemptIsIgnored)
{
    // The click lands while the start-up attempt runs, with no processor to find: acting on
    // it would fail and ask for troubleshooting.
    {
        Shell shell;
        shell.pullCable();
        int clicks = 0;
        QObject::connect(
            &shell.controller, &ui::ConnectionController::redrawRequested, &shell.controller, [&] {
                // The redraw request is the way into a running attempt. The counter goes up before
                // toggleConnect() runs, so a redraw caused by that click finds it at 1 and does
                // not click again. Redraws outside an attempt are not counted, because the first
                // condition is false.
                if (shell.controller.isConnecting() && clicks++ == 0)
                    QCoro::connect(shell.controller.toggleConnect(true), &shell.controller, [] {});
            });
        shell.controller.pageDrawn();
        // Requires that the click took place. Without clicks > 0 the missing troubleshooting entry
        // below would prove nothing.
        ASSERT_TRUE(spinUntil([&] { return clicks > 0 && !shell.controller.isConnecting(); }));
        EXPECT_FALSE(shell.log.contains(QStringLiteral("troubleshoot")));
        EXPECT_TRUE(shell.link.connection.shouldReconnect());
    }
    // Two clicks in a row with the processor there: one attempt, one link, one synchronisation.
    {
        Shell shell;
        // The task is started but not waited for. It runs up to its first suspension, which is why
        // isConnecting() can be checked on the next line and the second click lands inside the
        // first attempt.
        QCoro::connect(shell.controller.toggleConnect(true), &shell.controller, [] {});
        EXPECT_TRUE(shell.controller.isConnecting());
        QCoro::connect(shell.controller.toggleConnect(true), &shell.controller, [] {});
        ASSERT_TRUE(spinUntil([&] { return shell.synchronised(); }, 10000));
        // A second click treated as a disconnect would fail here, and one treated as a new attempt
        // would raise the begin count below.
        EXPECT_TRUE(shell.controller.isLinked());
        EXPECT_EQ(shell.link.states.count(QStringLiteral("begin")), 1);
        EXPECT_FALSE(shell.log.contains(QStringLiteral("troubleshoot")));
    }
}

TEST(ShellBehaviour, ClickWhileLinkedDisconnectsWithoutReconnecting)
{
    Shell shell;
    QCoro::waitFor(shell.controller.toggleConnect(true));
    ASSERT_TRUE(spinUntil([&] { return shell.synchronised(); }, 10000));
    shell.log.clear();
    // The same call that connected now disconnects, because the controller is linked.
    QCoro::waitFor(shell.controller.toggleConnect(true));
    EXPECT_FALSE(shell.controller.isLinked());
    // The full log is compared, so a wanted disconnect gives one redraw and no message about a
    // lost device.
    EXPECT_EQ(shell.log, QStringList { QStringLiteral("redraw") });
    // The predicate is never true, so this runs the event loop for the full wait and its false
    // result is ignored. A reconnection started late would show in the two checks that follow.
    spinUntil([] { return false; }, 200);
    EXPECT_FALSE(shell.controller.isLinked());
    EXPECT_EQ(shell.link.states.count(QStringLiteral("begin")), 1);
}

TEST(ShellBehaviour, PulledCableShowsTheLossThenReconnectsAndResynchronises)
{
    Shell shell;
    shell.controller.pageDrawn();
    ASSERT_TRUE(spinUntil([&] { return shell.synchronised(); }, 10000));
    shell.log.clear();

    shell.pullCable(); // the next keep-alive finds it gone
    // Built the way the fixture logs a message, with the kind as a number, so it can be matched as
    // a whole entry.
    const QString lost = QStringLiteral("message %1 msg.device_disconnected")
                             .arg(int(ui::Platform::MessageKind::Error));
    ASSERT_TRUE(spinUntil([&] { return shell.log.contains(lost); }, 5000));
    EXPECT_FALSE(shell.controller.isLinked());
    EXPECT_TRUE(shell.log.contains(QStringLiteral("redraw")));
    // Reconnection was asked for at once, not by a click.
    EXPECT_TRUE(shell.link.connection.shouldReconnect());

    shell.link.processor->replug();
    ASSERT_TRUE(spinUntil([&] { return shell.synchronised(); }, 10000));
    EXPECT_TRUE(shell.controller.isLinked());
    // The log was cleared after the first synchronisation, so both counts cover the loss and the
    // recovery only: one message and one new overlay.
    EXPECT_EQ(shell.log.count(lost), 1);
    EXPECT_EQ(shell.log.count(kSyncOverlay), 1);
    // The first three states belong to the synchronisation at start-up. The rest must be exactly
    // one more run, so an extra or aborted one fails the comparison.
    EXPECT_EQ(shell.link.states.mid(3),
        (QStringList {
            QStringLiteral("begin"), QStringLiteral("success"), QStringLiteral("complete") }));
    EXPECT_FALSE(shell.log.contains(QStringLiteral("troubleshoot")));
}

TEST(ShellBehaviour, CopyModeAsksWithTheCurrentModeAsSourceAndCopiesOnYes)
{
    Shell shell;
    QCoro::waitFor(shell.controller.toggleConnect(true));
    ASSERT_TRUE(spinUntil([&] { return shell.synchronised(); }, 10000));
    // Builds the expected question from text keys. The mode names are keys themselves and are
    // looked up before they fill the src and dst places.
    const auto question = [](const char *src, const char *dst) {
        return ui::text::text(u"msg.copy_mode_confirm",
            { { QStringLiteral("src"), ui::text::text(QString::fromLatin1(src)) },
                { QStringLiteral("dst"), ui::text::text(QString::fromLatin1(dst)) } });
    };

    // Sing mode, answered No: asked, nothing else.
    shell.log.clear();
    // No answer is queued on the platform, and the question then counts as answered No.
    QCoro::waitFor(shell.menus.copyMode());
    EXPECT_EQ(
        shell.asked(uitest::FakePlatform::Call::YesNo), QStringList { question("sing", "dance") });
    EXPECT_TRUE(shell.log.isEmpty()) << shell.log.join(u',').toStdString();

    // Dance mode (Disco), answered Yes: Disco is the source; its data reaches the sing set.
    shell.link.service.setSingMode(1);
    ASSERT_TRUE(shell.link.settle());
    auto band = shell.link.service.danceTree().fieldAs<model::EqField>("music.eq.0");
    ASSERT_NE(band, nullptr);
    // The gain is changed in the tree without writeField(). Finding 77 in the sing set later
    // therefore shows that the copy takes its data from the service's tree.
    band->value.gain = 77;
    shell.platform.answers.push_back(true);
    shell.log.clear();
    QCoro::waitFor(shell.menus.copyMode());
    EXPECT_EQ(shell.asked(uitest::FakePlatform::Call::YesNo).last(), question("dance", "sing"));
    // The notice comes before the overlay closes, and the exact list also shows that the copy
    // starts no synchronisation overlay.
    EXPECT_EQ(shell.log,
        (QStringList { QStringLiteral("loading msg.copying_mode"),
            QStringLiteral("notice msg.copy_mode_success"), QStringLiteral("close") }));
    ASSERT_TRUE(shell.link.settle());
    const sim::ProcessorState state = shell.link.processor->state();
    // Sets 0 to 10 are the sing sets and the dance sets follow from 11, in the same order. A
    // current mode of 13 gives sing set 2, while 5 stays 5.
    const int singSet = state.currentMode < 11 ? state.currentMode : state.currentMode - 11;
    // Block 0 of the tree is encoded to the bytes the processor stores, so the check covers the
    // whole music block and not just the changed gain.
    const model::Bytes music = model::encodeFields(shell.link.service.danceTree().root().at(0));
    EXPECT_EQ(state.modes[std::size_t(singSet)][0],
        QByteArray(reinterpret_cast<const char *>(music.data()), qsizetype(music.size())));
    // Copying must not switch the family: the mode chosen before the copy is still on.
    EXPECT_EQ(shell.link.service.singMode(), 1);
}

TEST(ShellBehaviour, CopyModeWithoutALinkReportsFailureAndClosesTheOverlay)
{
    Shell shell;
    // The question is answered Yes, so the failure comes from the copy itself. The overlay has to
    // be closed on this path too, or it would stay over the page.
    shell.platform.answers.push_back(true);
    QCoro::waitFor(shell.menus.copyMode());
    EXPECT_EQ(shell.log,
        (QStringList { QStringLiteral("loading msg.copying_mode"),
            QStringLiteral("notice msg.copy_mode_failed"), QStringLiteral("close") }));
}

TEST(ShellBehaviour, PresetSaveAndOpenGoThroughTheDialogsAndReportTheOutcome)
{
    Shell shell;
    ui::text::TextService texts;
    // The reasons for a failure are compared as English text below, so the language is fixed
    // first.
    texts.setLanguage(ui::text::Language::En);
    QCoro::waitFor(shell.controller.toggleConnect(true));
    ASSERT_TRUE(spinUntil([&] { return shell.synchronised(); }, 10000));
    const QString plain = QStringLiteral("message %1 ").arg(int(ui::Platform::MessageKind::Plain));

    // Cancelled dialogs do nothing.
    shell.log.clear();
    // No file name is queued, which makes both dialogs act as cancelled.
    QCoro::waitFor(shell.menus.saveProfile());
    QCoro::waitFor(shell.menus.openProfile());
    EXPECT_TRUE(shell.log.isEmpty());

    shell.platform.fileNames.push_back(QStringLiteral("/presets/a.sp"));
    QCoro::waitFor(shell.menus.saveProfile());
    EXPECT_EQ(shell.log, QStringList { plain + QStringLiteral("msg.saveProfile.success") });
    ASSERT_TRUE(shell.link.files.files.contains(QStringLiteral("/presets/a.sp")));

    // A failure names its reason after the message.
    shell.link.files.failingSaves << QStringLiteral("/presets/b.sp");
    shell.platform.fileNames.push_back(QStringLiteral("/presets/b.sp"));
    shell.log.clear();
    QCoro::waitFor(shell.menus.saveProfile());
    EXPECT_EQ(shell.log, QStringList { plain + QStringLiteral("Save failed: Permission denied") });

    // Opening: the overlay covers the transfer; the message comes before it closes.
    shell.link.files.files.insert(QStringLiteral("/presets/text.sp"), QByteArray("no archive"));
    // The first row opens the file saved earlier in this test, so the save has to come first. The
    // second path is never added, and the third holds bytes that are no archive.
    const std::pair<const char *, const char *> opens[] = {
        { "/presets/a.sp", "msg.openProfile.success" },
        { "/presets/missing.sp", "Open failed: No such file or directory" },
        { "/presets/text.sp", "Open failed: Not a zip archive" },
    };
    for (const auto &[path, shown] : opens) {
        SCOPED_TRACE(path);
        shell.platform.fileNames.push_back(QString::fromLatin1(path));
        shell.log.clear();
        QCoro::waitFor(shell.menus.openProfile());
        // Success and failure give the same three steps. A failed open that left out the close
        // would leave the overlay up.
        EXPECT_EQ(shell.log,
            (QStringList {
                kSyncOverlay, plain + QString::fromLatin1(shown), QStringLiteral("close") }));
    }
    // The reason follows the page's language.
    texts.setLanguage(ui::text::Language::Zh);
    // The same broken file as above is opened again, so the language is the only thing that
    // differs.
    shell.platform.fileNames.push_back(QStringLiteral("/presets/text.sp"));
    shell.log.clear();
    QCoro::waitFor(shell.menus.openProfile());
    EXPECT_TRUE(shell.log.contains(plain + QStringLiteral("打开失败：不是 ZIP 压缩文件")));
    texts.setLanguage(ui::text::Language::En);

    // Without a link, opening is refused with the link's state before any file is asked for,
    // and the screens keep what they showed.
    QCoro::waitFor(shell.controller.toggleConnect(true));
    ASSERT_FALSE(shell.controller.isLinked());
    model::ParameterTree other = model::createParameterTree();
    // Makes the preset differ from the defaults. Should it be loaded by mistake, the comparison of
    // the sing tree at the end has something to find.
    other.fieldAs<model::EqField>("lr.eq.4")->value.gain = -90;
    const model::Result<model::Bytes> file = model::writePresetFile(other, other);
    ASSERT_TRUE(file.isOk());
    shell.link.files.files.insert(QStringLiteral("/presets/other.sp"),
        QByteArray(
            reinterpret_cast<const char *>(file.value().data()), qsizetype(file.value().size())));
    const model::Bytes before = model::encodeFields(shell.link.service.singTree().root());
    // A loadable file is queued on purpose, so opening it by mistake would change the tree instead
    // of looking like a cancelled dialog.
    shell.platform.fileNames.push_back(QStringLiteral("/presets/other.sp"));
    const std::size_t dialogs = shell.platform.calls.size();
    shell.log.clear();
    QCoro::waitFor(shell.menus.openProfile());
    EXPECT_EQ(shell.log, QStringList { plain + QStringLiteral("Open failed: Offline") });
    // The number of platform calls is unchanged, which shows that no dialog was opened.
    EXPECT_EQ(shell.platform.calls.size(), dialogs);
    EXPECT_EQ(model::encodeFields(shell.link.service.singTree().root()), before);
}

TEST(ShellBehaviour, AboutNamesProductDateAndBuildAndExitEndsWithStatusZero)
{
    Shell shell;
    QCoro::waitFor(shell.link.service.initialize());
    const device::BuildVersionInfo &build = shell.link.service.buildInfo().buildVersionInfo();
    shell.menus.showAbout();
    const QStringList boxes = shell.asked(uitest::FakePlatform::Call::Message);
    ASSERT_EQ(boxes.size(), 1);
    const QStringList lines = boxes.first().split(u'\n');
    // An assertion, because the lines are read by index below. The fourth line is counted but its
    // text is not checked.
    ASSERT_EQ(lines.size(), 4);
    EXPECT_EQ(lines[0], QStringLiteral("MZ350"));
    EXPECT_EQ(lines[1], QStringLiteral("Date: ") + build.buildDate);
    EXPECT_EQ(lines[2], QStringLiteral("Build: ") + build.hash);
    // With an empty hash the comparison above would still pass, so this is checked on its own.
    EXPECT_FALSE(build.hash.isEmpty());
    // Year-month-day without leading zeros.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Date: [1-9]\\d{3}-[1-9]\\d?-[1-9]\\d?$"))
                    .match(lines[1])
                    .hasMatch())
        << lines[1].toStdString();

    shell.menus.exit();
    // The about box and the exit are the only two calls, so leaving with nothing unsaved asked no
    // question.
    ASSERT_EQ(shell.platform.calls.size(), 2u);
    EXPECT_EQ(shell.platform.calls.back().call, uitest::FakePlatform::Call::Exit);
    EXPECT_EQ(shell.platform.calls.back().status, 0);
}

// The window's title-bar X asks, as File → Exit does, when a field is unsaved; No (the default)
// keeps the window open and the program running. With nothing unsaved it closes without asking.
TEST(ShellBehaviour, ClosingTheWindowAsksOnlyWhenFieldsAreUnsavedAndNoKeepsItOpen)
{
    using Call = uitest::FakePlatform::Call;
    Shell shell;
    QCoro::waitFor(shell.controller.toggleConnect(true));
    ASSERT_TRUE(spinUntil([&] { return shell.synchronised(); }, 10000));
    app::MainWindow window;
    // The guard's result decides whether the window closes. It holds a reference to shell, which
    // is declared before the window and therefore outlives it.
    window.setCloseGuard([&shell] { return shell.menus.closeOrAsk(); });

    window.show();
    ASSERT_EQ(shell.link.service.unsavedChanges().count(), 0);
    EXPECT_TRUE(window.close());
    EXPECT_FALSE(window.isVisible());
    EXPECT_TRUE(shell.asked(Call::YesNo).isEmpty());

    window.show();
    auto band = shell.link.service.info().fieldAs<model::EqField>("music.eq.4");
    ASSERT_NE(band, nullptr);
    // The value is set in the tree first, and writeField() then sends the field at that path. The
    // count of unsaved changes is read after the link has settled.
    band->value.gain = -30;
    shell.link.service.writeField("music.eq.4");
    ASSERT_TRUE(shell.link.settle());
    ASSERT_EQ(shell.link.service.unsavedChanges().count(), 1);
    // No answer is queued, so the question counts as No and close() returns false.
    EXPECT_FALSE(window.close());
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(shell.asked(Call::YesNo), QStringList { ui::MenuFlows::exitQuestion(1) });
    EXPECT_TRUE(shell.asked(Call::Exit).isEmpty());
}
