/*
 * Runs the compare dialog against a simulated processor and checks what it lists, writes and
 * leaves alone. Parameter trees are flattened into maps from path to JSON value, so an expected
 * difference is worked out apart from the dialog's own comparison and then set against its checked
 * rows. CompareRig supplies a connected page, a preset in memory that differs from the processor,
 * and a recorder that notes the processor's state at each backup. The tests take a snapshot, act
 * through the widgets, wait for the session to settle and compare again. That order matters
 * because loads and writes finish through the event queue.
 */
#include "model/params/blockcodec.h"
#include "model/params/fieldcopy.h"
#include "model/params/treejson.h"
#include "model/presets/presetfile.h"
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "ui/dialogs/comparedialog.h"
#include "ui/dialogs/comparemodel.h"
#include "ui/dialogs/presetsection.h"
#include "ui/shell/shellmenubar.h"
#include "ui/shell/tabrow.h"
#include "ui/text/text.h"

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeView>

#include <gtest/gtest.h>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using shelltest::eventually;
using shelltest::ShellPage;

// The running mode's two sets on the processor (mode 0: sing set 0, dance set 11).
constexpr std::size_t kSingSet = 0;
// The stored-mode test below pairs mode 2 with sets 2 and 13, so a mode's dance set lies 11 above
// its sing set.
constexpr std::size_t kDanceSet = 11;

// Every leaf of a tree's JSON form by its dump path ("sing.music.eq.3.gain").
void flatten(
    const model::Json &value, const std::string &path, std::map<std::string, model::Json> &out)
{
    // An empty object or array adds no entry, so a map holds scalar leaves alone.
    if (value.is_object()) {
        for (auto it = value.begin(); it != value.end(); ++it)
            flatten(*it, path + '.' + it.key(), out);
    } else if (value.is_array()) {
        // Array positions become path parts, counted from 0: the fourth band of an "eq" array
        // gives "eq.3".
        for (std::size_t i = 0; i < value.size(); ++i)
            flatten(value[i], path + '.' + std::to_string(i), out);
    } else {
        out[path] = value;
    }
}

// The family prefix keeps the two trees apart in one map; without it "music.eq.3.gain" of the
// dance tree would overwrite the sing tree's value.
std::map<std::string, model::Json> leavesOf(
    const model::ParameterTree &sing, const model::ParameterTree &dance)
{
    std::map<std::string, model::Json> out;
    flatten(model::toJson(sing), "sing", out);
    flatten(model::toJson(dance), "dance", out);
    return out;
}

// The paths whose leaves differ, found from the JSON forms alone.
std::set<std::string> differingPaths(
    const std::map<std::string, model::Json> &a, const std::map<std::string, model::Json> &b)
{
    // The walk goes over a, so a path found in b alone is not reported. Both sides here come from
    // the same kind of tree and are expected to have the same paths.
    std::set<std::string> out;
    for (const auto &[path, value] : a) {
        const auto other = b.find(path);
        // A path that b lacks counts as different, and testing for that first keeps the end
        // iterator from being read.
        if (other == b.end() || other->second != value)
            out.insert(path);
    }
    return out;
}

// Rebuilds a tree from the raw bytes the processor holds for one set. A block's position under the
// root is also its index in the set, so the set must have at least as many blocks as the root has
// children.
model::ParameterTree treeOfSet(const sim::ProcessorState &state, std::size_t set)
{
    model::ParameterTree tree = model::createParameterTree();
    for (std::size_t block = 0; block < tree.root().size(); ++block) {
        const QByteArray &bytes = state.modes[set][block];
        model::decodeFields(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                std::size_t(bytes.size())),
            tree.root().at(block));
    }
    return tree;
}

// Remembers what the processor held when each backup was asked for.
class RecordingBackups : public device::BackupBeforeAction
{
public:
    explicit RecordingBackups(const sim::SimProcessor &processor)
        : m_processor(processor)
    { }

