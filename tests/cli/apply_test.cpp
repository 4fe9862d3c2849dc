/*
 * Follows an apply document from its JSON text to edits, into a session's tree, over a simulated
 * processor and back to an exit status. Turning documents into edits is tested without a device,
 * and the writing is tested against processors that lose replies, spoil them, go away or do not
 * keep a value. What the processor holds is compared with the session's tree, so a reported
 * success is checked against the stored data. The last test runs the whole command with the
 * standard streams replaced.
 */
#include "cli/applysubcommand.h"
#include "cli/devicesession.h"
#include "model/params/blockcodec.h"
#include "model/params/parametertree.h"
#include "model/params/paramfield.h"
#include "model/params/treejson.h"
#include "sim/modeldefaults.h"

#include <QTemporaryDir>

#include <algorithm>
#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <sstream>

using cli::ApplyJson;

namespace {

// Keeps the order of the edits, so comparing the result with a list also checks their order.
std::vector<std::string> pathsOf(const std::vector<cli::ApplyEdit> &edits)
{
    std::vector<std::string> paths;
    for (const cli::ApplyEdit &edit : edits)
        paths.push_back(edit.path);
    return paths;
}

// Standard input, output and error of one call, captured.
struct Captured
{
    // The string streams come before the saved pointers because members are initialised in this
    // order and the initialisers below already use their buffers.
    std::istringstream in;
    std::ostringstream out;
    std::ostringstream err;
    // rdbuf() with an argument installs the new buffer and returns the old one, so one step both
    // redirects the stream and saves what the destructor needs.
    std::streambuf *oldIn = std::cin.rdbuf(in.rdbuf());
    std::streambuf *oldOut = std::cout.rdbuf(out.rdbuf());
    std::streambuf *oldErr = std::cerr.rdbuf(err.rdbuf());

    explicit Captured(const std::string &input)
        : in(input)
    {
        // Installing a buffer also clears the state flags of cin, so an end of input reached in an
        // earlier call does not carry over. oldIn already holds the original buffer and is not
        // touched.
        std::cin.rdbuf(in.rdbuf());
    }
    // The body runs before the members are destroyed, so the standard streams leave the string
    // buffers while these still exist.
    ~Captured()
    {
        std::cin.rdbuf(oldIn);
        std::cout.rdbuf(oldOut);
        std::cerr.rdbuf(oldErr);
    }
};

} // namespace

