/*
 * Covers the room equalizer from a measurement program's text file to the processor and back to a
 * file. The parser turns the text into filters, the mapper fits them to a channel's bands, the
 * preview shows the result, and its Apply button has the flow write the bands into the panel and
 * over the link. Most flow tests take a snapshot of the bands first and compare the panel, and
 * where it matters the processor's tree, against it after each stage. File dialogs, messages and
 * files are simulated: names are queued on FakePlatform and contents put into MemoryFileAccess
 * before a command starts.
 */
#include "model/roomeq/roomeqparser.h"
#include "tests/support/fakeplatform.h"
#include "tests/support/memoryfileaccess.h"
#include "tests/support/panelfixture.h"
#include "tests/support/picturecheck.h"
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "ui/dialogs/roomeqflow.h"
#include "ui/dialogs/roomeqplot.h"
#include "ui/dialogs/roomeqpreview.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/eq/eqbar.h"
#include "ui/eq/eqhistory.h"
#include "ui/eq/eqpanel.h"
#include "ui/eq/qtdebouncetimer.h"
#include "ui/panels/musicpanel.h"
#include "ui/shell/panelarea.h"
#include "ui/shell/shellmenubar.h"
#include "ui/text/text.h"
#include "ui/text/textservice.h"

#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QSignalSpy>
#include <QTableWidget>

#include <gtest/gtest.h>

using namespace paneltest;
using Rig = PanelRig<ui::MusicPanel>;
using uitest::FakePlatform;

namespace {

// A measurement program's export with a preamp, a high-pass it cannot take and a line it
// cannot read, besides three filters for the first three bands.
constexpr const char *kRoomFile
    = "Filter Settings file\n"
      "Preamp: -6.5 dB\n"
      "Filter  1: ON  PK       Fc   63.40 Hz  Gain  -8.60 dB  Q  4.510\n"
      "Filter  2: ON  PK       Fc   92.90 Hz  Gain   3.80 dB  Q  1.000\n"
      "Filter  3: OFF LSC      Fc   35.00 Hz  Gain   4,50 dB  Q  0.707\n"
      "Filter  4: ON  HP       Fc   20.0 Hz\n"
      "Filter  5: ON  PK       Fc   x Hz  Gain   1 dB  Q  1\n"
      "Filter  6: ON  None\n";

// Counts up from "music.eq.0" until a path holds no EqField, so the number of bands is not fixed
// here. A tree without such fields gives an empty list.
std::vector<model::EqBand> bandsOf(const model::ParameterTree &tree)
{
    std::vector<model::EqBand> bands;
    for (std::size_t i = 0;; ++i) {
        const auto field = tree.fieldAs<model::EqField>("music.eq." + std::to_string(i));
        if (!field)
            return bands;
        bands.push_back(field->value);
    }
}

// Copies each band out of the panel's pointers. The result is a snapshot that later edits leave
// alone, which the before-and-after comparisons depend on.
std::vector<model::EqBand> bandsOf(const ui::ChannelPanel &panel)
{
    std::vector<model::EqBand> bands;
    for (const model::EqBand *band : panel.eqInfoList())
        bands.push_back(*band);
    return bands;
}

// Gives the 15 default music bands one common gain, counted in tenths of a decibel: 20 is +2.0 dB.
std::vector<model::EqBand> liftedMusicBands(std::int32_t gain)
{
    std::vector<model::EqBand> bands;
    for (std::size_t i = 0; i < 15; ++i) {
        bands.push_back(*model::defaultBand("music", i));
        bands.back().gain = gain;
    }
    return bands;
}

// A music panel whose history waits on a clock the test moves.
struct HistoryRig
{
    Rig rig { 0 };
    // Stands still except in settleHistory(), so the history sees no time pass while a test is
    // busy.
    std::chrono::milliseconds now { 0 };

    HistoryRig()
    {
        // Time comes from the test's clock but the wake-ups from a real Qt timer, so the event
        // loop has to run as well. The factory keeps a pointer to this object, which must
        // therefore stay where it was built.
        rig.panel->setHistoryFactory([this](std::vector<model::FieldPtr> fields,
                                         std::function<void()> update, QObject *context) {
            return ui::createPanelHistory(std::move(fields), std::move(update), context,
                std::make_unique<ui::QtDebounceTimer>(), [this] { return now; });
        });
        // Anything the new history has pending is settled first, so that a test's undo count
        // starts from a steady state.
        EXPECT_TRUE(settleHistory());
    }