    // Action and state are appended together, so entry i of one list belongs to entry i of the
    // other. The state is stored by value and later writes do not alter it. Success is reported
    // with a fixed path, and no file is written.
    QCoro::Task<device::Result<QString>> backUp(QString action, std::optional<int>) override
    {
        actions << action;
        states.push_back(m_processor.state());
        co_return device::Result<QString>::ok(QStringLiteral("/backups/x.sp"));
    }

    QStringList actions;
    std::vector<sim::ProcessorState> states;

private:
    // Not owned: the processor has to outlive the recorder. In CompareRig it comes from the base
    // class, which is constructed before the rig's own members.
    const sim::SimProcessor &m_processor;
};

// Hands the session's backups on to the rig's recorder.
class BorrowedBackups : public device::BackupBeforeAction
{
public:
    explicit BorrowedBackups(device::BackupBeforeAction &recorder)
        : m_recorder(recorder)
    { }

    // The recorder's task is returned as it is, so the caller awaits the recorder's own result.
    QCoro::Task<device::Result<QString>> backUp(
        QString action, std::optional<int> storedMode) override
    {
        return m_recorder.backUp(std::move(action), storedMode);
    }

private:
    device::BackupBeforeAction &m_recorder;
};

// The connected page, and a preset file that differs from the processor in 143 EQ gains of
// both families.
struct CompareRig : ShellPage
{
    static constexpr int kChanged = 143;

    CompareRig()
        : backups(*processor)
    {
        texts.setLanguage(ui::text::Language::En);
        // The service takes ownership of what it is given, so it gets a thin forwarder while the
        // recorder stays a member the tests can read.
        stack.service().setBackups(std::make_unique<BorrowedBackups>(backups));
    }

    bool makeFile()
    {
        // The file starts as a copy of what the processor holds at this moment, so fields not
        // touched below show no difference.
        const sim::ProcessorState state = processor->state();
        fileSing = treeOfSet(state, kSingSet);
        fileDance = treeOfSet(state, kDanceSet);
        int changed = 0;
        // Both trees draw on one budget of kChanged, sing first; the dance tree gets what the sing
        // tree left over.
        for (model::ParameterTree *tree : { &fileSing, &fileDance }) {
            std::map<std::string, model::Json> leaves;
            // The empty prefix leaves a dot in front, as in ".music.eq.3.gain"; substr(1) below
            // turns it into the path that outOfRange and setFromJson are given.
            flatten(model::toJson(*tree), "", leaves);
            for (const auto &[dotted, value] : leaves) {
                const std::string path = dotted.substr(1);
                // Asking for ".eq." as well as the ending keeps out gains that belong to something
                // other than an EQ.
                const bool gain = path.size() > 5 && path.ends_with(".gain")
                    && path.find(".eq.") != std::string::npos;
                if (!gain || changed == kChanged)
                    continue;
                // A gain of 0 becomes 15, or -15 if 15 is refused for that path. Either way the
                // value moves by 15, so a changed field cannot end up equal to the processor's.
                int next = value.get<int>() + 15;
                if (!model::outOfRange(path, next).empty())
                    next = value.get<int>() - 15;
                if (!model::setFromJson(tree->root(), path, next).isOk())
                    return false;
                ++changed;
            }
        }
        const auto bytes = model::writePresetFile(fileSing, fileDance);
        if (!bytes.isOk())
            return false;
        // The cast relies on the rig's stack having been built with the in-memory file access. The
        // QByteArray below copies the bytes, which is needed because the buffer ends with this
        // function.
        auto &files = static_cast<sessiontest::MemoryFileAccess &>(stack.files());
        files.files.insert(QStringLiteral("/presets/venue.sp"),
            QByteArray(reinterpret_cast<const char *>(bytes.value().data()),
                qsizetype(bytes.value().size())));
        // False if the trees had fewer EQ gains than kChanged, so a test stops here and not at a
        // puzzling count later.
        return changed == kChanged;
    }

