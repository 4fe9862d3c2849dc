// Preset files edited in the window without a processor: the offline page is the ordinary page
// over a simulated processor that holds the file, saved back in the file's own form, and sent
// to a processor through the compare.
#include "model/params/treejson.h"
#include "model/presets/presetfile.h"
#include "sim/modeldefaults.h"
#include "tests/support/foreignpresetfile.h"
#include "tests/support/panelfixture.h"
#include "tests/support/picturepath.h"
#include "tests/ui/shellpage.h"
#include "ui/dialogs/comparedialog.h"
#include "ui/dialogs/comparemodel.h"
#include "ui/eq/eqpanel.h"
#include "ui/panels/channelpanel.h"
#include "ui/panels/speakereffectpanel.h"
#include "ui/shell/leftbar.h"
#include "ui/shell/menuflows.h"
#include "ui/shell/offlineediting.h"
#include "ui/shell/panelarea.h"
#include "ui/shell/statusstrip.h"
#include "ui/text/text.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTemporaryDir>
#include <QUrl>

#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <set>

namespace {

using namespace std::chrono_literals;
using Strings = std::set<std::string>;

// The page as the program composes it, reading and writing files on disk (the compare reads
// its preset side through the session's file access).
struct DiskPage : shelltest::ShellHost, uitest::PageComposition
{
    explicit DiskPage(sim::ProcessorState state)
        : ShellHost(std::move(state))
        , PageComposition(bridge, platform, options())
        , synchronised(&stack.service(), &device::DeviceService::synchoronizeState)
    { }

    static device::DeviceStackOptions options()
    {
        device::DeviceStackOptions options;
        options.engine = device::EngineTiming { 50ms, 2000ms };
        options.connection = device::ConnectionTiming { 20ms, 300 };
        return options;
    }

    [[nodiscard]] bool showConnected(QSize size = { 980, 650 })
    {
        page->resize(size);
        page->show();
        if (!QTest::qWaitForWindowExposed(page.get()))
            return false;
        return QTest::qWaitFor(
            [this] {
                for (const QList<QVariant> &state : std::as_const(synchronised))
                    if (state.at(0).toString() == QLatin1String("complete"))
                        return stack.service().connected();
                return false;
            },
            10000);
    }

    [[nodiscard]] bool settled()
    {
        device::RequestEngine &engine = stack.engine();
        return QTest::qWaitFor(
            [&engine] { return engine.pendingWriteCount() == 0 && engine.isIdle(); }, 5000);
    }

