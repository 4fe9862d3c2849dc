// The Processors view: the fleet's table, choosing several processors and one job, the batch's
// progress and results in the rows, the results as CSV, "Open in editor" moving the window's
// link to the one processor, the jobs-at-once setting remembered, and pictures.

#include "sim/udpsimserver.h"
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "ui/base/rememberedsettings.h"
#include "ui/dialogs/directoryfleet.h"
#include "ui/dialogs/fleettablemodel.h"
#include "ui/dialogs/processorsview.h"
#include "ui/dialogs/shelldialog.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/shellmenubar.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using shelltest::eventually;
using Call = uitest::FakePlatform::Call;
using Row = ui::FleetUnitRow;
using Kind = ui::FleetJobChoice::Kind;

// A fleet whose rows the test sets and whose batch the test drives: what the view asked for is
// recorded.
class FakeFleet : public ui::FleetSource
{
public:
    struct Start
    {
        ui::FleetJobChoice job;
        QStringList keys;
        int atOnce = 0;
    };

    QList<Row> rows;
    std::vector<Start> starts;
    int cancels = 0;
    int watchers = 0;
    bool running = false;
    QString editorKey;

    QList<Row> units() const override { return rows; }
    void setWatched(bool watched) override { watchers += watched ? 1 : -1; }
    QString startBatch(ui::FleetJobChoice job, QStringList keys, int atOnce) override
    {
        if (running)
            return QStringLiteral("busy");
        starts.push_back({ std::move(job), keys, atOnce });
        running = true;
        for (Row &row : rows) {
            if (keys.contains(row.key))
                row.job = Row::JobState::Waiting;
        }
        Q_EMIT unitsChanged();
        return {};
    }
    void cancelBatch() override { ++cancels; }
    void setEditorKey(const QString &key) override { editorKey = key; }
    bool batchRunning() const override { return running; }

    void set(const QString &key, Row::JobState state, QString detail = {}, int percent = 0,
        QString stage = {})
    {
        for (Row &row : rows) {
            if (row.key == key) {
                row.job = state;
                row.detail = std::move(detail);
                row.percent = percent;
                row.stage = std::move(stage);
            }
        }
        Q_EMIT unitsChanged();
    }
    void finish()
    {
        running = false;
        Q_EMIT unitsChanged();
        Q_EMIT batchFinished();
    }
};

Row netUnit(int i)
{
    Row row;
    row.key = QStringLiteral("10.0.0.%1:5000").arg(i + 10);
    row.transport = Row::Transport::Net;
    row.name = QStringLiteral("Room %1").arg(i + 1);
    row.build = QStringLiteral("V1.2.%1").arg(i % 3);
    row.mode = i % 22;
    row.family = i % 22 < 11 ? QStringLiteral("sing") : QStringLiteral("dance");
    row.locked = i % 4 == 0;
    row.reachable = i % 7 != 6;
    row.failures = i % 5 == 4 ? 2 : 0;
    return row;
}

QList<Row> fleetOf(int count)
{
    QList<Row> rows;
    Row usb;
    usb.key = QStringLiteral("MZ350-0042");
    usb.transport = Row::Transport::Usb;
    usb.build = QStringLiteral("V1.3.0");
    usb.mode = 0;
    usb.family = QStringLiteral("sing");
    usb.locked = false;
    usb.reachable = true;
    rows << usb;
    for (int i = 0; i + 1 < count; ++i)
        rows << netUnit(i);
    return rows;
}

void settle()
{
    for (int turn = 0; turn < 10; ++turn)
        QApplication::processEvents();
}

struct ViewFixture
{
    ViewFixture()
    {
        texts.setLanguage(ui::text::Language::En);
        fleet.rows = fleetOf(6);
    }

    ui::ProcessorsView &make(int atOnce = ui::ProcessorsView::kDefaultAtOnce)
    {
        view = std::make_unique<ui::ProcessorsView>(fleet, platform, files, atOnce);
        view->resize(900, 500);
        view->show();
        return *view;
    }

    QString cell(int row, int column) const
    {
        return view->tableModel()->index(row, column).data().toString();
    }