TEST(Apply, DocumentsTurnIntoFieldEditsOrAreRefusedWhole)
{
    struct Case
    {
        const char *name;
        const char *document;
        // Says which family's tree counts when the document is a dump: the case with 1 takes its
        // dance part.
        int singMode;
        std::vector<std::string> paths; // empty: refused
        std::vector<std::string> errors; // texts the refusal names
    };
    // The dump must stay at index 3, because a check after the loop uses it again. A dotted path
    // to a band's member stays as it is, while a nested object stops at the field: eq, 3, gain
    // gives music.eq.3 with an object as value. List entries get their position, so a list of two
    // gives music.eq.0 and music.eq.1.
    const Case cases[] = {
        { "field paths and a member of a band", R"({"music.eq.2.gain": -30, "system.mode": 3})", 0,
            { "music.eq.2.gain", "system.mode" }, {} },
        { "nested as the tree's JSON form, lists from their first position",
            R"({"music": {"hpfFreq": 2000, "eq": [{"gain": 5}, {"q": 100}]}})", 0,
            { "music.hpfFreq", "music.eq.0", "music.eq.1" }, {} },
        { "nested objects down to list positions",
            R"({"music": {"hpfFreq": 2000, "eq": {"3": {"gain": 5}}}, "mic1.maxVol": 40})", 0,
            { "music.hpfFreq", "music.eq.3", "mic1.maxVol" }, {} },
        { "a dump gives the active family's tree",
            R"({"currentMode": 0, "singMode": 1, "speakerNames": [],
                "sing": {"system": {"mode": 1}}, "dance": {"music": {"maxVol": 7}}})",
            1, { "music.maxVol" }, {} },
        { "every unknown path and misfit value is named, nothing is taken",
            R"({"music.nope": 1, "system.mode": "three", "mic1.maxVol": 40})", 0, {},
            { "music.nope: no such parameter", "system.mode: " } },
        { "values the controls cannot reach are named with their range, nothing is taken",
            R"({"system.mode": 62499, "system.singMode": 9, "music.eq.2": {"frequency": 1},
                "music.eq.3.q": 12801, "lr": {"eq": {"4": {"sq": 5000}}}, "mic1.maxVol": 40})",
            0, {},
            { "system.mode: 62499 is outside the allowed range 0 to 10",
                "system.singMode: 9 is outside the allowed range 0 to 1",
                "music.eq.2.frequency: 1 is outside the allowed range 197 to 202000",
                "music.eq.3.q: 12801 is outside the allowed range 40 to 12800",
                "lr.eq.4.sq: 5000 is outside the allowed range 40 to 200" } },
        { "the ends of each range are taken",
            R"({"system.mode": 10, "music.eq.2": {"frequency": 202000, "gain": -240, "q": 12800},
                "music.eq.3.sq": 200, "mic1.compThrsh": -400})",
            0, { "system.mode", "music.eq.2", "music.eq.3.sq", "mic1.compThrsh" }, {} },
        { "not an object", "[1, 2]", 0, {}, { "the document is not a JSON object" } },
        { "names nothing", "{}", 0, {}, { "the document names no parameter" } },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const auto edits = cli::applyEditsOf(ApplyJson::parse(c.document), c.singMode);
        // An empty list of paths selects the refusal branch. A case that expects edits therefore
        // has to list at least one path.
        if (c.paths.empty()) {
            ASSERT_FALSE(edits.isOk());
            // Each text has to appear somewhere in the one error string, so a document with five
            // bad values must name all five together.
            for (const std::string &text : c.errors)
                EXPECT_TRUE(edits.error().contains(QString::fromStdString(text)))
                    << edits.error().toStdString();
        } else {
            ASSERT_TRUE(edits.isOk()) << edits.error().toStdString();
            EXPECT_EQ(pathsOf(edits.value()), c.paths);
        }
    }
    // A value the field cannot hold at all: the setter's text names the path, once.
    const auto misfit = cli::applyEditsOf(ApplyJson::parse(R"({"music.eq.2.gain": 999})"), 0);
    ASSERT_FALSE(misfit.isOk());
    // The whole text is compared, so a path named twice would fail. The wording differs from the
    // range refusals in the table, because 999 is more than the field can hold.
    EXPECT_EQ(misfit.error().toStdString(), "music.eq.2.gain: 999 is outside -240 … 120");
    const auto dump = cli::applyEditsOf(ApplyJson::parse(cases[3].document), 1);
    ASSERT_TRUE(dump.isOk());
    // The value 7 comes from the dance part, which singMode 1 selects. The system.mode of the sing
    // part is left out.
    EXPECT_EQ(dump.value().front().value, 7);
}