    // Moves the clock two seconds on, then runs the event loop until no record is pending.
    // Advancing the clock alone would not do, because the timer that looks at it fires from the
    // event loop. False means that a record was still pending when the wait gave up.
    [[nodiscard]] bool settleHistory()
    {
        now += std::chrono::seconds(2);
        return sessiontest::spinUntil([this] { return !rig.panel->history().isRecordPending(); });
    }
};

// Gives null for a null dialog as well as for one with other content, so callers need a single
// check.
ui::RoomEqPreview *previewOf(ui::ShellDialog *dialog)
{
    return dialog ? qobject_cast<ui::RoomEqPreview *>(dialog->content()) : nullptr;
}

} // namespace

// The preview before anything is written: the table requested → stored, what gave no band, the
// preamp shown but not applied, both curves and the deviation, and the keep choice.
TEST(RoomEqPreview, ShowsTheMappingNotesCurvesAndTheKeepChoice)
{
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    // The channel's own bands start at +2 dB rather than flat, so that keeping the unused ones
    // gives a different result from flattening them.
    ui::RoomEqPreview preview(model::RoomEqParser::parse(kRoomFile), QStringLiteral("room.txt"),
        QStringLiteral("music"), liftedMusicBands(20));
    preview.resize(700, 500);

    QTableWidget *table = preview.table();
    // Three of the six filter lines give a row: the high-pass, the one with an unreadable
    // frequency and the one of type None take no band.
    ASSERT_EQ(table->rowCount(), 3);
    // The columns are band, requested filter and stored filter. Storing moves 63.4 Hz to 63.7 and
    // Q 4.51 to 4.50, while the gains stay. The gain written "4,50" must be read as 4.5, and a
    // filter that is OFF still takes its band.
    const char *const expected[3][3] = {
        { "1", "PK 63.4 Hz -8.6 dB Q 4.51", "PK 63.7 Hz -8.6 dB Q 4.50" },
        { "2", "PK 92.9 Hz 3.8 dB Q 1", "PK 91.9 Hz 3.8 dB Q 1.00" },
        { "3", "OFF LS 35 Hz 4.5 dB Q 0.707", "OFF LS 35.1 Hz 4.5 dB Q 0.71" },
    };
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(table->item(row, column)->text(), QString::fromUtf8(expected[row][column]))
                << row << column;
    }
    struct Keep
    {
        bool keep;
        const char *rest;
        std::int32_t restGain;
    };
    // Both choices run on one preview, so notes, mapping and comparison have to be renewed when
    // the box changes.
    for (const Keep &k : { Keep { false, "Bands 4–15: flat (gain 0)", 0 },
             Keep { true, "Bands 4–15: kept as they are", 20 } }) {
        SCOPED_TRACE(k.keep);
        preview.keepBox()->setChecked(k.keep);
        const QString notes = preview.notes()->text();
        for (const char *line : { k.rest, "Preamp -6.5 dB in the file: not applied",
                 "Line 6: HP filter not supported, skipped", "Line 7: cannot be read, skipped" })
            EXPECT_TRUE(notes.contains(QString::fromUtf8(line))) << notes.toStdString();
        // Index 3 is band 4, the first one without a filter, so its gain follows the keep choice.
        // Band 1 has a filter and stays at -86, which is -8.6 dB, either way.
        EXPECT_EQ(preview.mapping().bands[3].gain, k.restGain);
        EXPECT_EQ(preview.mapping().bands[0].gain, -86);

        // The plot shows the same comparison as the sentence under it.
        const auto &comparison = preview.comparison();
        EXPECT_EQ(preview.plot()->comparison().achieved, comparison.achieved);
        EXPECT_EQ(preview.deviation()->text(),
            QStringLiteral("Largest deviation %1 dB at %2 Hz (20 Hz – 20 kHz)")
                .arg(QString::number(comparison.maxDeviationDb, 'f', 2),
                    QString::number(comparison.maxDeviationHz, 'f', 0)));
        // Kept bands of +2 dB lift the achieved curve away from the requested one.
        EXPECT_EQ(comparison.maxDeviationDb > 1.5, k.keep);
    }

    // Texts follow a language switch; the buttons are pressable through accessibility.
    // The switch reaches widgets as posted events.
    const auto settle = [] {
        for (int turn = 0; turn < 5; ++turn)
            QApplication::processEvents();
    };
    texts.setLanguage(ui::text::Language::Zh);
    settle();
    EXPECT_EQ(preview.applyButton()->text(), QStringLiteral("应用"));
    EXPECT_TRUE(preview.notes()->text().contains(QStringLiteral("第 6 行")));
    texts.setLanguage(ui::text::Language::En);
    settle();
    EXPECT_EQ(preview.applyButton()->accessibleName(), QStringLiteral("Apply"));
    QSignalSpy applied(&preview, &ui::RoomEqPreview::applyRequested);
    QAccessibleInterface *accessible = QAccessible::queryAccessibleInterface(preview.applyButton());
    ASSERT_NE(accessible, nullptr);
    ASSERT_NE(accessible->actionInterface(), nullptr);
    accessible->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The press animates the click and lands a moment later.
    EXPECT_TRUE(applied.count() == 1 || applied.wait());
}

