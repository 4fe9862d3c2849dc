// The window's automatic backups: one before each action that replaces what the processor
// holds, holding what it held before; a backup that cannot be made asks, and No sends nothing;
// the Backups dialog.

#include "device/session/automaticbackups.h"
#include "device/session/modeoperations.h"
#include "device/session/sessionbytes.h"
#include "model/backups/backupstore.h"
#include "model/compare/setcompare.h"
#include "model/params/paramfield.h"
#include "model/presets/presetfile.h"
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "ui/dialogs/backupsdialog.h"
#include "ui/dialogs/comparedialog.h"
#include "ui/dialogs/comparemodel.h"
#include "ui/dialogs/presetsection.h"
#include "ui/dialogs/roomeqpreview.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/dialogs/systempanel.h"
#include "ui/panels/channelpanel.h"
#include "ui/shell/bottombar.h"
#include "ui/shell/panelarea.h"
#include "ui/shell/shellmenubar.h"
#include "ui/shell/tabrow.h"
#include "ui/text/text.h"

#include <QApplication>
#include <QDateTime>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include <algorithm>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono;
using shelltest::eventually;
using shelltest::ShellPage;
using Call = uitest::FakePlatform::Call;

constexpr sys_seconds kNow
    = sys_days { year { 2027 } / 1 / 5 } + hours { 0 } + minutes { 11 } + seconds { 29 };
constexpr int kStoredMode = 3;

constexpr const char *kRoomFile
    = "Filter Settings file\n"
      "Filter  1: ON  PK       Fc   63.40 Hz  Gain  -8.60 dB  Q  4.510\n"
      "Filter  2: ON  PK       Fc   92.90 Hz  Gain   3.80 dB  Q  1.000\n";

// The default processor, with a stored mode 3 (both sets) that is not what plays: another
// music.maxVol.
sim::ProcessorState stateWithOtherStoredMode()
{
    sim::ProcessorState state = sim::defaultProcessorState();
    for (const int set : { kStoredMode, kStoredMode + device::ModeOperations::kModeOffset }) {
        QByteArray &music = state.modes[std::size_t(set)][ShellPage::kMusicBlock];
        model::ParameterTree tree = model::createParameterTree();
        model::decodeFields(device::SessionBytes::spanOf(music), *tree.section("music"));
        auto *maxVol = model::asValueField(tree.field("music.maxVol").get());
        maxVol->value = maxVol->value > 10 ? maxVol->value - 10 : maxVol->value + 10;
        music = device::SessionBytes::toQBytes(model::encodeFields(*tree.section("music")));
    }
    return state;
}

// The page of the program with the window's automatic backups into a folder of the test's own,
// at a clock that stands still.
struct BackedUpPage : ShellPage
{
    explicit BackedUpPage(std::optional<std::filesystem::path> where = std::nullopt)
        : ShellPage(stateWithOtherStoredMode())
    {
        folder = where ? *where : std::filesystem::path(dir.path().toStdString()) / "backups";
        device::AutomaticBackups::Options options;
        options.folder = folder;
        options.clock = [] { return system_clock::time_point(kNow); };
        options.unit = [] { return QStringLiteral("simulator"); };
        auto made = std::make_unique<device::AutomaticBackups>(
            stack.service(), &stack.engine(), std::move(options));
        backups = made.get();
        stack.service().setBackups(std::move(made));
    }

    [[nodiscard]] std::vector<model::BackupEntry> files() const
    {
        const model::BackupStore store(folder, [] { return system_clock::time_point(kNow); });
        auto listed = store.list();
        return listed ? listed.value() : std::vector<model::BackupEntry> {};
    }

    [[nodiscard]] int calls(Call call) const
    {
        return int(std::count_if(platform.calls.begin(), platform.calls.end(),
            [call](const uitest::FakePlatform::Record &r) { return r.call == call; }));
    }

    [[nodiscard]] ui::ChannelPanel *shownChannel() const
    {
        return page->panelArea()->current()->findChild<ui::ChannelPanel *>();
    }