    QSignalSpy synchronised;
};

// The file's page opened offline, as `mz350 FILE.sp` composes it.
std::unique_ptr<DiskPage> offlinePage(const QString &path, const model::Bytes &bytes)
{
    const auto trees = model::readPresetFile(bytes);
    EXPECT_TRUE(trees.isOk());
    auto page = std::make_unique<DiskPage>(sim::presetFileState(trees->sing, trees->dance));
    page->page->offlineEditing()->setDocument(path, bytes);
    return page;
}

model::Bytes readBytes(const QString &path)
{
    std::ifstream in(path.toStdString(), std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

void writeBytes(const QString &path, const model::Bytes &bytes)
{
    std::ofstream out(path.toStdString(), std::ios::binary);
    out.write(reinterpret_cast<const char *>(bytes.data()), std::streamsize(bytes.size()));
}

// `mz350ctl preset show FILE`: both families as JSON.
model::Json presetShow(const QString &path)
{
    const auto trees = model::openPresetFile(path.toStdString());
    EXPECT_TRUE(trees.isOk()) << (trees.isOk() ? "" : trees.error().toStdString());
    model::Json out = model::Json::object();
    if (trees.isOk()) {
        out["sing"] = model::toJson(trees->sing);
        out["dance"] = model::toJson(trees->dance);
    }
    return out;
}

// The leaves at which two JSON values differ ("sing.music.eq.2.gain").
void differingLeaves(
    const model::Json &a, const model::Json &b, const std::string &at, Strings &out)
{
    if (a.is_structured() && a.type() == b.type() && a.size() == b.size()) {
        if (a.is_object()) {
            for (auto it = a.begin(); it != a.end(); ++it)
                differingLeaves(it.value(), b.contains(it.key()) ? b.at(it.key()) : model::Json(),
                    at.empty() ? it.key() : at + '.' + it.key(), out);
        } else {
            for (std::size_t i = 0; i < a.size(); ++i)
                differingLeaves(a.at(i), b.at(i), at + '.' + std::to_string(i), out);
        }
        return;
    }
    if (a != b)
        out.insert(at);
}

Strings differingLeaves(const model::Json &a, const model::Json &b)
{
    Strings out;
    differingLeaves(a, b, {}, out);
    return out;
}

// A field's path and one of its leaves name the same thing ("mic1.vol" and "mic1.vol.num").
bool samePlace(const std::string &field, const std::string &leaf)
{
    return field == leaf || leaf.starts_with(field + '.') || field.starts_with(leaf + '.');
}

// Each name is one place of the other set, and the other way round.
void expectSamePlaces(const Strings &fields, const Strings &leaves)
{
    for (const std::string &field : fields)
        EXPECT_TRUE(std::any_of(leaves.begin(), leaves.end(),
            [&](const std::string &leaf) { return samePlace(field, leaf); }))
            << field << " changed nowhere";
    for (const std::string &leaf : leaves)
        EXPECT_TRUE(std::any_of(fields.begin(), fields.end(),
            [&](const std::string &field) { return samePlace(field, leaf); }))
            << leaf << " changed unasked";
}

// One edit per kind of panel, through the input the panels' own tests use.
struct PanelEdit
{
    int tab;
    std::string path; // in the sing family
    std::function<void(ui::ChannelPanel &)> input;
};

ui::SliderControl *slider(ui::ChannelPanel &panel, const std::string &path)
{
    auto *control
        = qobject_cast<ui::SliderControl *>(panel.builder().control(QString::fromStdString(path)));
    EXPECT_NE(control, nullptr) << path;
    return control;
}

const std::vector<PanelEdit> &panelEdits()
{
    static const std::vector<PanelEdit> edits = {
        { 0, "music.hpfFreq",
            [](ui::ChannelPanel &p) {
                paneltest::type(slider(p, "music.hpfFreq"), QStringLiteral("155"));
            } },
        { 1, "mic1.vol",
            [](ui::ChannelPanel &p) {
                paneltest::type(slider(p, "mic1.vol"), QStringLiteral("150"));
            } },
        { 3, "effect.echoEffVol",
            [](ui::ChannelPanel &p) {
                paneltest::type(slider(p, "effect.echoEffVol"), QStringLiteral("150"));
            } },
        { 4, "lr.micVol",
            [](ui::ChannelPanel &p) {
                paneltest::type(slider(p, "lr.micVol"), QStringLiteral("150"));
            } },
        { 7, "subwoofer.eq.2",
            [](ui::ChannelPanel &p) { EXPECT_TRUE(paneltest::wheel(p.eqPanel()->bar(2), 120)); } },
    };
    return edits;
}

ui::ChannelPanel *shownPanel(DiskPage &f, int tab)
{
    f.page->setSelectedTabIndex(tab);
    QWidget *current = f.page->panelArea()->current();
    return current ? current->findChild<ui::ChannelPanel *>() : nullptr;
}

} // namespace

// The must-show round: a file another program wrote, opened offline, one field edited per kind
// of panel, saved; the saved file differs from the original in exactly those fields, its other
// blocks are the original bytes; sent to a processor that holds the original, the compare lists
// exactly those fields, and once they are written the processor holds what the file does.
TEST(OfflineEditing, FileEditedOfflineKeepsItsUntouchedBlocksAndSendsExactlyTheEdits)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("venue.sp"));
    const model::ParameterTree defaults = model::createParameterTree();
    const model::Bytes original = presettest::foreignPresetFile(defaults, defaults);
    writeBytes(path, original);
    const model::Json before = presetShow(path);