    // Open through the File menu; the compare it shows first.
    ui::CompareDialog *open()
    {
        // The name is queued before the signal so that it is there when the open request asks for
        // a file.
        platform.fileNames.push_back(QStringLiteral("/presets/venue.sp"));
        Q_EMIT shellMenuBar()->openPresetRequested();
        // Stays null if no dialog turns up in time; the wait's result is dropped and callers check
        // the pointer. findChild returns one match, so an earlier dialog must be gone before this
        // is called again.
        ui::CompareDialog *dialog = nullptr;
        (void)eventually([&] {
            dialog = page->findChild<ui::CompareDialog *>();
            return dialog && dialog->isVisible();
        });
        return dialog;
    }

    ui::ShellMenuBar *shellMenuBar() const { return page->shellMenuBar(); }

    // Reads the simulator at the time of the call, not the session's trees, so it shows what has
    // really reached the processor.
    std::map<std::string, model::Json> processorLeaves() const
    {
        const sim::ProcessorState state = processor->state();
        return leavesOf(treeOfSet(state, kSingSet), treeOfSet(state, kDanceSet));
    }

    RecordingBackups backups;
    model::ParameterTree fileSing = model::createParameterTree();
    model::ParameterTree fileDance = model::createParameterTree();
};

// dumpPath() has to give the same form as leavesOf, family first, for these sets to compare equal.
std::set<std::string> rowPaths(const std::vector<model::FieldDifference> &rows)
{
    std::set<std::string> out;
    for (const model::FieldDifference &row : rows)
        out.insert(row.dumpPath());
    return out;
}

} // namespace