    QTemporaryDir dir;
    std::filesystem::path folder;
    device::AutomaticBackups *backups = nullptr;
};

// Both families of a mode as the processor stores them, as a synchronisation shows them.
model::PresetTrees treesOf(const sim::ProcessorState &state, int mode)
{
    model::PresetTrees trees { model::createParameterTree(), model::createParameterTree() };
    const auto decode = [&state](int set, model::ParameterTree &tree) {
        for (std::size_t block = 0; block < 11; ++block)
            model::decodeFields(device::SessionBytes::spanOf(state.modes[std::size_t(set)][block]),
                tree.root().at(block));
    };
    decode(device::ModeOperations::singModeNumOf(mode), trees.sing);
    decode(device::ModeOperations::danceModeNumOf(mode), trees.dance);
    device::SessionTrees::shareWithSing(trees.sing, trees.dance);
    return trees;
}

// The fields where the backup differs from the trees, as dump paths (none: the same content).
std::vector<std::string> differencesOf(
    const std::filesystem::path &file, const model::PresetTrees &expected)
{
    auto opened = model::openPresetFile(file);
    if (!opened)
        return { "unreadable: " + opened.error().toStdString() };
    const model::SetComparison comparison = model::compareSets(
        { &opened->sing, &opened->dance, nullptr }, { &expected.sing, &expected.dance, nullptr });
    std::vector<std::string> paths;
    for (const model::FieldDifference &difference : comparison.differences)
        paths.push_back(difference.dumpPath());
    return paths;
}

ui::PresetSection *openSystemPresets(BackedUpPage &f)
{
    Q_EMIT f.page->tabRow()->systemRequested();
    ui::PresetSection *found = nullptr;
    (void)eventually([&] {
        for (auto *panel : f.page->window()->findChildren<ui::SystemPanel *>())
            found = panel->presetSection();
        return found != nullptr;
    });
    return found;
}

// One window action, started as the user starts it (questions answered yes), and how to tell
// it has run or that it was stopped.
struct WindowAction
{
    const char *action;
    // The mode the backup holds: the stored mode a Write replaces, else the running one.
    std::optional<int> storedMode;
    // Makes the processor differ from what the action leaves, where it would not already.
    std::function<void(BackedUpPage &)> prepare;
    std::function<void(BackedUpPage &)> start;
    std::function<bool(BackedUpPage &)> finished;
    // The questions the action asks (answered yes) before its backup: what it replaces.
    int questions = 0;
};

std::vector<WindowAction> windowActions()
{
    const auto editFirstBand = [](BackedUpPage &f) {
        f.page->setSelectedTabIndex(0);
        ui::ChannelPanel *music = f.shownChannel();
        ASSERT_NE(music, nullptr);
        model::EqBand band = *music->eqInfoList().front();
        band.gain += 60;
        music->handleEQChange(0, band);
        ASSERT_TRUE(f.settled());
    };
    return {
        { "write-mode", kStoredMode,
            [](BackedUpPage &f) {
                f.stack.service().setFieldValue("system.sysAuthorityCtrl", 1);
                ASSERT_TRUE(f.settled());
            },
            [](BackedUpPage &f) {
                ui::PresetSection *presets = openSystemPresets(f);
                ASSERT_NE(presets, nullptr);
                presets->setSelectedMode(kStoredMode);
                f.platform.answers.push_back(true);
                QTest::mouseClick(presets->writeButton(), Qt::LeftButton);
            },
            [](BackedUpPage &f) { return f.calls(Call::Message) == 1; }, 1 },
        { "copy-mode", std::nullopt, [](BackedUpPage &) {},
            [](BackedUpPage &f) {
                f.platform.answers.push_back(true);
                Q_EMIT f.page->copyModeRequested();
            },
            [](BackedUpPage &f) {
                return f.calls(Call::YesNo) >= 1 && !f.feedback.loading().isShown();
            },
            1 },
        { "eq-import", std::nullopt, [](BackedUpPage &f) { f.page->setSelectedTabIndex(0); },
            [](BackedUpPage &f) {
                auto &files = dynamic_cast<sessiontest::MemoryFileAccess &>(f.stack.files());
                files.files.insert(QStringLiteral("room.txt"), QByteArray(kRoomFile));
                f.platform.fileNames.emplace_back(QStringLiteral("room.txt"));
                Q_EMIT f.page->shellMenuBar()->importEqRequested();
                ui::RoomEqPreview *preview = nullptr;
                ASSERT_TRUE(eventually([&] {
                    preview = f.page->window()->findChild<ui::RoomEqPreview *>();
                    return preview && preview->isVisible();
                }));
                QTest::mouseClick(preview->applyButton(), Qt::LeftButton);
            },
            [](BackedUpPage &f) { return !f.files().empty() || f.calls(Call::YesNo) > 0; } },
        { "reset", std::nullopt, editFirstBand,
            [](BackedUpPage &f) {
                auto *bar = f.page->panelArea()->current()->findChild<ui::BottomBar *>();
                ASSERT_NE(bar, nullptr);
                f.platform.answers.push_back(true);
                QTest::mouseClick(bar->resetButton(), Qt::LeftButton);
            },
            [](BackedUpPage &f) { return !f.files().empty() || f.calls(Call::YesNo) > 1; }, 1 },
        { "firmware", std::nullopt, [](BackedUpPage &) {},
            [](BackedUpPage &f) { Q_EMIT f.page->shellMenuBar()->firmwareUpdateRequested(); },
            [](BackedUpPage &f) {
                return f.page->window()->findChild<QObject *>(
                           QStringLiteral("firmware-update-dialog"))
                    != nullptr;
            } },
    };
}