    Strings edited;
    {
        auto f = offlinePage(path, original);
        ASSERT_TRUE(f->showConnected());
        ui::StatusStrip &strip = *f->page->statusStrip();
        EXPECT_TRUE(strip.stripText().startsWith(ui::text::text(
            u"status.offline", { { QStringLiteral("file"), QStringLiteral("venue.sp") } })))
            << strip.stripText().toStdString();
        EXPECT_EQ(
            f->stack.connection().linkIdentity().kind, device::LinkIdentity::Kind::OfflineFile);
        for (const PanelEdit &edit : panelEdits()) {
            SCOPED_TRACE(edit.path);
            ui::ChannelPanel *panel = shownPanel(*f, edit.tab);
            ASSERT_NE(panel, nullptr);
            edit.input(*panel);
            ASSERT_TRUE(f->settled());
            edited.insert("sing." + edit.path);
        }
        EXPECT_GE(f->stack.service().unsavedChanges().count(), int(panelEdits().size()));
        // Closing with unsaved edits asks (the double answers No) and the window stays.
        EXPECT_FALSE(f->page->menuFlows()->closeOrAsk());
        ASSERT_TRUE(shelltest::eventually([&] {
            return !f->platform.calls.empty()
                && f->platform.calls.back().call == uitest::FakePlatform::Call::YesNo;
        }));

        EXPECT_TRUE(QCoro::waitFor(f->page->offlineEditing()->save()));
        EXPECT_EQ(f->stack.service().unsavedChanges().count(), 0);
        EXPECT_TRUE(f->page->menuFlows()->closeOrAsk());
    }

    const model::Bytes saved = readBytes(path);
    const model::Json after = presetShow(path);
    const Strings changed = differingLeaves(before, after);
    Strings singChanged;
    Strings danceChanged;
    for (const std::string &leaf : changed)
        (leaf.starts_with("sing.") ? singChanged : danceChanged).insert(leaf);
    expectSamePlaces(edited, singChanged);
    // The dance family shares every edited field but the filters and the EQ bands.
    for (const std::string &leaf : danceChanged)
        EXPECT_TRUE(std::any_of(edited.begin(), edited.end(), [&](const std::string &field) {
            return samePlace("dance" + field.substr(4), leaf);
        })) << leaf;

    // The blocks without a change are the original bytes (past the fields too); the changed
    // ones are written as this program writes them.
    EXPECT_EQ(presettest::entryOf(saved, {}, model::kMetadataEntry),
        presettest::entryOf(original, {}, model::kMetadataEntry));
    for (const auto &[family, entry] :
        { std::pair { "sing", model::kSingEntry }, std::pair { "dance", model::kDanceEntry } }) {
        for (const model::SectionSchema &schema : model::treeSchema()) {
            const std::string section = std::string(family) + '.' + std::string(schema.name) + '.';
            const bool touched = std::any_of(changed.begin(), changed.end(),
                [&](const std::string &leaf) { return leaf.starts_with(section); });
            const model::Bytes now = presettest::entryOf(saved, entry, schema.entryName);
            const model::Bytes was = presettest::entryOf(original, entry, schema.entryName);
            SCOPED_TRACE(section);
            EXPECT_EQ(now == was, !touched);
        }
    }