    ui::text::TextService texts;
    FakeFleet fleet;
    uitest::FakePlatform platform;
    sessiontest::MemoryFileAccess files;
    std::unique_ptr<ui::ProcessorsView> view;
};

} // namespace

// Every column shows what the fleet reports, in the language in force; the source is watched
// only while a view is open.
TEST(ProcessorsView, TheTableShowsEachProcessorOnce)
{
    ViewFixture f;
    f.fleet.rows[1].name.clear();
    ui::ProcessorsView &view = f.make();
    EXPECT_EQ(f.fleet.watchers, 1);
    ASSERT_EQ(view.tableModel()->rowCount(), 6);
    using M = ui::FleetTableModel;
    const struct
    {
        int row;
        int column;
        const char *english;
        const char *chinese;
    } cells[] = {
        { 0, M::KeyColumn, "USB MZ350-0042", "USB MZ350-0042" },
        { 1, M::KeyColumn, "10.0.0.10:5000", "10.0.0.10:5000" },
        { 1, M::NameColumn, "", "" },
        { 2, M::NameColumn, "Room 2", "Room 2" },
        { 2, M::BuildColumn, "V1.2.1", "V1.2.1" },
        { 2, M::ModeColumn, "PRO", "PRO" },
        { 1, M::FamilyColumn, "Sing", "唱歌" },
        { 1, M::LockColumn, "Locked", "已锁定" },
        { 2, M::LockColumn, "Open", "未锁定" },
        { 1, M::LinkColumn, "Answers", "有应答" },
        { 5, M::LinkColumn, "Answers, 2 failed", "有应答，2 次失败" },
    };
    for (const auto &expected : cells)
        EXPECT_EQ(f.cell(expected.row, expected.column), QString::fromUtf8(expected.english))
            << expected.row << ',' << expected.column;
    f.fleet.rows[3].reachable = false;
    Q_EMIT f.fleet.unitsChanged();
    EXPECT_EQ(f.cell(3, M::LinkColumn), QStringLiteral("No answer"));
    f.texts.setLanguage(ui::text::Language::Zh);
    settle();
    for (const auto &expected : cells)
        EXPECT_EQ(f.cell(expected.row, expected.column), QString::fromUtf8(expected.chinese))
            << expected.row << ',' << expected.column;
    EXPECT_EQ(view.tableModel()->headerData(M::BuildColumn, Qt::Horizontal, Qt::DisplayRole),
        QStringLiteral("固件"));
    f.view.reset();
    EXPECT_EQ(f.fleet.watchers, 0);
}

// A processor found while some are chosen resets the rows; the same processors stay chosen.
TEST(ProcessorsView, TheChoiceFollowsTheProcessorsWhenOneIsFound)
{
    ViewFixture f;
    ui::ProcessorsView &view = f.make();
    const QStringList chosen { f.fleet.rows[2].key, f.fleet.rows[4].key };
    view.selectKeys(chosen);
    ASSERT_EQ(view.selectedKeys(), chosen);
    Row found = netUnit(30);
    found.key = QStringLiteral("10.0.0.1:5000");
    f.fleet.rows.insert(1, found);
    Q_EMIT f.fleet.unitsChanged();
    EXPECT_EQ(view.tableModel()->rowCount(), 7);
    EXPECT_EQ(view.selectedKeys(), chosen);
    EXPECT_EQ(view.tableModel()->rowOf(chosen.front()), 3);
}