// Each action replaces what the processor holds only after a backup of it: the file is named
// after the clock, the unit and the action and holds exactly what the processor held before
// (the stored mode a Write replaces, else the running one).
TEST(WindowBackups, EachActionIsBackedUpFirstWithWhatTheProcessorHeld)
{
    for (const WindowAction &action : windowActions()) {
        SCOPED_TRACE(action.action);
        BackedUpPage f;
        ASSERT_TRUE(f.showConnected());
        action.prepare(f);
        if (testing::Test::HasFatalFailure())
            return;
        const sim::ProcessorState before = f.processor->state();
        action.start(f);
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(eventually([&] { return action.finished(f); }));
        ASSERT_TRUE(eventually([&] { return !f.files().empty(); }));
        ASSERT_TRUE(f.settled());

        const std::vector<model::BackupEntry> files = f.files();
        ASSERT_EQ(files.size(), 1u);
        EXPECT_EQ(files.front().path.filename().string(),
            std::string("20270105-001129-simulator-") + action.action + ".sp");
        const int mode = action.storedMode.value_or(f.stack.service().modes().runningMode());
        EXPECT_EQ(
            differencesOf(files.front().path, treesOf(before, mode)), std::vector<std::string> {});
        // What the action changed is not in the backup: it was made first.
        if (f.processor->state().modes != before.modes) {
            EXPECT_NE(differencesOf(files.front().path, treesOf(f.processor->state(), mode)),
                std::vector<std::string> {});
        }
        EXPECT_EQ(f.calls(Call::YesNo), action.questions);
    }
}

// A backup that cannot be written asks whether to go on without one, naming why; No leaves the
// processor as it was and sends nothing.
TEST(WindowBackups, NoBackupAsksAndNoSendsNothing)
{
    for (const WindowAction &action : windowActions()) {
        SCOPED_TRACE(action.action);
        QTemporaryDir blocked;
        // A file where the folder would be created.
        const std::filesystem::path file
            = std::filesystem::path(blocked.path().toStdString()) / "f";
        std::ofstream(file) << "x";
        BackedUpPage f(file / "backups");
        ASSERT_TRUE(f.showConnected());
        action.prepare(f);
        if (testing::Test::HasFatalFailure())
            return;
        const sim::ProcessorState before = f.processor->state();
        const int questionsBefore = action.questions;
        action.start(f);
        if (testing::Test::HasFatalFailure())
            return;
        ASSERT_TRUE(eventually([&] { return f.calls(Call::YesNo) == questionsBefore + 1; }));
        EXPECT_TRUE(f.platform.calls.back().text.startsWith(QStringLiteral("无法创建备份：")))
            << f.platform.calls.back().text.toStdString();
        ASSERT_TRUE(f.settled());
        for (int turn = 0; turn < 20; ++turn)
            QApplication::processEvents();
        EXPECT_EQ(f.processor->state().modes, before.modes);
        EXPECT_EQ(f.page->window()->findChild<QObject *>(QStringLiteral("firmware-update-dialog")),
            nullptr);
        EXPECT_FALSE(std::filesystem::exists(file / "backups"));
    }
}

