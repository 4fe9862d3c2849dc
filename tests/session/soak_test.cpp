// A long run of random edits through the awaited write path against the simulated processor
// that drops and spoils replies: every edit ends acknowledged or reported, and the processor
// ends holding exactly the session's tree.

#include "device/session/fieldwrites.h"
#include "device/stack/devicestack.h"
#include "model/eq/eqtables.h"
#include "model/params/blockcodec.h"
#include "model/params/paramschema.h"
#include "tests/support/simlink.h"

#include <gtest/gtest.h>
#include <iostream>
#include <random>
#include <set>

using namespace device;
using namespace sessiontest;
using namespace std::chrono_literals;

namespace {

constexpr int kEdits = 1000;
constexpr unsigned kSeed = 350;

struct Target
{
    std::string path;
    model::FieldPtr field;
};

// A random value the field's kind allows, stored in the field as a screen would.
void randomEdit(model::ParamField &field, std::mt19937 &random)
{
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    switch (field.ftype()) {
    case model::FieldType::Byte:
    case model::FieldType::Word: {
        auto &plain = static_cast<model::ValueField &>(field);
        // A byte field keeps one byte of its word; a word any two base-250 digits.
        const int high = field.ftype() == model::FieldType::Byte ? 249 : 62499;
        plain.value = plain.convert(pick(0, high));
        break;
    }
    case model::FieldType::Eq: {
        model::EqBand &band = static_cast<model::EqField &>(field).value;
        band.type = pick(0, 2);
        band.frequency = model::frequencyFromCode(pick(0, model::kLastFrequencyCode));
        band.gain = pick(-200, 200);
        band.q = model::qFromCode(pick(0, model::kLastQCode));
        band.sq = model::qFromCode(pick(0, model::kLastQCode));
        band.setBypassed(pick(0, 1) == 1);
        break;
    }
    case model::FieldType::Level: {
        auto &level = static_cast<model::LevelField &>(field);
        level.num = pick(0, 249);
        level.phase = pick(0, 1);
        break;
    }
    }
}

QByteArray blockOf(const model::ParameterTree &tree, std::size_t block)
{
    const model::Bytes bytes = model::encodeFields(tree.root().at(block));
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

} // namespace

TEST(Soak, RandomEditsWithDroppedAndSpoiltRepliesEndInTheSameState)
{
    const sim::SimulatorBackend simulator
        = sim::makeSimulatorBackend(sim::SimulatorPlacement::Alone);
    host::HostBridge bridge(host::programCommands({ {}, simulator.backend }));
    DeviceStackOptions options;
    // No keep-alives (they would take replies of their own); a dropped reply costs 20 ms.
    options.engine.tick = std::chrono::hours(1);
    options.engine.silenceBeforeKeepAlive = std::chrono::hours(1);
    options.engine.writeReplyTimeoutMs = 20;
    DeviceStack stack(&bridge, std::move(options));
    ASSERT_TRUE(QCoro::waitFor(stack.connection().connect({ QStringLiteral("hid"), false })));
    ASSERT_TRUE(QCoro::waitFor(stack.synchronised(0)).isOk());

    DeviceService &service = stack.service();
    std::vector<Target> targets;
    model::forEachField(
        service.info().root(), [&targets](const model::FieldPtr &field, const std::string &path) {
            // Every field but the family switches, which would change the active set, and
            // placeholders without an index of their own, which no write can reach.
            if (path != ".system.singMode" && path != ".system.subCtrlMode"
                && field->menuIdx() >= 0)
                targets.push_back({ path.substr(1), field });
        });
    std::set<model::FieldType> kinds;
    for (const Target &target : targets)
        kinds.insert(target.field->ftype());
    ASSERT_EQ(kinds.size(), 4u) << "every field kind is edited";

    sim::SimKnobs knobs;
    knobs.dropEvery = 23;
    knobs.corruptEvery = 17;
    simulator.processor->setKnobs(knobs);
    const int answeredBefore = simulator.processor->framesAnswered();

    std::mt19937 random(kSeed);
    int acknowledged = 0;
    int resends = 0;
    int sends = 0;
    QStringList unconfirmed;
    for (int edit = 0; edit < kEdits; ++edit) {
        const Target &target = targets[std::size_t(
            std::uniform_int_distribution<std::size_t>(0, targets.size() - 1)(random))];
        randomEdit(*target.field, random);
        std::optional<FieldWrite> write = FieldWrites::at(service.info(), target.path);
        ASSERT_TRUE(write) << target.path;
        const WriteOutcome outcome = QCoro::waitFor(
            stack.engine().writeFieldConfirmed(std::move(*write), stack.engine().deviceMode()));
        sends += outcome.attempts;
        resends += std::max(0, outcome.attempts - 1);
        if (outcome.acknowledged())
            ++acknowledged;
        else
            unconfirmed << QString::fromStdString(target.path) + QStringLiteral(": ")
                    + outcome.error;
    }

    // The processor numbers its replies; before the knobs were set it had answered every one.
    int dropped = 0;
    int spoilt = 0;
    for (int reply = answeredBefore + 1; reply <= answeredBefore + sends; ++reply) {
        if (reply % knobs.dropEvery == 0)
            ++dropped;
        else if (reply % knobs.corruptEvery == 0)
            ++spoilt;
    }
    const int unacknowledged = int(unconfirmed.size());
    const sim::ProcessorState state = simulator.processor->state();
    const std::size_t mode = std::size_t(stack.engine().deviceMode());
    int equalBlocks = 0;
    for (std::size_t block = 0; block < 11; ++block) {
        const bool equal = blockOf(service.info(), block) == state.modes[mode][block];
        EXPECT_TRUE(equal) << "block " << block << "\n  session "
                           << blockOf(service.info(), block).toHex(' ').toStdString()
                           << "\n  device  " << state.modes[mode][block].toHex(' ').toStdString();
        equalBlocks += equal ? 1 : 0;
    }
    std::cout << "soak: " << kEdits << " edits over " << targets.size() << " fields, " << sends
              << " sends, " << dropped << " replies dropped, " << spoilt << " spoilt, " << resends
              << " resends, " << acknowledged << " acknowledged, " << unacknowledged
              << " reported unacknowledged, " << equalBlocks << "/11 blocks equal\n";

    EXPECT_EQ(simulator.processor->framesAnswered() - answeredBefore, sends - dropped);
    EXPECT_GT(dropped, 0);
    EXPECT_GT(spoilt, 0);
    // Each lost reply costs exactly one failed send: a resend, or the end of an edit that is
    // then reported, never counted as done.
    EXPECT_EQ(dropped + spoilt, sends - acknowledged);
    EXPECT_EQ(acknowledged + unacknowledged, kEdits);
}