// Run asks for the job's file (with its filter), then hands the job, the chosen processors in
// table order and the jobs-at-once value to the fleet; a cancelled file dialog starts nothing;
// while the batch runs Run and the job's settings are disabled and Cancel asks the fleet.
TEST(ProcessorsView, RunHandsTheJobToTheFleet)
{
    ViewFixture f;
    ui::ProcessorsView &view = f.make(3);
    EXPECT_FALSE(view.runButton()->isEnabled());
    view.selectKeys({ f.fleet.rows[4].key, f.fleet.rows[1].key, f.fleet.rows[2].key });
    EXPECT_TRUE(view.runButton()->isEnabled());

    const struct
    {
        Kind kind;
        const char *filter;
    } filed[] = {
        { Kind::LoadPreset, "Sound palette(*.sp)" },
        { Kind::ApplyJson, "JSON(*.json)" },
        { Kind::FirmwareUpdate, "Firmware File(*.enf)" },
    };
    for (const auto &job : filed) {
        view.chooseJob(job.kind);
        f.platform.calls.clear();
        bool started = true;
        QCoro::connect(view.runChosen(), &view, [&](bool s) { started = s; });
        ASSERT_TRUE(eventually([&] { return !started; }));
        ASSERT_EQ(f.platform.calls.size(), 1U);
        EXPECT_EQ(f.platform.calls.front().call, Call::OpenFile);
        EXPECT_EQ(f.platform.calls.front().filter, QString::fromUtf8(job.filter));
    }
    EXPECT_TRUE(f.fleet.starts.empty());

    view.chooseJob(Kind::RunMode);
    EXPECT_TRUE(view.modeBox()->isVisibleTo(&view));
    view.modeBox()->setValue(13);
    view.runButton()->click();
    ASSERT_TRUE(eventually([&] { return !f.fleet.starts.empty(); }));
    ASSERT_EQ(f.fleet.starts.size(), 1U);
    const FakeFleet::Start &start = f.fleet.starts.front();
    EXPECT_EQ(start.job.kind, Kind::RunMode);
    EXPECT_EQ(start.job.mode, 13);
    EXPECT_EQ(
        start.keys, QStringList({ f.fleet.rows[1].key, f.fleet.rows[2].key, f.fleet.rows[4].key }));
    EXPECT_EQ(start.atOnce, 3);
    EXPECT_FALSE(view.runButton()->isEnabled());
    EXPECT_FALSE(view.jobBox()->isEnabled());
    EXPECT_FALSE(view.atOnceBox()->isEnabled());
    EXPECT_FALSE(view.saveButton()->isEnabled());
    ASSERT_TRUE(view.cancelButton()->isEnabled());
    view.cancelButton()->click();
    EXPECT_EQ(f.fleet.cancels, 1);

    view.chooseJob(Kind::LoadPreset);
    f.fleet.finish();
    f.platform.fileNames.push_back(QStringLiteral("/presets/room.sp"));
    view.runButton()->click();
    ASSERT_TRUE(eventually([&] { return f.fleet.starts.size() == 2; }));
    EXPECT_EQ(f.fleet.starts.back().job.kind, Kind::LoadPreset);
    EXPECT_EQ(f.fleet.starts.back().job.path, QStringLiteral("/presets/room.sp"));
}