// Import into the music panel: nothing reaches the processor before Apply; Apply stores and
// sends every band as one history step, and Undo brings the old bands back on both sides.
TEST(RoomEqFlow, ApplyWritesEveryBandAsOneUndoableStep)
{
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    HistoryRig h;
    Rig &rig = h.rig;
    const std::vector<model::EqBand> before = bandsOf(*rig.panel);
    // Panel and processor must agree at the start, as both are later compared with this one
    // snapshot.
    ASSERT_EQ(bandsOf(rig.processorTree()), before);
    const std::size_t undoBefore = rig.panel->history().undoCount();

    FakePlatform platform;
    platform.fileNames.push_back(QStringLiteral("/home/user/room.txt"));
    sessiontest::MemoryFileAccess files;
    files.files.insert(QStringLiteral("/home/user/room.txt"), QByteArray(kRoomFile));
    ui::RoomEqFlow flow(platform, files, rig.panel.get());
    // The task ends once the preview is open and does not wait for the user's answer, so the test
    // can go on to press Apply itself.
    QCoro::waitFor(flow.importInto(rig.panel.get()));

    ui::ShellDialog *dialog = flow.preview();
    ui::RoomEqPreview *preview = previewOf(dialog);
    ASSERT_NE(preview, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    // Gives any write that was wrongly started the time to arrive; without this the unchanged
    // processor would prove little.
    ASSERT_TRUE(rig.link.settle());
    EXPECT_EQ(bandsOf(rig.processorTree()), before);
    // A copy, so the comparisons after Apply do not depend on the preview still being there.
    const std::vector<model::EqBand> mapped = preview->mapping().bands;
    // If the file mapped to the bands already held, the checks after Apply could not tell a write
    // from none.
    ASSERT_NE(mapped, before);

    QSignalSpy sent(rig.panel.get(), &ui::ChannelPanel::frequenciesSent);
    QTest::mouseClick(preview->applyButton(), Qt::LeftButton);
    EXPECT_FALSE(dialog->isVisible());
    // wait() needs a signal emitted after it is called, so the sending has to end in the event
    // loop and not within the click.
    ASSERT_TRUE(sent.wait());
    EXPECT_EQ(bandsOf(*rig.panel), mapped);
    EXPECT_EQ(bandsOf(rig.processorTree()), mapped);
    EXPECT_EQ(rig.panel->eqPanel()->bar(0)->info()->gain, -86);

    // The history records a change after a delay, so it has to settle before the steps are
    // counted. All the bands together may add just one step.
    ASSERT_TRUE(h.settleHistory());
    EXPECT_EQ(rig.panel->history().undoCount(), undoBefore + 1);
    QTest::mouseClick(rig.bar->undoButton(), Qt::LeftButton);
    // The same spy waits for a further signal here, the one for the bands that Undo sends.
    ASSERT_TRUE(sent.wait());
    EXPECT_EQ(bandsOf(*rig.panel), before);
    EXPECT_EQ(bandsOf(rig.processorTree()), before);
}

// What ends an import before a preview, and what each says.
TEST(RoomEqFlow, RefusalsSayWhyAndChangeNothing)
{
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    // Sixteen usable filters, one more than the channel's 15 bands.
    std::string tooMany;
    for (int i = 1; i <= 16; ++i)
        tooMany += "Filter " + std::to_string(i) + ": ON PK Fc 1000 Hz Gain 1 dB Q 1\n";
    struct Case
    {
        const char *name;
        bool panel;
        // No value means that the user cancels the file dialog.
        std::optional<QString> chosen;
        std::optional<std::string> content; // none: no such file
        // No value means that no message may be shown.
        std::optional<QString> message;
    };
    // Built by hand as little-endian UTF-16: the byte order mark FF FE, then each ASCII character
    // followed by a zero byte. The braces make a two-character string; a C string would end at the
    // zero.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("Filter 1: ON PK Fc 100 Hz Gain 1 dB Q 1\n"))
        utf16 += std::string { c, '\0' };
    const QString file = QStringLiteral("/tmp/eq.txt");
    const Case cases[] = {
        { "no channel shown", false, file, kRoomFile,
            QStringLiteral("The page shown has no channel equalizer.") },
        { "the dialog cancelled", true, std::nullopt, kRoomFile, std::nullopt },
        { "more filters than bands", true, file, tooMany,
            QStringLiteral("The file has 16 usable filters but the channel has only 15 bands.") },
        { "nothing usable", true, file, "Filter 1: ON LP Fc 80 Hz\n",
            QStringLiteral("eq.txt holds no filter this equalizer can take.\n"
                           "Line 1: LP filter not supported, skipped") },
        { "an empty file", true, file, "",
            QStringLiteral("eq.txt holds no filter this equalizer can take.\nThe file is empty.") },
        { "UTF-16 text", true, file, utf16,
            QStringLiteral("eq.txt holds no filter this equalizer can take.\n"
                           "The file is UTF-16 text, not UTF-8: nothing was read (save it as "
                           "UTF-8).") },
        { "every line unreadable", true, file,
            "Filter 1: ON PK Fc nan Hz Gain 1 dB Q 1\nFilter 2: ON PK Fc 100 Hz Gain 1 dB Q -2\n",
            QStringLiteral("eq.txt holds no filter this equalizer can take.\n"
                           "Line 1: cannot be read, skipped\nLine 2: cannot be read, skipped") },
        { "unreadable file", true, file, std::nullopt,
            QStringLiteral("Cannot read eq.txt: No such file or directory") },
    };
    Rig rig(0);
    // One panel serves all the cases and is compared after each, so a stray write is reported
    // under the case that made it.
    const std::vector<model::EqBand> before = bandsOf(*rig.panel);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        FakePlatform platform;
        platform.fileNames.push_back(c.chosen);
        sessiontest::MemoryFileAccess files;
        // An empty string still creates a file, while no value leaves the path unknown. The two
        // end in different messages, "The file is empty" and "No such file or directory".
        if (c.content)
            files.files.insert(file, QByteArray::fromStdString(*c.content));
        // The flow gets the panel as its parent widget in every case; a missing channel is
        // expressed by the null passed to importInto().
        ui::RoomEqFlow flow(platform, files, rig.panel.get());
        QCoro::waitFor(flow.importInto(c.panel ? rig.panel.get() : nullptr));
        EXPECT_EQ(flow.preview(), nullptr);
        if (c.message) {
            ASSERT_FALSE(platform.calls.empty());
            EXPECT_EQ(platform.calls.back().call, FakePlatform::Call::Message);
            EXPECT_EQ(platform.calls.back().text, *c.message);
        } else {
            // The cancelled file dialog is itself a recorded call, so back() has one to read, and
            // nothing may follow it that is a message.
            EXPECT_NE(platform.calls.back().call, FakePlatform::Call::Message);
        }
        EXPECT_EQ(bandsOf(*rig.panel), before);
    }
}