    // Send to processor…: the window it starts compares the file with the processor.
    const auto originalTrees = model::readPresetFile(original);
    ASSERT_TRUE(originalTrees.isOk());
    DiskPage target(sim::presetFileState(originalTrees->sing, originalTrees->dance));
    ASSERT_TRUE(target.showConnected());
    QPointer<ui::CompareDialog> compare = target.page->offlineEditing()->compareWithFile(path);
    ASSERT_TRUE(compare);
    ASSERT_TRUE(
        shelltest::eventually([&] { return compare->tableModel()->differingFields() > 0; }));
    Strings rows;
    for (const model::FieldDifference &row : compare->tableModel()->checkedDifferences())
        rows.insert(row.dumpPath());
    expectSamePlaces(rows, changed);
    const auto outcome = QCoro::waitFor(compare->applySelected(QStringLiteral("send")));
    ASSERT_TRUE(outcome.has_value());
    ASSERT_TRUE(target.settled());
    // `mz350ctl dump`: the processor's running mode read afresh.
    const auto stored = QCoro::waitFor(target.stack.service().modes().readStoredMode(0));
    ASSERT_TRUE(stored.isOk());
    model::Json dump = model::Json::object();
    dump["sing"] = model::toJson(stored->sing);
    dump["dance"] = model::toJson(stored->dance);
    EXPECT_EQ(differingLeaves(dump, after), Strings {});
    compare->close();
}

// The offline window in both languages at the design size and the small one: the strip names
// the file, whole, beside the unsaved count, and the title says the same.
TEST(OfflineEditing, PicturesOfTheOfflineWindowInBothLanguagesAndSizes)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("hall-large.sp"));
    const model::ParameterTree defaults = model::createParameterTree();
    const model::Bytes bytes = presettest::foreignPresetFile(defaults, defaults);
    writeBytes(path, bytes);
    auto f = offlinePage(path, bytes);
    ASSERT_TRUE(f->showConnected());
    // One unsaved edit, so the count reads 1.
    ui::ChannelPanel *music = shownPanel(*f, 0);
    ASSERT_NE(music, nullptr);
    paneltest::type(slider(*music, "music.hpfFreq"), QStringLiteral("155"));
    ASSERT_TRUE(f->settled());
    ui::DevicePage &page = *f->page;
    ui::StatusStrip &strip = *page.statusStrip();
    const shelltest::PagePicture pictures[] = {
        { "offline-980x650-zh.png", { 980, 650 }, false },
        { "offline-980x650-en.png", { 980, 650 }, true },
        { "offline-640x360-zh.png", { 640, 360 }, false },
        { "offline-640x360-en.png", { 640, 360 }, true },
    };
    for (const auto &picture : pictures) {
        SCOPED_TRACE(picture.name);
        ASSERT_TRUE(shelltest::showAs(page, picture)) << "size";
        QCoreApplication::processEvents();
        const QString named = ui::text::text(
            u"status.offline", { { QStringLiteral("file"), QStringLiteral("hall-large.sp") } });
        EXPECT_EQ(strip.linkLabel()->text(), named);
        EXPECT_EQ(strip.titleNote(), named);
        EXPECT_TRUE(strip.unsavedLabel()->text().contains(QLatin1Char('1')));
        QLabel *link = strip.linkLabel();
        EXPECT_TRUE(link->isVisible());
        EXPECT_GE(link->width(), link->sizeHint().width()) << "the file's name is cut";
        EXPECT_TRUE(page.rect().contains(QRect(link->mapTo(&page, QPoint()), link->size())));
        // No processor is linked, so the connect button does not say "connected".
        QPushButton *connectButton = page.leftBar()->connectButton();
        EXPECT_EQ(connectButton->text(), ui::text::text(u"connect.offlineFile"));
        EXPECT_FALSE(connectButton->isEnabled());
        const QImage image = page.grab().toImage();
        ASSERT_EQ(image.size(), picture.size);
        EXPECT_TRUE(image.save(uitest::picturePath(QString::fromLatin1(picture.name))));
    }
}