// Each chosen processor's row follows its job: waiting, the stage and percentage while it runs,
// then the read-back or the reason; the status line counts them; the CSV holds exactly the
// processors the batch ended on, in the tool's columns, quoted where a field needs it.
TEST(ProcessorsView, ResultsShowInTheRowsAndSaveAsCsv)
{
    ViewFixture f;
    ui::ProcessorsView &view = f.make();
    const QString a = f.fleet.rows[1].key;
    const QString b = f.fleet.rows[2].key;
    const QString c = f.fleet.rows[3].key;
    view.selectKeys({ a, b, c });
    view.chooseJob(Kind::Backup);
    view.runButton()->click();
    ASSERT_TRUE(eventually([&] { return f.fleet.running; }));
    using M = ui::FleetTableModel;
    EXPECT_EQ(f.cell(1, M::JobColumn), QStringLiteral("Waiting"));
    EXPECT_EQ(f.cell(4, M::JobColumn), QString());
    f.fleet.set(a, Row::JobState::Running, {}, 40, QStringLiteral("Reading"));
    EXPECT_EQ(f.cell(1, M::JobColumn), QStringLiteral("Reading 40 %"));
    f.fleet.set(a, Row::JobState::Succeeded, QStringLiteral("22 modes read back, equal"));
    f.fleet.rows[1].backupPath = QStringLiteral("/backups/a.json");
    f.fleet.set(b, Row::JobState::Failed, QStringLiteral("no answer from \"B\", twice"));
    EXPECT_EQ(view.status()->text(), QStringLiteral("Running: 1 done, 1 failed of 3"));
    f.fleet.set(c, Row::JobState::Cancelled, QStringLiteral("cancelled: not started"));
    f.fleet.finish();
    EXPECT_EQ(f.cell(1, M::JobColumn), QStringLiteral("Done: 22 modes read back, equal"));
    EXPECT_EQ(f.cell(2, M::JobColumn), QStringLiteral("Failed: no answer from \"B\", twice"));
    EXPECT_EQ(f.cell(3, M::JobColumn), QStringLiteral("Not run (cancelled)"));
    EXPECT_EQ(view.status()->text(), QStringLiteral("Finished: 1 done, 1 failed of 3"));

    ASSERT_TRUE(view.saveButton()->isEnabled());
    f.platform.fileNames.push_back(QStringLiteral("/results/tuesday"));
    view.saveButton()->click();
    ASSERT_TRUE(
        eventually([&] { return f.files.files.contains(QStringLiteral("/results/tuesday.csv")); }));
    const QString csv
        = QString::fromUtf8(f.files.files.value(QStringLiteral("/results/tuesday.csv")));
    EXPECT_EQ(csv,
        QStringLiteral("unit,ok,backup,verified,error\r\n"
                       "10.0.0.10:5000,yes,/backups/a.json,\"22 modes read back, equal\",\r\n"
                       "10.0.0.11:5000,no,,,\"no answer from \"\"B\"\", twice\"\r\n"
                       "10.0.0.12:5000,no,,,cancelled: not started\r\n"));
    EXPECT_EQ(view.status()->text(), QStringLiteral("Results saved to /results/tuesday.csv"));

    f.files.failingSaves << QStringLiteral("/results/locked.csv");
    f.platform.fileNames.push_back(QStringLiteral("/results/locked.csv"));
    view.saveButton()->click();
    ASSERT_TRUE(eventually(
        [&] { return view.status()->text().startsWith(QStringLiteral("The results")); }));
    EXPECT_EQ(
        view.status()->text(), QStringLiteral("The results could not be saved: Permission denied"));
}

namespace {

// The page over the simulator on USB, a second simulated processor on the network (loopback)
// and a fleet that lists both.
struct FleetPage : shelltest::ShellPage
{
    FleetPage()
        : netProcessor(
            std::make_shared<sim::SimProcessor>(sim::defaultProcessorState(), sim::modelFieldMap()))
        , server(netProcessor)
        , remembered(dir.filePath(QStringLiteral("settings.ini")))
    {
        texts.setLanguage(ui::text::Language::En);
        listening = !server.listen(QHostAddress::LocalHost, 0).has_value();
        fleet.rows = fleetOf(3);
        fleet.rows[1].key = QStringLiteral("127.0.0.1:%1").arg(server.port());
        page->setFleet(&fleet, &remembered);
    }

    ui::ProcessorsView *openView()
    {
        page->leftBar()->processorsButton()->click();
        auto *dialog = page->findChild<ui::ShellDialog *>(QStringLiteral("processors-dialog"));
        return dialog ? dialog->findChild<ui::ProcessorsView *>() : nullptr;
    }

    std::shared_ptr<sim::SimProcessor> netProcessor;
    sim::UdpSimServer server;
    bool listening = false;
    QTemporaryDir dir;
    ui::RememberedSettings remembered;
    FakeFleet fleet;
};

} // namespace