// Import and export begin alike: without a channel they say so and ask for nothing; with one
// each asks for its own kind of file over the page's window, and a cancelled dialog ends it.
TEST(RoomEqFlow, BothCommandsCheckTheChannelThenAskForTheirOwnFile)
{
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    using Command = QCoro::Task<> (ui::RoomEqFlow::*)(QPointer<ui::ChannelPanel>);
    using Call = FakePlatform::Call;
    struct Case
    {
        const char *name;
        // A member pointer lets one loop run import and export, which share a signature.
        Command command;
        bool panel;
        Call call;
        // A text key rather than the text, looked up in the current language when compared.
        QStringView textKey; // the message, or the file dialog's caption
    };
    const Case cases[] = {
        { "import without a channel", &ui::RoomEqFlow::importInto, false, Call::Message,
            u"roomeq.noChannel" },
        { "export without a channel", &ui::RoomEqFlow::exportFrom, false, Call::Message,
            u"roomeq.noChannel" },
        { "import cancelled", &ui::RoomEqFlow::importInto, true, Call::OpenFile,
            u"menu.file.importEq" },
        { "export cancelled", &ui::RoomEqFlow::exportFrom, true, Call::SaveFile,
            u"menu.file.exportEq" },
    };
    Rig rig(0);
    const std::vector<model::EqBand> before = bandsOf(*rig.panel);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // No file name queued: every file dialog is cancelled.
        FakePlatform platform;
        sessiontest::MemoryFileAccess files;
        ui::RoomEqFlow flow(platform, files, rig.panel.get());
        QCoro::waitFor((flow.*c.command)(c.panel ? rig.panel.get() : nullptr));
        // Exactly one call: a refusal must not be followed by a file dialog, nor a cancelled
        // dialog by a message.
        ASSERT_EQ(platform.calls.size(), 1U);
        const FakePlatform::Record &asked = platform.calls.front();
        EXPECT_EQ(asked.call, c.call);
        EXPECT_EQ(asked.text, ui::text::text(c.textKey));
        EXPECT_EQ(asked.filter,
            c.call == Call::Message ? QString() : ui::text::text(u"roomeq.fileFilter"));
        // This holds for the cases without a channel too, so the parent has to come from the
        // widget given to the flow and not from the channel.
        EXPECT_EQ(asked.parent.data(), rig.panel->window());
        EXPECT_TRUE(files.files.isEmpty());
        EXPECT_EQ(flow.preview(), nullptr);
        EXPECT_EQ(bandsOf(*rig.panel), before);
    }
}