// A speaker preset file offline: the speaker effect panel edits slot 1, which holds the file;
// Save writes the section with the band edited and keeps the file's metadata as read.
TEST(OfflineEditing, SpeakerPresetFileEditedInTheSpeakerEffectPanel)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("cabinet.se"));
    const model::Bytes original
        = presettest::foreignSpeakerPresetFile(model::createSpeakerPresetSection());
    writeBytes(path, original);
    const auto section = model::readSpeakerPresetFile(original);
    ASSERT_TRUE(section.isOk());
    DiskPage f(sim::speakerPresetFileState(*section, QByteArrayLiteral("cabinet")));
    f.page->offlineEditing()->setDocument(path, original);
    ASSERT_TRUE(f.showConnected());
    EXPECT_TRUE(f.page->statusStrip()->stripText().startsWith(ui::text::text(
        u"status.offline", { { QStringLiteral("file"), QStringLiteral("cabinet.se") } })));
    f.page->setSelectedTabIndex(ui::DevicePage::kSpeakerEffectPanel);
    auto *panel = f.page->panelArea()->current()->findChild<ui::SpeakerEffectPanel *>();
    ASSERT_NE(panel, nullptr);
    ASSERT_TRUE(
        shelltest::eventually([panel] { return panel->namesLoaded() && panel->slotLoaded(); }));
    EXPECT_EQ(panel->selectedId(), ui::OfflineEditing::kSpeakerFileSlot);
    ASSERT_TRUE(paneltest::wheel(panel->eqPanel()->bar(2), 120));
    ASSERT_TRUE(f.settled());

    // The band's edit is in the slot, not in the trees the unsaved count follows: closing still
    // asks (answered No: the window stays), and after Save it ends without asking.
    using Call = uitest::FakePlatform::Call;
    const auto calls = [&f](Call call) {
        return std::count_if(f.platform.calls.begin(), f.platform.calls.end(),
            [call](const auto &record) { return record.call == call; });
    };
    EXPECT_FALSE(f.page->offlineEditing()->closeOrAsk());
    ASSERT_TRUE(shelltest::eventually([&] { return calls(Call::YesNo) == 1; }));
    EXPECT_TRUE(f.platform.calls.back().text.contains(QStringLiteral("cabinet.se")));
    EXPECT_EQ(calls(Call::Exit), 0);

    EXPECT_TRUE(QCoro::waitFor(f.page->offlineEditing()->save()));
    EXPECT_FALSE(f.page->offlineEditing()->closeOrAsk());
    ASSERT_TRUE(shelltest::eventually([&] { return calls(Call::Exit) == 1; }));
    EXPECT_EQ(calls(Call::YesNo), 1);
    const model::Bytes saved = readBytes(path);
    const auto back = model::readSpeakerPresetFile(saved);
    ASSERT_TRUE(back.isOk());
    const Strings changed = differingLeaves(model::toJson(*section), model::toJson(*back));
    expectSamePlaces({ "eq.2" }, changed);
    EXPECT_EQ(presettest::entryOf(saved, {}, model::kMetadataEntry),
        presettest::entryOf(original, {}, model::kMetadataEntry));
    EXPECT_NE(presettest::entryOf(saved, {}, model::kSpeakerEntry),
        presettest::entryOf(original, {}, model::kSpeakerEntry));
}