namespace {

// Returns a session the caller owns; both callers put it straight into a unique_ptr.
cli::DeviceSession *openSession(std::shared_ptr<sim::SimProcessor> processor)
{
    device::DeviceStackOptions options;
    // An hour is far longer than a test runs, so neither the tick nor a keep-alive adds traffic of
    // its own between the writes and replies under test.
    options.engine.tick = std::chrono::hours(1);
    options.engine.silenceBeforeKeepAlive = std::chrono::hours(1);
    // A lost reply is waited for until this timeout, so a short one keeps the cases with many lost
    // replies quick.
    options.engine.writeReplyTimeoutMs = 20;
    auto *session = new cli::DeviceSession(std::move(processor), std::move(options));
    // An ASSERT macro returns without a value and cannot be used in a function that returns a
    // pointer, so a failed open is recorded and the function goes on.
    EXPECT_TRUE(QCoro::waitFor(session->open()).isOk());
    return session;
}

// The processor's current mode decoded, as JSON, for comparing values at paths.
model::Json storedTree(const sim::SimProcessor &processor)
{
    const sim::ProcessorState state = processor.state();
    model::ParameterTree tree = model::createParameterTree();
    for (std::size_t block = 0; block < tree.root().size(); ++block) {
        // The stored state holds one byte array per mode and block, with the blocks in the order
        // of the tree's root. The same index therefore serves both sides.
        const QByteArray &bytes = state.modes[std::size_t(state.currentMode)][block];
        model::decodeFields(std::span(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                std::size_t(bytes.size())),
            tree.root().at(block));
    }
    return model::toJson(tree);
}

// Turns a dotted path into a JSON pointer: music.eq.2.gain becomes /music/eq/2/gain, where 2 is a
// position in a list. A path that is not in the tree makes at() throw.
model::Json atPath(const model::Json &tree, const std::string &path)
{
    std::string pointer = "/" + path;
    std::replace(pointer.begin(), pointer.end(), '.', '/');
    return tree.at(model::Json::json_pointer(pointer));
}

} // namespace