// Export writes what import reads back to the same bands; a refused save is said.
TEST(RoomEqFlow, ExportReadsBackToTheSameBandsAndAFailedSaveIsSaid)
{
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    Rig rig(0);
    const auto &list = rig.panel->eqInfoList();
    // The list points at the bands the panel holds, so these edits change them directly. They
    // cover what the text has to carry: both shelf types, a changed Q, gains of either sign such
    // as -123 for -12.3 dB, and a bypassed band.
    list[0]->type = int(model::FilterType::LS);
    list[0]->sq = 71;
    list[0]->gain = 45;
    list[4]->gain = -123;
    list[4]->q = 450;
    list[9]->setBypassed(true);
    list[14]->type = int(model::FilterType::HS);
    list[14]->gain = -30;
    const std::vector<model::EqBand> held = bandsOf(*rig.panel);

    FakePlatform platform;
    sessiontest::MemoryFileAccess files;
    const QString path = QStringLiteral("/tmp/music.txt");
    // One name for each of the two exports below; the second is the save that fails.
    platform.fileNames = { path, path };
    ui::RoomEqFlow flow(platform, files, rig.panel.get());
    QCoro::waitFor(flow.exportFrom(rig.panel.get()));
    ASSERT_TRUE(files.files.contains(path));
    const QByteArray text = files.files.value(path);
    const model::RoomEqFile file = model::RoomEqParser::parse(text.toStdString());
    EXPECT_TRUE(file.issues.empty());
    // The bands mapped onto are plain defaults, so an edited value found in the result must have
    // come from the file.
    const auto mapped = model::RoomEqMapper::map(file, liftedMusicBands(0));
    ASSERT_TRUE(mapped.isOk());
    for (std::size_t i = 0; i < held.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(mapped->bands[i].type, held[i].type);
        EXPECT_EQ(mapped->bands[i].frequency, held[i].frequency);
        EXPECT_EQ(mapped->bands[i].gain, held[i].gain);
        // A peaking band is judged by q and the others by sq. The field that a band's type does
        // not use is left out of the comparison.
        EXPECT_EQ(mapped->bands[i].isPeq() ? mapped->bands[i].q : mapped->bands[i].sq,
            held[i].isPeq() ? held[i].q : held[i].sq);
        EXPECT_EQ(mapped->bands[i].isBypassed(), held[i].isBypassed());
    }

    // Marked as failing after the first export, so the same path first succeeds and is then
    // refused.
    files.failingSaves << path;
    QCoro::waitFor(flow.exportFrom(rig.panel.get()));
    ASSERT_FALSE(platform.calls.empty());
    EXPECT_EQ(
        platform.calls.back().text, QStringLiteral("Cannot write music.txt: Permission denied"));
}