// Opening a preset shows what it will change, exactly the fields that differ, all checked;
// applying some of them writes only those (after the backup); all of them is the usual load.
TEST(CompareDialog, PresetOpenPreviewsExactlyTheDifferencesAndAppliesTheChosenOnes)
{
    CompareRig rig;
    ASSERT_TRUE(rig.showConnected());
    ASSERT_TRUE(rig.makeFile());
    const auto before = rig.processorLeaves();
    const std::set<std::string> expected
        = differingPaths(before, leavesOf(rig.fileSing, rig.fileDance));
    // Confirms through the JSON forms that the edits made 143 differences and no side effects,
    // before the dialog is judged by that number.
    ASSERT_EQ(expected.size(), std::size_t(CompareRig::kChanged));
    // A channel is the first two parts of a path: in "sing.music.eq.3.gain" the second dot is at
    // index 10, which leaves "sing.music".
    std::set<std::string> channels;
    for (const std::string &path : expected)
        channels.insert(path.substr(0, path.find('.', path.find('.') + 1)));

    ui::CompareDialog *dialog = rig.open();
    ASSERT_NE(dialog, nullptr);
    ui::CompareModel *table = dialog->tableModel();
    EXPECT_EQ(rowPaths(table->checkedDifferences()), expected);
    EXPECT_EQ(dialog->heading()->text(),
        QStringLiteral("What will change: 143 fields in %1 channels").arg(channels.size()));
    EXPECT_EQ(table->rowCount(), int(channels.size()));

    // The first channel's box, then one row of the last channel: only those.
    table->setAllChecked(false);
    // Top-level rows are channels and their children are fields. Checking a channel is expected to
    // check its children too, which the count below confirms.
    const QModelIndex first = table->index(0, 0);
    EXPECT_TRUE(table->setData(first, Qt::Checked, Qt::CheckStateRole));
    const QModelIndex last = table->index(table->rowCount() - 1, 0);
    EXPECT_TRUE(table->setData(table->index(0, 0, last), Qt::Checked, Qt::CheckStateRole));
    // Partly checked needs a last channel with at least two fields, one of them still unchecked.
    EXPECT_EQ(table->data(last, Qt::CheckStateRole).toInt(), int(Qt::PartiallyChecked));
    EXPECT_EQ(table->data(first, Qt::CheckStateRole).toInt(), int(Qt::Checked));
    const std::set<std::string> chosen = rowPaths(table->checkedDifferences());
    // The whole first channel plus one field: with 10 rows in the first, 11 are chosen.
    ASSERT_EQ(chosen.size(), std::size_t(table->rowCount(first) + 1));

    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    // The writes run on after the click, so the closing status text is what marks their end.
    ASSERT_TRUE(eventually([&] {
        return dialog->status()->text().contains(QLatin1String("read back"));
    })) << dialog->status()->text().toStdString();
    EXPECT_EQ(dialog->status()->text(),
        QStringLiteral("%1 fields written and read back as chosen").arg(chosen.size()));
    ASSERT_TRUE(rig.settled());
    // The backup came before the first write.
    EXPECT_EQ(rig.backups.actions, QStringList { QStringLiteral("preset-load") });
    // Has to stop the test on failure, since states[0] is read next.
    ASSERT_EQ(rig.backups.states.size(), 1U);
    // The state recorded at the backup still equals the one from before Apply, so no field had
    // been written by then.
    EXPECT_TRUE(differingPaths(leavesOf(treeOfSet(rig.backups.states[0], kSingSet),
                                   treeOfSet(rig.backups.states[0], kDanceSet)),
        before)
                    .empty());
    // Only the chosen fields changed, each to the file's value.
    const auto after = rig.processorLeaves();
    // Equality of the sets catches both a chosen field that was missed and an unchosen one that
    // was written.
    EXPECT_EQ(differingPaths(before, after), chosen);
    const auto wanted = leavesOf(rig.fileSing, rig.fileDance);
    for (const std::string &path : chosen)
        EXPECT_EQ(after.at(path), wanted.at(path)) << path;
    // The screens hold what the processor holds.
    EXPECT_TRUE(differingPaths(
        after, leavesOf(rig.stack.service().singTree(), rig.stack.service().danceTree()))
                    .empty());
    // Closed and waited for, because open() would otherwise find this dialog again.
    dialog->close();
    ASSERT_TRUE(eventually([&] { return !rig.page->findChild<ui::CompareDialog *>(); }));

    // Every row: the preset's own load path takes the whole file.
    ui::CompareDialog *again = rig.open();
    ASSERT_NE(again, nullptr);
    // The fields written in the first round now match the file and drop out of the list.
    EXPECT_EQ(again->tableModel()->differingFields(), CompareRig::kChanged - int(chosen.size()));
    QTest::mouseClick(again->applyButton(), Qt::LeftButton);
    // This path is awaited through a message on the fake platform, where the partial one was
    // followed in the dialog's status text.
    ASSERT_TRUE(eventually([&] {
        for (const auto &call : rig.platform.calls) {
            if (call.call == uitest::FakePlatform::Call::Message)
                return true;
        }
        return false;
    }));
    ASSERT_TRUE(rig.settled());
    // One backup from the partial apply and one from this load.
    EXPECT_EQ(rig.backups.actions.size(), 2);
    EXPECT_TRUE(differingPaths(rig.processorLeaves(), wanted).empty());
}

TEST(CompareDialog, CancellingThePreviewSendsNothing)
{
    CompareRig rig;
    ASSERT_TRUE(rig.showConnected());
    ASSERT_TRUE(rig.makeFile());
    // The raw state is kept so that the bytes of the stored sets are compared as well, not just
    // the two running ones.
    const sim::ProcessorState before = rig.processor->state();
    const auto shownBefore
        = leavesOf(rig.stack.service().singTree(), rig.stack.service().danceTree());
    ui::CompareDialog *dialog = rig.open();
    ASSERT_NE(dialog, nullptr);
    QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
    ASSERT_TRUE(eventually([&] { return !rig.page->findChild<ui::CompareDialog *>(); }));
    ASSERT_TRUE(rig.settled());
    EXPECT_EQ(rig.processor->state().modes, before.modes);
    EXPECT_TRUE(rig.backups.actions.isEmpty());
    EXPECT_TRUE(differingPaths(
        shownBefore, leavesOf(rig.stack.service().singTree(), rig.stack.service().danceTree()))
                    .empty());
}