// The session's trees stand for the processor after a synchronisation; once a field write or a
// block's read-back has failed, the backup reads the processor again.
TEST(WindowBackups, ReusesTheTreesOnlyWhileTheyAreKnownToMatch)
{
    struct Case
    {
        const char *name;
        std::function<void(BackedUpPage &)> failure;
        int stored; // what the backup holds in a field the trees changed without a write
    };
    const Case cases[] = {
        { "after a synchronisation", [](BackedUpPage &) {}, 1 },
        { "after a failed field write",
            [](BackedUpPage &f) {
                Q_EMIT f.stack.engine().fieldWriteFailed(
                    QStringLiteral("music.mscVol"), QStringLiteral("timeout"));
            },
            0 },
        { "after a failed read-back",
            [](BackedUpPage &f) { Q_EMIT f.stack.service().modes().writeCheckFailed(); }, 0 },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        BackedUpPage f;
        ASSERT_TRUE(f.showConnected());
        // The trees now say what the processor does not hold.
        f.stack.service().trees().storeValue("system.sysAuthorityCtrl", 1);
        c.failure(f);
        EXPECT_EQ(f.backups->treesMatchProcessor(), c.stored == 1);
        const auto saved = QCoro::waitFor(f.backups->backUp(QStringLiteral("backup")));
        ASSERT_TRUE(saved) << saved.error().toStdString();
        auto opened = model::openPresetFile(saved->toStdString());
        ASSERT_TRUE(opened);
        const auto *field
            = model::asValueField(opened->sing.field("system.sysAuthorityCtrl").get());
        ASSERT_NE(field, nullptr);
        EXPECT_EQ(int(field->value), c.stored);
        // What the screens show stays.
        EXPECT_EQ(f.stack.service().fieldValue("system.sysAuthorityCtrl"), 1);
    }
}

model::BackupEntry entry(int minute, const char *unit, const char *action)
{
    model::BackupName name { sys_days { year { 2027 } / 1 / 4 } + hours { 21 } + minutes { minute },
        unit, action, 1 };
    return { name, std::filesystem::path("/backups") / model::backupFileName(name) };
}

// Newest first, as the folder lists them: three units, two of them the connected one's.
ui::BackupsDialog::Listing listing()
{
    ui::BackupsDialog::Listing listing;
    listing.backups
        = { entry(50, "simulator", "write-mode"), entry(40, "192.168.1.20_5000", "reset"),
              entry(30, "simulator", "eq-import"), entry(20, "usb", "firmware"),
              entry(10, "simulator", "copy-mode"), entry(5, "192.168.1.20_5000", "preset-load") };
    listing.unit = "simulator";
    listing.folder = QStringLiteral("/backups");
    return listing;
}

QString pathOf(const model::BackupEntry &backup)
{
    return QString::fromStdString(backup.path.string());
}