// Success means read back and equal: lost or spoilt replies cost resends, not failures; a value
// the processor acknowledges but does not keep is named by its path.
TEST(Apply, SuccessOnlyWhenEveryValueWasReadBackEqual)
{
    struct Case
    {
        const char *name;
        sim::SimKnobs knobs;
        // The paths expected to fail, in the order they are reported.
        std::vector<std::string> failures;
        bool resent;
        bool landed;
    };
    // A 0 turns lost or spoilt replies off and -1 means never unplugged, so knobs(0, 0, -1) is a
    // processor without faults.
    const auto knobs = [](int dropEvery, int corruptEvery, int unplugAfter) {
        sim::SimKnobs k;
        k.dropEvery = dropEvery;
        k.corruptEvery = corruptEvery;
        k.unplugAfter = unplugAfter;
        return k;
    };
    sim::SimKnobs unstored = knobs(0, 0, -1);
    {
        const model::ParameterTree tree = model::createParameterTree();
        // The fault is aimed by the field's own menu and index, looked up from its path, so it
        // hits the band that the edits below change.
        unstored.unstoredBlock = tree.field("music.eq.2")->menu();
        unstored.unstoredIndex = tree.field("music.eq.2")->menuIdx();
    }
    // Where nothing could be read back, the whole block is named; where one value came back
    // different, its full path is. Blocks come in tree order, music, mic1, system, although the
    // document starts with system. With no reply at all the data still lands, so failure here
    // means unconfirmed and not unwritten.
    const Case cases[] = {
        { "every reply arrives", knobs(0, 0, -1), {}, false, true },
        { "every other reply is lost: each write is resent once", knobs(2, 0, -1), {}, true, true },
        { "spoilt replies: resent too", knobs(0, 2, -1), {}, true, true },
        { "no reply at all: the writes land but cannot be read back", knobs(1, 0, -1),
            { "music", "mic1", "system" }, true, true },
        { "the unit is unplugged", knobs(0, 0, 0), { "music", "mic1", "system" }, false, false },
        { "a band acknowledged but not kept", unstored, { "music.eq.2.gain" }, true, false },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto processor = std::make_shared<sim::SimProcessor>(
            sim::defaultProcessorState(), sim::modelFieldMap());
        std::unique_ptr<cli::DeviceSession> session(openSession(processor));
        const auto edits = cli::applyEditsOf(
            ApplyJson::parse(R"({"system.mscVol": 61, "music.eq.2.gain": -30, "mic1.maxVol": 44})"),
            session->service().singMode());
        ASSERT_TRUE(edits.isOk());
        // The faults start after the session is open and the edits are made, so they touch nothing
        // but the writing and reading back.
        processor->setKnobs(c.knobs);

        const cli::ApplyOutcome outcome = QCoro::waitFor(cli::applyEdits(*session, edits.value()));
        std::vector<std::string> failed;
        for (const auto &failure : outcome.failures) {
            failed.push_back(failure.first);
            EXPECT_FALSE(failure.second.isEmpty()) << failure.first;
        }
        EXPECT_EQ(failed, c.failures);
        // Only whether anything was resent is compared, not how often.
        EXPECT_EQ(outcome.resends > 0, c.resent);

        // Blocks 0 (music), 1 (mic1) and 10 (system) of the current mode against the session.
        processor->replug();
        const sim::ProcessorState state = processor->state();
        bool allLanded = true;
        for (const std::size_t block : { 0u, 1u, 10u }) {
            // The session's tree holds the edited values even when the processor did not keep
            // them, which is what makes landed false for the unplugged unit and the band that was
            // not kept.
            const model::Bytes bytes
                = model::encodeFields(session->service().info().root().at(block));
            const QByteArray expected(
                reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
            allLanded = allLanded && state.modes[std::size_t(state.currentMode)][block] == expected;
        }
        EXPECT_EQ(allLanded, c.landed);
    }
}

// 300 random valid edits against a processor that loses replies: no failure is reported, and
// every edited value is what the processor holds. With one field not kept, exactly its path
// is named.
TEST(Apply, RandomEditsAreReadBackEqualOrNamed)
{
    const model::ParameterTree reference = model::createParameterTree();
    std::vector<std::string> fieldPaths;
    model::forEachField(
        reference.root(), [&fieldPaths](const model::FieldPtr &field, const std::string &path) {
            // Leaves out fields with a negative index and those of type Level. The path arrives
            // with a separator in front, which substr(1) removes.
            if (field->menuIdx() >= 0 && field->ftype() != model::FieldType::Level)
                fieldPaths.push_back(path.substr(1));
        });
    const model::Json defaults = model::toJson(reference);
    // The fixed seed gives the same edits on every run with the same standard library. Another
    // library may draw others, since the distributions are not fixed by the standard.
    std::mt19937 random(350);
    ApplyJson document = ApplyJson::object();
    // The limit on tries ends the loop even if too few candidates are valid; the size check below
    // then fails.
    for (int tries = 0; document.size() < 300 && tries < 100000; ++tries) {
        const std::string path = fieldPaths[std::uniform_int_distribution<std::size_t>(
            0, fieldPaths.size() - 1)(random)];
        const model::Json current = atPath(defaults, path);
        const int step = std::uniform_int_distribution<int>(1, 5)(random);
        ApplyJson candidate;
        std::string editPath = path;
        if (current.is_object()) {
            // A band: its gain, frequency or Q (the latter two become table entries).
            static const char *const kMembers[] = { "gain", "frequency", "q" };
            // Steps run from 1 to 5, so 3 picks the gain, 1 and 4 the frequency, 2 and 5 the Q.
            const char *member = kMembers[step % 3];
            editPath += std::string(".") + member;
            // Even steps go up and odd ones down, by ten times the step: step 3 lowers the gain by
            // 30, step 4 raises the frequency by 40.
            candidate = current.at(member).get<int>() + (step % 2 == 0 ? 10 * step : -10 * step);
        } else {
            // A plain value moves by the step itself, up for even steps and down for odd ones.
            candidate = current.get<int>() + (step % 2 == 0 ? step : -step);
        }
        // A path drawn twice is skipped, so an accepted value is not replaced and the size of the
        // document counts different paths.
        if (document.contains(editPath))
            continue;
        // Each candidate is tried as a document of its own, so one that leaves its range is
        // dropped here instead of having all 300 refused later.
        if (cli::applyEditsOf(ApplyJson { { editPath, candidate } }, 0).isOk())
            document[editPath] = candidate;
    }
    const auto edits = cli::applyEditsOf(document, 0);
    ASSERT_TRUE(edits.isOk()) << edits.error().toStdString();
    ASSERT_EQ(edits.value().size(), 300u);

    for (const bool withUnstored : { false, true }) {
        SCOPED_TRACE(withUnstored ? "one band not kept" : "every 13th reply lost");
        auto processor = std::make_shared<sim::SimProcessor>(
            sim::defaultProcessorState(), sim::modelFieldMap());
        std::unique_ptr<cli::DeviceSession> session(openSession(processor));
        sim::SimKnobs knobs;
        knobs.dropEvery = 13;
        std::string unstoredBand; // "music.eq.3."
        if (withUnstored) {
            // The result is used without a check, so the edits must contain at least one gain; the
            // fixed seed keeps that from changing between runs.
            const cli::ApplyEdit &gain = *std::find_if(edits.value().begin(), edits.value().end(),
                [](const cli::ApplyEdit &edit) { return edit.path.ends_with(".gain"); });
            // Cuts the five characters of .gain, so music.eq.3.gain leaves music.eq.3, the path of
            // the field.
            const std::string band = gain.path.substr(0, gain.path.size() - 5);
            // The dot at the end keeps the prefix exact: music.eq.1 without it would also match
            // music.eq.10.
            unstoredBand = band + '.';
            const model::FieldPtr field = reference.field(band);
            knobs.unstoredBlock = field->menu();
            knobs.unstoredIndex = field->menuIdx();
        }
        processor->setKnobs(knobs);
        const cli::ApplyOutcome outcome = QCoro::waitFor(cli::applyEdits(*session, edits.value()));
        processor->setKnobs({});
        // Against the values as the session took them (a frequency becomes its table entry).
        const model::Json stored = storedTree(*processor);
        const model::Json meant = model::toJson(session->service().info());
        const auto inUnstoredBand = [&unstoredBand](const std::string &path) {
            // Every string starts with an empty one, so without the first condition the run with
            // no such band would leave all edits out of the comparison.
            return !unstoredBand.empty() && path.starts_with(unstoredBand);
        };
        std::vector<std::string> unequal;
        for (const cli::ApplyEdit &edit : edits.value()) {
            if (atPath(stored, edit.path) != atPath(meant, edit.path) && !inUnstoredBand(edit.path))
                unequal.push_back(edit.path);
        }
        // The streamed text is evaluated only when the expectation fails, so front() is not called
        // on an empty list.
        EXPECT_TRUE(unequal.empty()) << unequal.front();
        std::vector<std::string> failed;
        for (const auto &failure : outcome.failures)
            failed.push_back(failure.first);
        if (withUnstored) {
            // Exactly the edited members of the band that was not kept.
            ASSERT_FALSE(failed.empty());
            for (const std::string &path : failed) {
                EXPECT_TRUE(inUnstoredBand(path)) << path;
                // A path may be named only if its value really differs, so a failure reported for
                // a value that was kept is caught.
                EXPECT_NE(atPath(stored, path), atPath(meant, path)) << path;
            }
            EXPECT_TRUE(
                std::find(failed.begin(), failed.end(), unstoredBand + "gain") != failed.end());
        } else {
            EXPECT_TRUE(failed.empty()) << failed.front();
        }
    }
}

// A value out of its field's range is refused before it is stored or sent: the processor and the
// session's tree keep what they had.
TEST(Apply, OutOfRangeValuesReachNeitherTreeNorProcessor)
{
    auto processor
        = std::make_shared<sim::SimProcessor>(sim::defaultProcessorState(), sim::modelFieldMap());
    device::DeviceStackOptions options;
    options.engine.tick = std::chrono::hours(1);
    options.engine.silenceBeforeKeepAlive = std::chrono::hours(1);
    cli::DeviceSession session(processor, std::move(options));
    ASSERT_TRUE(QCoro::waitFor(session.open()).isOk());
    const sim::ProcessorState before = processor->state();
    // Tree and processor are recorded after the session has opened, so the comparisons at the end
    // see only what the refused values did.
    const ApplyJson treeBefore = model::toJson(session.service().info());
    // 220000 is above the frequency limit of 202000 and 12801 is one above the limit for Q. The
    // last row pairs that Q with a valid gain of 30, which must not be stored either.
    const std::pair<const char *, const char *> refused[] = {
        { "system.mode", "62499" },
        { "music.eq.1.frequency", "220000" },
        { "music.eq.1", R"({"gain": 30, "q": 12801})" },
    };
    for (const auto &[path, value] : refused) {
        SCOPED_TRACE(path);
        // This goes straight to storeAndWrite() without applyEditsOf(), so it shows that the range
        // is checked on this way too.
        const auto written
            = QCoro::waitFor(cli::storeAndWrite(session, path, ApplyJson::parse(value)));
        ASSERT_FALSE(written.isOk());
        EXPECT_TRUE(written.error().contains(QStringLiteral("is outside the allowed range")))
            << written.error().toStdString();
    }
    EXPECT_EQ(model::toJson(session.service().info()), treeBefore);
    EXPECT_TRUE(processor->state().modes == before.modes);
    EXPECT_EQ(processor->state().currentMode, before.currentMode);
}

TEST(Apply, ExitStatusAndStandardInput)
{
    QTemporaryDir dir;
    const QString bad = dir.filePath(QStringLiteral("bad.json"));
    {
        // The inner scope closes the file, and so writes it out, before the command reads it.
        QFile file(bad);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(R"({"system.mode": 3, "music.nope": 1})");
    }
    cli::GlobalOptions simulator;
    simulator.simulator = true;
    std::string manyNames = "{";
    // Counts up to and including the limit, which gives one name too many: 10001 for a limit of
    // 10000.
    for (std::size_t i = 0; i <= cli::kMaxApplyNames; ++i)
        manyNames += "\"k" + std::to_string(i) + "\": 0,";
    // Replaces the last comma with the closing brace, so the text is valid JSON and is refused for
    // its number of names alone.
    manyNames.back() = '}';
    struct Case
    {
        const char *name;
        cli::GlobalOptions options;
        QString file;
        std::string input;
        int status;
        // An empty text is found at position 0 of any output, so a case that leaves it empty
        // checks the status alone.
        std::string err; // contained in standard error
    };
    // A dash stands for standard input and is also the name used in the error texts. Default
    // options are given where the refusal has to come before a link is needed. The oversized input
    // is one byte over the limit, and /dev/zero never ends, so reading has to stop at the limit by
    // itself.
    const Case cases[] = {
        { "standard input to the simulator", simulator, QStringLiteral("-"),
            R"({"system.mode": 3, "music.eq.2.gain": -30})", cli::kExitOk, "" },
        { "not JSON", simulator, QStringLiteral("-"), "{", cli::kExitFailure, "-: not valid JSON" },
        { "an unknown path, before any link", cli::GlobalOptions {}, bad, "", cli::kExitFailure,
            "music.nope: no such parameter" },
        { "a missing file", simulator, dir.filePath(QStringLiteral("none.json")), "",
            cli::kExitFailure, "none.json" },
        { "an out-of-range value, before any link", cli::GlobalOptions {}, QStringLiteral("-"),
            R"({"music.eq.0.gain": -30, "system.singMode": 9})", cli::kExitFailure,
            "system.singMode: 9 is outside the allowed range 0 to 1" },
        { "standard input past the limit", cli::GlobalOptions {}, QStringLiteral("-"),
            std::string(std::size_t(cli::kMaxApplyInput) + 1, ' '), cli::kExitFailure,
            "-: larger than 4 MiB" },
        { "an endless device", cli::GlobalOptions {}, QStringLiteral("/dev/zero"), "",
            cli::kExitFailure, "/dev/zero: larger than 4 MiB" },
        { "more names than any parameter set has", cli::GlobalOptions {}, QStringLiteral("-"),
            manyNames, cli::kExitFailure, "-: more than 10000 names" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made anew for each case, so the input and the collected error text belong to one call,
        // and the real streams are back before the next case starts.
        Captured io(c.input);
        EXPECT_EQ(cli::runApply(c.options, c.file), c.status);
        EXPECT_NE(io.err.str().find(c.err), std::string::npos) << io.err.str();
    }
}