// Read of another stored mode shows what it will change first: the compare reads the mode
// without changing what plays; Cancel sends nothing; every row is the Read as before.
TEST(CompareDialog, ReadOfAStoredModePreviewsItFirst)
{
    CompareRig rig;
    sim::ProcessorState state = rig.processor->state();
    // Mode 2 (STE): its sing set 2 and dance set 13 hold other EQ gains.
    for (const std::size_t set : { std::size_t(2), std::size_t(13) }) {
        // Decode, change two gains and encode again, so the stored bytes keep the form the
        // processor uses.
        model::ParameterTree tree = treeOfSet(state, set);
        for (const char *path : { "music.eq.2.gain", "lr.eq.5.gain" })
            ASSERT_TRUE(model::setFromJson(tree.root(), path, set == 2 ? 45 : -45).isOk());
        for (std::size_t block = 0; block < tree.root().size(); ++block) {
            const model::Bytes bytes = model::encodeFields(tree.root().at(block));
            state.modes[set][block]
                = QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        }
    }
    // The simulator gets its state before the page connects, so the session starts from it.
    rig.processor->setState(state);
    ASSERT_TRUE(rig.showConnected());
    const auto running = rig.processorLeaves();
    const std::set<std::string> expected
        = differingPaths(running, leavesOf(treeOfSet(state, 2), treeOfSet(state, 13)));
    // Two gains in each of two sets make four. A larger number would mean that mode 2 differed
    // from the running mode elsewhere, and the heading's count below would be wrong too.
    ASSERT_EQ(expected.size(), 4U);

    Q_EMIT rig.page->tabRow()->systemRequested();
    ui::PresetSection *presets = nullptr;
    ASSERT_TRUE(eventually([&] {
        presets = rig.page->window()->findChild<ui::PresetSection *>();
        return presets != nullptr;
    }));
    // Cancel goes first: it leaves the processor as it was, so the second round can expect the
    // same four differences.
    for (const bool readAll : { false, true }) {
        SCOPED_TRACE(readAll ? "every row" : "cancel");
        presets->setSelectedMode(2);
        presets->readMode();
        ui::CompareDialog *dialog = nullptr;
        ASSERT_TRUE(eventually([&] {
            dialog = rig.page->window()->findChild<ui::CompareDialog *>();
            return dialog && dialog->isVisible();
        }));
        EXPECT_EQ(rowPaths(dialog->tableModel()->checkedDifferences()), expected);
        EXPECT_EQ(
            dialog->heading()->text(), QStringLiteral("What will change: 4 fields in 4 channels"));
        // Reading the mode changed nothing that plays.
        EXPECT_EQ(rig.processor->state().currentMode, 0);
        // Checked while the dialog is open, before either button is pressed.
        EXPECT_TRUE(differingPaths(rig.processorLeaves(), running).empty());
        QTest::mouseClick(readAll ? dialog->applyButton() : dialog->closeButton(), Qt::LeftButton);
        ASSERT_TRUE(
            eventually([&] { return !rig.page->window()->findChild<ui::CompareDialog *>(); }));
        ASSERT_TRUE(rig.settled());
        // The other round is checked after the loop, where the wait allows for a Read that is
        // still going on.
        if (!readAll) {
            EXPECT_TRUE(rig.backups.actions.isEmpty());
            EXPECT_TRUE(differingPaths(rig.processorLeaves(), running).empty());
        }
    }
    // Every row: the Read takes mode 2 into the running sets, after the backup.
    ASSERT_TRUE(eventually(
        [&] { return differingPaths(rig.processorLeaves(), running) == expected; }, 20000));
    // A single entry also shows that the cancelled round asked for no backup.
    EXPECT_EQ(rig.backups.actions, QStringList { QStringLiteral("read-mode") });
    // The values of mode 2 were copied into the running sets; the processor did not switch to mode
    // 2.
    EXPECT_EQ(rig.processor->state().currentMode, 0);
}