// The ways into and out of an offline window: a file dropped on a linked window opens in a
// window of its own; an offline window with unsaved edits asks before another file takes its
// place and before its file is sent (saving it first); the processor's state becomes a file
// that opens offline.
TEST(OfflineEditing, OtherWindowsAreStartedOnlyAfterTheUnsavedEditsAreSettled)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("venue.sp"));
    const QString other = dir.filePath(QStringLiteral("other.sp"));
    const model::ParameterTree defaults = model::createParameterTree();
    const model::Bytes bytes = presettest::foreignPresetFile(defaults, defaults);
    writeBytes(path, bytes);
    writeBytes(other, bytes);
    using Call = uitest::FakePlatform::Call;
    const auto count = [](const DiskPage &f, Call call) {
        return std::count_if(f.platform.calls.begin(), f.platform.calls.end(),
            [call](const auto &record) { return record.call == call; });
    };

    // A linked window: a dropped file opens offline elsewhere, this window stays.
    {
        DiskPage f(sim::defaultProcessorState());
        std::vector<QStringList> started;
        f.page->offlineEditing()->setWindowStarter([&](const QStringList &words) {
            started.push_back(words);
            return true;
        });
        ASSERT_TRUE(f.showConnected());
        QMimeData data;
        data.setUrls({ QUrl::fromLocalFile(other) });
        QDragEnterEvent enter(
            QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.page.get(), &enter);
        EXPECT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(f.page.get(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        ASSERT_TRUE(shelltest::eventually([&] { return !started.empty(); }));
        EXPECT_EQ(started.back(), QStringList { other });
        EXPECT_EQ(count(f, Call::Exit), 0);

        // The processor's state as a file: written where asked, then opened offline.
        const QString copy = dir.filePath(QStringLiteral("copy"));
        f.platform.fileNames.emplace_back(copy);
        QCoro::waitFor(f.page->offlineEditing()->openStateAsFile());
        EXPECT_EQ(started.back(), QStringList { copy + QStringLiteral(".sp") });
        EXPECT_EQ(presetShow(copy + QStringLiteral(".sp")), presetShow(path));
        // Nothing of a linked window is a file to save or send.
        EXPECT_FALSE(QCoro::waitFor(f.page->offlineEditing()->save()));
        QCoro::waitFor(f.page->offlineEditing()->sendToProcessor());
        EXPECT_EQ(started.size(), 2U);
    }

    // An offline window with an unsaved edit.
    auto f = offlinePage(path, bytes);
    std::vector<QStringList> started;
    f->page->offlineEditing()->setWindowStarter([&](const QStringList &words) {
        started.push_back(words);
        return true;
    });
    ASSERT_TRUE(f->showConnected());
    ui::ChannelPanel *music = shownPanel(*f, 0);
    ASSERT_NE(music, nullptr);
    paneltest::type(slider(*music, "music.hpfFreq"), QStringLiteral("155"));
    ASSERT_TRUE(f->settled());
    ASSERT_GT(f->stack.service().unsavedChanges().count(), 0);

    // No to the question: nothing opens, the edits stay.
    f->platform.answers = { false };
    QCoro::waitFor(f->page->offlineEditing()->editFile(other));
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(count(*f, Call::YesNo), 1);
    QCoro::waitFor(f->page->offlineEditing()->sendToProcessor());
    EXPECT_TRUE(started.empty());
    EXPECT_EQ(presetShow(path), presetShow(other)) << "saved without a yes";

    // Yes to sending: the file is saved first, then the window that sends it is started.
    f->platform.answers = { true };
    QCoro::waitFor(f->page->offlineEditing()->sendToProcessor());
    ASSERT_EQ(started.size(), 1U);
    EXPECT_EQ(started.back(), (QStringList { QStringLiteral("--send"), path }));
    EXPECT_NE(presetShow(path), presetShow(other));
    EXPECT_EQ(f->stack.service().unsavedChanges().count(), 0);

    // Nothing unsaved now: another file opens without a question and takes this window's place.
    QCoro::waitFor(f->page->offlineEditing()->editFile(other));
    EXPECT_EQ(count(*f, Call::YesNo), 3);
    EXPECT_EQ(started.back(), QStringList { other });
    EXPECT_EQ(count(*f, Call::Exit), 1);

    // Save As: the window edits the new file from then on, and the strip names it.
    const QString renamed = dir.filePath(QStringLiteral("renamed"));
    f->platform.fileNames.emplace_back(renamed);
    EXPECT_TRUE(QCoro::waitFor(f->page->offlineEditing()->saveAs()));
    EXPECT_EQ(f->page->offlineEditing()->path(), renamed + QStringLiteral(".sp"));
    EXPECT_EQ(presetShow(renamed + QStringLiteral(".sp")), presetShow(path));
    EXPECT_EQ(f->page->statusStrip()->linkLabel()->text(),
        ui::text::text(
            u"status.offline", { { QStringLiteral("file"), QStringLiteral("renamed.sp") } }));
}