// "Open in editor" on a network processor moves the window's link to that address and reads
// it; on the USB one, back to USB. The view goes, the fleet's list stays whole.
TEST(ProcessorsView, OpenInEditorLinksTheWindowToThatProcessor)
{
    FleetPage f;
    ASSERT_TRUE(f.listening);
    ASSERT_TRUE(f.showConnected());
    ASSERT_TRUE(f.page->leftBar()->processorsButton()->isEnabled());
    ui::ProcessorsView *view = f.openView();
    ASSERT_NE(view, nullptr);
    EXPECT_FALSE(view->openButton()->isEnabled());
    view->selectKeys({ f.fleet.rows[1].key, f.fleet.rows[2].key });
    EXPECT_FALSE(view->openButton()->isEnabled());
    view->selectKeys({ f.fleet.rows[1].key });
    const int before = f.stack.synchronisations();
    view->openButton()->click();
    ASSERT_TRUE(eventually(
        [&] {
            return f.stack.synchronisations() > before && f.stack.connection().connected()
                && f.stack.connection().selectedType() == QLatin1String("net");
        },
        15000));
    const std::optional<device::NetEndpoint> &endpoint = f.stack.connection().netEndpoint();
    ASSERT_TRUE(endpoint.has_value());
    EXPECT_EQ(endpoint->port, f.server.port());
    EXPECT_EQ(f.page->findChild<ui::ShellDialog *>(QStringLiteral("processors-dialog")), nullptr);
    EXPECT_EQ(f.fleet.rows.size(), 3);

    // Through the Device menu this time.
    QAction *entry = nullptr;
    for (QAction *title : f.page->shellMenuBar()->actions()) {
        if (!title->menu())
            continue;
        for (QAction *action : title->menu()->actions()) {
            if (action->text() == QStringLiteral("Processors…"))
                entry = action;
        }
    }
    ASSERT_NE(entry, nullptr);
    entry->trigger();
    view = f.page->findChild<ui::ProcessorsView *>();
    ASSERT_NE(view, nullptr);
    ASSERT_EQ(view->tableModel()->rowCount(), 3);
    view->selectKeys({ f.fleet.rows[0].key });
    const int again = f.stack.synchronisations();
    view->openButton()->click();
    ASSERT_TRUE(eventually(
        [&] {
            return f.stack.synchronisations() > again && f.stack.connection().connected()
                && f.stack.connection().selectedType() == QLatin1String("hid");
        },
        15000));
}

// The jobs-at-once setting starts at 4, and what the user sets is there again next time (and
// in the settings file, for the next run).
TEST(ProcessorsView, JobsAtOnceIsRemembered)
{
    FleetPage f;
    f.page->show();
    ui::ProcessorsView *view = f.openView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->atOnceBox()->value(), 4);
    view->atOnceBox()->setValue(7);
    qobject_cast<ui::ShellDialog *>(view->window())->reject();
    ASSERT_TRUE(eventually([&] { return f.page->findChild<ui::ProcessorsView *>() == nullptr; }));
    view = f.openView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->atOnceBox()->value(), 7);
    f.remembered.sync();
    EXPECT_EQ(
        ui::RememberedSettings(f.dir.filePath(QStringLiteral("settings.ini"))).fleetAtOnce(4), 7);
}

namespace {

// Twenty simulated processors on loopback UDP servers and the window's fleet over them, its
// backups into a folder of the test's own.
struct TwentySimulators
{
    static constexpr int kCount = 20;

    explicit TwentySimulators(std::chrono::milliseconds refreshWait = 1h)
    {
        device::FleetSearch search;
        search.usb = false;
        for (int i = 0; i < kCount; ++i) {
            auto processor = std::make_shared<sim::SimProcessor>(
                sim::defaultProcessorState(), sim::modelFieldMap());
            auto server = std::make_unique<sim::UdpSimServer>(processor);
            listening = listening && !server->listen(QHostAddress::LocalHost, 0).has_value();
            search.addresses << QStringLiteral("127.0.0.1:%1").arg(server->port());
            processors.push_back(std::move(processor));
            servers.push_back(std::move(server));
        }
        device::FleetSessionOptions options;
        options.engine = device::EngineTiming { 50ms, 2000ms };
        options.connection = device::ConnectionTiming { 20ms, 300 };
        options.backupFolder = std::filesystem::path(dir.path().toStdString()) / "backups";
        options.clock = [] { return std::chrono::system_clock::now(); };
        fleet = std::make_unique<ui::DirectoryFleet>(std::move(options), search, refreshWait);
        addresses = search.addresses;
    }

    QTemporaryDir dir;
    std::vector<std::shared_ptr<sim::SimProcessor>> processors;
    std::vector<std::unique_ptr<sim::UdpSimServer>> servers;
    bool listening = true;
    QStringList addresses;
    std::unique_ptr<ui::DirectoryFleet> fleet;
};

} // namespace