// For a look by eye: the dialog in both languages at the window's largest and smallest sizes.
TEST(CompareDialog, Pictures)
{
    CompareRig rig;
    ASSERT_TRUE(rig.showConnected());
    ASSERT_TRUE(rig.makeFile());
    for (const ui::text::Language language : { ui::text::Language::Zh, ui::text::Language::En }) {
        rig.texts.setLanguage(language);
        for (const QSize size : { QSize(980, 650), QSize(640, 360) }) {
            // Built directly and not through the menu, so a new dialog is laid out for each
            // language and size.
            ui::CompareDialog dialog(rig.stack.service(), rig.platform, nullptr, rig.page.get());
            dialog.setIncoming(rig.fileSing, rig.fileDance, ui::CompareDialog::Source::Preset,
                QStringLiteral("/presets/venue.sp"));
            dialog.resize(size);
            dialog.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
            // Fails if the layout needs more room than the size asked for, as a minimum width
            // above 640 would.
            EXPECT_EQ(dialog.size(), size);
            // Gives names such as "compare-zh-980x650.png", so the four pictures do not overwrite
            // one another.
            const QString name = QStringLiteral("compare-%1-%2x%3.png")
                                     .arg(language == ui::text::Language::Zh ? QLatin1String("zh")
                                                                             : QLatin1String("en"))
                                     .arg(size.width())
                                     .arg(size.height());
            EXPECT_TRUE(dialog.grab().toImage().save(uitest::picturePath(name)));
        }
    }
}

// With the link gone while the compare is open, Apply is refused and says so: nothing is backed
// up and nothing changes on screen (the writes would go nowhere).
TEST(CompareDialog, ApplyWithoutALinkIsRefusedAndChangesNothing)
{
    CompareRig rig;
    ASSERT_TRUE(rig.showConnected());
    ASSERT_TRUE(rig.makeFile());
    ui::CompareDialog *dialog = rig.open();
    ASSERT_NE(dialog, nullptr);
    const auto shown = leavesOf(rig.stack.service().singTree(), rig.stack.service().danceTree());
    // The current knobs are read and one is changed, which leaves the other settings as they were.
    sim::SimKnobs knobs = rig.processor->knobs();
    knobs.unplugAfter = 0; // the next keep-alive finds it gone
    rig.processor->setKnobs(knobs);
    // The click must come after the service has noticed the loss; before that, Apply would still
    // see a link.
    ASSERT_TRUE(eventually([&] { return !rig.stack.service().connected(); }));

    QTest::mouseClick(dialog->applyButton(), Qt::LeftButton);
    // Read straight after the click with no wait, so the refusal must be shown within the click
    // itself.
    EXPECT_EQ(dialog->status()->text(), ui::text::text(u"cmp.notConnected"));
    EXPECT_TRUE(rig.backups.actions.isEmpty());
    EXPECT_TRUE(differingPaths(
        shown, leavesOf(rig.stack.service().singTree(), rig.stack.service().danceTree()))
                    .empty());
    // The preview's coroutine ends from the event queue once the dialog has gone.
    const QPointer<ui::CompareDialog> guard(dialog);
    dialog->close();
    // The guard turns null when the dialog is destroyed, so this waits for its deletion and not
    // merely for it to be hidden.
    ASSERT_TRUE(eventually([&] { return !guard; }));
    // Gives the queued end of the coroutine a few turns while the rig it may use still exists.
    for (int turn = 0; turn < 5; ++turn)
        QApplication::processEvents();
}