// The connected processor's backups come first, newest first, then the others'; the date is
// local time; Compare and Restore hand the chosen backup on, Open folder the folder.
TEST(BackupsDialog, ListsTheConnectedUnitsBackupsFirstAndHandsTheChoiceOn)
{
    const ui::BackupsDialog::Listing given = listing();
    QStringList opened;
    ui::BackupsDialog dialog(given, [&opened](const QString &folder) { opened.push_back(folder); });
    dialog.resize(700, 400);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    const auto &b = given.backups;
    EXPECT_EQ(dialog.shownPaths(),
        QStringList({ pathOf(b[0]), pathOf(b[2]), pathOf(b[4]), pathOf(b[1]), pathOf(b[3]),
            pathOf(b[5]) }));
    QTreeWidgetItem *first = dialog.list()->topLevelItem(0)->child(0);
    EXPECT_EQ(first->text(0),
        QDateTime::fromSecsSinceEpoch(b[0].name.time.time_since_epoch().count())
            .toLocalTime()
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    EXPECT_EQ(first->text(1), ui::text::text(u"backup.act.writeMode"));
    EXPECT_EQ(first->text(2), QStringLiteral("simulator"));

    EXPECT_FALSE(dialog.compareButton()->isEnabled());
    EXPECT_FALSE(dialog.restoreButton()->isEnabled());
    QSignalSpy compare(&dialog, &ui::BackupsDialog::compareRequested);
    QSignalSpy restore(&dialog, &ui::BackupsDialog::restoreRequested);
    dialog.selectPath(pathOf(b[3]));
    ASSERT_TRUE(dialog.compareButton()->isEnabled());
    QTest::mouseClick(dialog.compareButton(), Qt::LeftButton);
    QTest::mouseClick(dialog.restoreButton(), Qt::LeftButton);
    ASSERT_EQ(compare.size(), 1);
    EXPECT_EQ(compare.front().front().toString(), pathOf(b[3]));
    ASSERT_EQ(restore.size(), 1);
    EXPECT_EQ(restore.front().front().toString(), pathOf(b[3]));
    QTest::mouseClick(dialog.openFolderButton(), Qt::LeftButton);
    EXPECT_EQ(opened, QStringList { QStringLiteral("/backups") });

    // Without a connected processor there is nothing to compare with or restore to.
    ui::BackupsDialog::Listing alone = given;
    alone.unit.clear();
    ui::BackupsDialog unlinked(alone, {});
    unlinked.selectPath(pathOf(b[0]));
    EXPECT_EQ(unlinked.shownPaths().size(), 6);
    EXPECT_FALSE(unlinked.compareButton()->isEnabled());
    EXPECT_FALSE(unlinked.restoreButton()->isEnabled());
}

// File → Backups… lists the backups the page made, under this processor.
TEST(BackupsDialog, OpensFromTheFileMenuWithThePagesBackups)
{
    BackedUpPage f;
    ASSERT_TRUE(f.showConnected());
    const auto saved = QCoro::waitFor(f.backups->backUp(QStringLiteral("backup")));
    ASSERT_TRUE(saved);
    Q_EMIT f.page->shellMenuBar()->backupsRequested();
    ui::BackupsDialog *dialog = nullptr;
    ASSERT_TRUE(eventually([&] {
        dialog = f.page->window()->findChild<ui::BackupsDialog *>();
        return dialog && dialog->isVisible();
    }));
    EXPECT_EQ(dialog->shownPaths(), QStringList { *saved });
    EXPECT_EQ(dialog->list()->topLevelItem(0)->text(0),
        ui::text::text(u"backup.thisUnit", { { QStringLiteral("count"), QStringLiteral("1") } }));
    auto *frame = qobject_cast<ui::ShellDialog *>(dialog->window());
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->accessibleName(), ui::text::text(u"backup.title"));
    frame->reject();
}