// The File menu's two entries reach the channel shown; a tab without one is told so.
TEST(RoomEqFlow, TheFileMenuImportsIntoTheShownChannel)
{
    shelltest::ShellPage shell;
    ASSERT_TRUE(shell.showConnected());
    // The cast is unchecked and relies on ShellPage building its stack on a MemoryFileAccess.
    auto &files = static_cast<sessiontest::MemoryFileAccess &>(shell.page->stack().files());
    files.files.insert(QStringLiteral("room.txt"), QByteArray(kRoomFile));
    shell.platform.fileNames.push_back(QStringLiteral("room.txt"));

    QAction *import = nullptr;
    for (QAction *menu : shell.page->shellMenuBar()->actions()) {
        // A menu bar action without a submenu has a null menu(), for which an empty list is walked
        // instead.
        for (QAction *entry : menu->menu() ? menu->menu()->actions() : QList<QAction *>()) {
            if (entry->text() == ui::text::text(u"menu.file.importEq"))
                import = entry;
        }
    }
    ASSERT_NE(import, nullptr);
    import->trigger();
    ui::ShellDialog *dialog = nullptr;
    // The trigger returns before the import is done, so the top-level windows are polled until a
    // dialog is visible.
    ASSERT_TRUE(shelltest::eventually([&] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (auto *found = qobject_cast<ui::ShellDialog *>(widget); found && found->isVisible())
                dialog = found;
        }
        return dialog != nullptr;
    }));
    ASSERT_NE(previewOf(dialog), nullptr);
    EXPECT_TRUE(previewOf(dialog)->table()->rowCount() == 3);
    EXPECT_TRUE(previewOf(dialog)->findChild<QLabel *>()->text().contains(QStringLiteral("music")));
    dialog->reject();

    // Tab 8 shows no channel equalizer. No further file name is queued, since the refusal has to
    // come before any file dialog.
    shell.page->setSelectedTabIndex(8);
    import->trigger();
    // The first import has already left its file dialog among the calls, so the wait is for the
    // last call to be a message, not for any call.
    ASSERT_TRUE(shelltest::eventually([&] {
        return !shell.platform.calls.empty()
            && shell.platform.calls.back().call == FakePlatform::Call::Message;
    }));
    EXPECT_EQ(shell.platform.calls.back().text, ui::text::text(u"roomeq.noChannel"));
}

// The preview over a window of the design size and over the smallest one, in both languages.
TEST(RoomEqPictures, PreviewDialogInBothLanguages)
{
    Rig rig(0);
    ui::text::TextService texts;
    for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
        // The page's window at the size in question; the bands come from the panel.
        QWidget window;
        window.resize(size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        FakePlatform platform;
        platform.fileNames.push_back(QStringLiteral("room.txt"));
        sessiontest::MemoryFileAccess files;
        files.files.insert(QStringLiteral("room.txt"), QByteArray(kRoomFile));
        // The parent is this window while the bands come from a panel in another one, so the
        // dialog's size must follow the window.
        ui::RoomEqFlow flow(platform, files, &window);
        QCoro::waitFor(flow.importInto(rig.panel.get()));
        ui::ShellDialog *dialog = flow.preview();
        ASSERT_NE(dialog, nullptr);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        // Six tenths of the window in whole pixels: 588 for 980 and 384 for 640.
        EXPECT_EQ(dialog->width(), size.width() * 6 / 10);
        EXPECT_LE(dialog->height(), size.height());
        auto *plot = dialog->findChild<ui::RoomEqPlot *>();
        ASSERT_NE(plot, nullptr);
        // Filled in the English pass, which comes first; the Chinese pass then has a picture to
        // differ from. It starts empty again for each window size.
        QImage english;
        for (const auto &[language, suffix] : { std::pair { ui::text::Language::En, "en" },
                 std::pair { ui::text::Language::Zh, "zh" } }) {
            texts.setLanguage(language);
            for (int turn = 0; turn < 10; ++turn)
                QApplication::processEvents();
            const std::string name
                = "roomeq-preview-" + std::to_string(size.width()) + '-' + suffix + ".png";
            SCOPED_TRACE(name);
            const QImage picture = dialog->grab().toImage();
            EXPECT_TRUE(picture.save(uitest::picturePath(name.c_str())));
            // The plot is inside the frame and its curves are drawn; the other language's
            // texts change the picture.
            const QRect plotArea(plot->mapTo(dialog, QPoint(0, 0)), plot->size());
            // Checked before the pixels are counted, so a plot pushed out of the small dialog is
            // reported as such.
            EXPECT_TRUE(picture.rect().contains(plotArea));
            // The colour to compare with is read from the plot's own corner, so no background
            // colour is fixed here.
            EXPECT_GT(
                uitest::inkPixels(picture, plotArea, picture.pixelColor(plotArea.topLeft())), 0);
            if (english.isNull())
                english = picture;
            else
                EXPECT_FALSE(uitest::changedArea(english, picture).isEmpty());
        }
        texts.setLanguage(ui::text::Language::En);
        dialog->reject();
    }
}