// The window's fleet over twenty simulators: each listed once by its address, all read; three
// chosen get a backup, each row ends with its own result and backup file, the others show none.
// Then pictures of the view over a window of each size, in both languages, for a look by eye:
// the buttons whole and inside the frame, the table's rows readable.
TEST(ProcessorsView, TwentySimulatorsListedBackedUpAndPictured)
{
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    TwentySimulators f;
    ASSERT_TRUE(f.listening);
    QCoro::waitFor(f.fleet->refreshNow());
    const QList<Row> rows = f.fleet->units();
    ASSERT_EQ(rows.size(), TwentySimulators::kCount);
    for (qsizetype i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(rows.at(i).key.toStdString());
        EXPECT_EQ(rows.at(i).key, f.addresses.at(i));
        EXPECT_TRUE(rows.at(i).reachable) << rows.at(i).error.toStdString();
        EXPECT_EQ(rows.at(i).mode, std::optional<int>(0));
        EXPECT_EQ(rows.at(i).family, QStringLiteral("sing"));
        EXPECT_FALSE(rows.at(i).build.isEmpty());
    }

    uitest::FakePlatform platform;
    sessiontest::MemoryFileAccess files;
    ui::ProcessorsView view(*f.fleet, platform, files);
    view.resize(900, 500);
    view.show();
    const QStringList chosen { f.addresses[1], f.addresses[8], f.addresses[13] };
    view.selectKeys(chosen);
    view.chooseJob(Kind::Backup);
    view.atOnceBox()->setValue(2);
    view.runButton()->click();
    ASSERT_TRUE(eventually([&] { return f.fleet->batchRunning(); }));
    ASSERT_TRUE(eventually([&] { return !f.fleet->batchRunning(); }, 60000));
    int backups = 0;
    for (const Row &row : f.fleet->units()) {
        SCOPED_TRACE(row.key.toStdString());
        if (!chosen.contains(row.key)) {
            EXPECT_EQ(row.job, Row::JobState::None);
            continue;
        }
        EXPECT_EQ(row.job, Row::JobState::Succeeded) << row.detail.toStdString();
        EXPECT_TRUE(QFileInfo::exists(row.backupPath)) << row.backupPath.toStdString();
        backups += QFileInfo::exists(row.backupPath) ? 1 : 0;
    }
    EXPECT_EQ(backups, 3);
    EXPECT_EQ(view.status()->text(), QStringLiteral("Finished: 3 done, 0 failed of 3"));
    view.hide();

    for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
        QWidget window;
        window.resize(size);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QPointer<ui::ShellDialog> dialog
            = ui::ProcessorsView::open(&window, *f.fleet, platform, files, 4);
        ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
        auto *shown = qobject_cast<ui::ProcessorsView *>(dialog->content());
        ASSERT_NE(shown, nullptr);
        shown->selectKeys(chosen);
        for (const auto &[language, suffix] : { std::pair { ui::text::Language::En, "en" },
                 std::pair { ui::text::Language::Zh, "zh" } }) {
            texts.setLanguage(language);
            settle();
            const std::string name
                = "processors-view-" + std::to_string(size.width()) + '-' + suffix + ".png";
            SCOPED_TRACE(name);
            EXPECT_TRUE(dialog->grab().toImage().save(uitest::picturePath(name.c_str())));
            for (QWidget *part : std::initializer_list<QWidget *> { shown->runButton(),
                     shown->cancelButton(), shown->saveButton(), shown->openButton(),
                     shown->jobBox(), shown->atOnceBox() }) {
                const QRect place(part->mapTo(dialog.data(), QPoint(0, 0)), part->size());
                EXPECT_TRUE(dialog->rect().contains(place)) << part->objectName().toStdString();
                EXPECT_GE(part->width(), part->sizeHint().width())
                    << part->objectName().toStdString();
            }
        }
        texts.setLanguage(ui::text::Language::En);
        dialog->reject();
        ASSERT_TRUE(eventually([&] { return dialog.isNull(); }));
    }
}