// Restore from the dialog: the compare of the processor and the backup comes first, and its
// Apply brings the processor back to what the backup holds, backed up itself before.
TEST(BackupsDialog, RestoreGoesThroughTheCompareAndReturnsTheProcessorToTheBackup)
{
    BackedUpPage f;
    ASSERT_TRUE(f.showConnected());
    const int mode = f.stack.service().modes().runningMode();
    const auto saved = QCoro::waitFor(f.backups->backUp(QStringLiteral("backup")));
    ASSERT_TRUE(saved);
    const int before = f.stack.service().fieldValue("music.maxVol");
    f.stack.service().setFieldValue("music.maxVol", before > 40 ? before - 20 : before + 20);
    f.stack.service().writeField("music.maxVol");
    ASSERT_TRUE(eventually([&] {
        return !differencesOf(saved->toStdString(), treesOf(f.processor->state(), mode)).empty();
    }));

    Q_EMIT f.page->shellMenuBar()->backupsRequested();
    ui::BackupsDialog *dialog = nullptr;
    ASSERT_TRUE(eventually([&] {
        dialog = f.page->window()->findChild<ui::BackupsDialog *>();
        return dialog && dialog->isVisible();
    }));
    dialog->selectPath(*saved);
    ASSERT_TRUE(dialog->restoreButton()->isEnabled());
    dialog->restoreButton()->click();
    ui::CompareDialog *compare = nullptr;
    ASSERT_TRUE(eventually([&] {
        compare = f.page->window()->findChild<ui::CompareDialog *>();
        return compare && compare->isVisible() && compare->applyButton()->isEnabled();
    })) << (compare ? compare->status()->text().toStdString() : "no compare");
    // Only the field the processor changed since the backup is offered (in both families,
    // which share it).
    EXPECT_EQ(compare->tableModel()->checkedDifferences().size(), 2U);
    compare->applyButton()->click();
    // The outcome is the read-back's, shown in the dialog.
    ASSERT_TRUE(eventually([&] {
        return compare->status()->text()
            == ui::text::text(
                u"cmp.verified", { { QStringLiteral("count"), QStringLiteral("2") } });
    })) << compare->status()->text().toStdString();
    ASSERT_TRUE(eventually([&] {
        return differencesOf(saved->toStdString(), treesOf(f.processor->state(), mode)).empty();
    })) << "the processor does not hold the backup again";
    const std::vector<model::BackupEntry> files = f.files();
    ASSERT_EQ(files.size(), 2U);
    const auto restore = std::find_if(files.begin(), files.end(),
        [](const model::BackupEntry &entry) { return entry.name.action == "restore"; });
    ASSERT_NE(restore, files.end());
    // The restore's own backup holds the state it replaced: the changed value.
    EXPECT_EQ(differencesOf(restore->path, treesOf(f.processor->state(), mode)).size(), 2U);
    // The preview's coroutine ends from the event queue once the dialog has gone.
    const QPointer<ui::CompareDialog> guard(compare);
    compare->close();
    ASSERT_TRUE(eventually([&] { return !guard; }));
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
    qobject_cast<ui::ShellDialog *>(dialog->window())->reject();
}

// Pictures in both languages at the design size and at the smallest window, for a look by eye:
// nothing of the buttons or the columns is cut off.
TEST(BackupsDialog, Pictures)
{
    ui::text::TextService texts;
    for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
        QWidget window;
        window.resize(size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QPointer<ui::ShellDialog> dialog = ui::BackupsDialog::open(&window, listing(), {});
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto *content = qobject_cast<ui::BackupsDialog *>(dialog->content());
        ASSERT_NE(content, nullptr);
        content->selectPath(content->shownPaths().front());
        for (const auto &[language, suffix] : { std::pair { ui::text::Language::En, "en" },
                 std::pair { ui::text::Language::Zh, "zh" } }) {
            texts.setLanguage(language);
            for (int turn = 0; turn < 10; ++turn)
                QApplication::processEvents();
            const std::string name
                = "backups-dialog-" + std::to_string(size.width()) + '-' + suffix + ".png";
            SCOPED_TRACE(name);
            EXPECT_TRUE(dialog->grab().toImage().save(uitest::picturePath(name.c_str())));
            for (QPushButton *button : { content->compareButton(), content->restoreButton(),
                     content->openFolderButton() }) {
                const QRect shown(button->mapTo(dialog.data(), QPoint(0, 0)), button->size());
                EXPECT_TRUE(dialog->rect().contains(shown)) << button->text().toStdString();
                EXPECT_GE(button->width(), button->sizeHint().width())
                    << button->text().toStdString();
            }
        }
        texts.setLanguage(ui::text::Language::Zh);
        dialog->reject();
        ASSERT_TRUE(eventually([&] { return dialog.isNull(); }));
    }
}

} // namespace