// The processor the editor is linked to is neither looked at nor worked on by the fleet: its
// row stays with what was last seen, says so, and a batch that chose it runs on the others and
// gives it the reason. A JSON document that is no JSON starts nothing and says why.
TEST(ProcessorsView, TheFleetLeavesTheEditorsProcessorAlone)
{
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);
    TwentySimulators f;
    ASSERT_TRUE(f.listening);
    QCoro::waitFor(f.fleet->refreshNow());
    ASSERT_EQ(f.fleet->units().size(), TwentySimulators::kCount);
    const QString edited = f.addresses[3];
    f.fleet->setEditorKey(edited);
    EXPECT_FALSE(f.fleet->directory().search().addresses.contains(edited));
    QCoro::waitFor(f.fleet->refreshNow());
    const QList<Row> rows = f.fleet->units();
    ASSERT_EQ(rows.size(), TwentySimulators::kCount);
    EXPECT_EQ(rows[3].key, edited);
    EXPECT_TRUE(rows[3].inEditor);
    EXPECT_EQ(ui::FleetTableModel::cellText(rows[3], ui::FleetTableModel::LinkColumn),
        QStringLiteral("In the editor"));
    EXPECT_FALSE(rows[4].inEditor);

    // Linked before any look: listed at once, and left alone as well.
    ui::DirectoryFleet unseen({}, {});
    unseen.setEditorKey(QStringLiteral("usb"));
    ASSERT_EQ(unseen.units().size(), 1);
    EXPECT_TRUE(unseen.units().front().inEditor);
    EXPECT_EQ(unseen.units().front().transport, Row::Transport::Usb);
    EXPECT_EQ(ui::FleetTableModel::cellText(unseen.units().front(), ui::FleetTableModel::KeyColumn),
        QStringLiteral("USB"));
    EXPECT_FALSE(unseen.directory().search().usb);

    EXPECT_EQ(f.fleet->startBatch({ Kind::Backup, {}, 0 }, { edited }, 4),
        QStringLiteral("linked to the editor: disconnect it there first"));
    QTemporaryDir scratch;
    const QString notJson = scratch.filePath(QStringLiteral("room.json"));
    {
        QFile file(notJson);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("{\"music.eq.2.gain\": ");
    }
    EXPECT_EQ(f.fleet->startBatch({ Kind::ApplyJson, notJson, 0 }, { f.addresses[5] }, 4),
        QStringLiteral("room.json: not a JSON document"));
    EXPECT_FALSE(f.fleet->batchRunning());

    EXPECT_EQ(
        f.fleet->startBatch({ Kind::Backup, {}, 0 }, { edited, f.addresses[5] }, 4), QString());
    ASSERT_TRUE(eventually([&] { return !f.fleet->batchRunning(); }, 60000));
    const QList<Row> after = f.fleet->units();
    EXPECT_EQ(after[3].job, Row::JobState::Failed);
    EXPECT_EQ(after[3].backupPath, QString());
    EXPECT_EQ(after[5].job, Row::JobState::Succeeded) << after[5].detail.toStdString();
    EXPECT_TRUE(QFileInfo::exists(after[5].backupPath));
}

// While a view watches, the fleet looks at its processors again by itself: one that goes
// silent is shown so without anyone asking.
TEST(ProcessorsView, WatchedRowsAreLookedAtAgain)
{
    ui::text::TextService texts;
    TwentySimulators f(10ms);
    ASSERT_TRUE(f.listening);
    uitest::FakePlatform platform;
    sessiontest::MemoryFileAccess files;
    auto view = std::make_unique<ui::ProcessorsView>(*f.fleet, platform, files);
    ASSERT_TRUE(eventually(
        [&] {
            const QList<Row> rows = f.fleet->units();
            return rows.size() == TwentySimulators::kCount
                && std::all_of(
                    rows.cbegin(), rows.cend(), [](const Row &r) { return r.reachable; });
        },
        60000));
    f.servers[6].reset();
    ASSERT_TRUE(eventually([&] { return !f.fleet->units().at(6).reachable; }, 60000));
    EXPECT_FALSE(f.fleet->units().at(6).error.isEmpty());
    EXPECT_TRUE(f.fleet->units().at(5).reachable);
    // Nobody watches: the look under way ends before the fleet goes.
    view.reset();
    ASSERT_TRUE(eventually([&] { return !f.fleet->isRefreshing(); }, 60000));
}
