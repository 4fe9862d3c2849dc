/*
 * Checks that bindings on one field path show the same value however the active tree changes: by a
 * write through one of them, a switch of tree, an opened profile, an edit in place or a
 * synchronisation. The first test runs on a service without a link, so signals and values can be
 * checked right after each step. The second uses a simulated processor, where a write has to
 * settle before the stored block is read.
 */
#include "device/session/deviceservice.h"
#include "device/session/fieldbinding.h"
#include "tests/support/simlink.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using namespace device;
using namespace sessiontest;

namespace {

void setValue(model::ParameterTree &tree, std::string_view path, int value)
{
    tree.fieldAs<model::ValueField>(path)->value = value;
}

// Two bytes in base 250, high part first: 300 becomes 1 and 50, while 66 becomes 0 and 66.
QByteArray word(int v)
{
    return QByteArray(1, char(v / 250)) + char(v % 250);
}

} // namespace

// A filter frequency is each tree's own, so every way the active tree can change shows in it.
TEST(FieldBinding, TwoBindingsOnOnePathNeverDisagree)
{
    DeviceService service(nullptr, nullptr, nullptr, nullptr);
    FieldBinding a(service.trees(), QStringLiteral("music.hpfFreq"));
    FieldBinding b(service.trees(), QStringLiteral("music.hpfFreq"));
    FieldBinding other(service.trees(), QStringLiteral("music.lpfFreq"));
    QSignalSpy aChanged(&a, &FieldBinding::changed);
    QSignalSpy bChanged(&b, &FieldBinding::changed);
    QSignalSpy otherChanged(&other, &FieldBinding::changed);
    std::vector<const model::ParameterTree *> announcedTrees;
    QObject::connect(&service.trees(), &SessionTrees::fieldChanged, &service,
        [&announcedTrees](
            const QString &, model::ParameterTree *tree) { announcedTrees.push_back(tree); });

    a.setValue(500);
    EXPECT_EQ(bChanged.count(), 1);
    EXPECT_EQ(b.value(), 500);
    EXPECT_EQ(otherChanged.count(), 0);
    EXPECT_EQ(announcedTrees, std::vector<const model::ParameterTree *> { &service.singTree() });

    // The dance tree is not active yet and the helper assigns the value directly, so the bindings
    // hear of 900 through the switch that follows.
    setValue(service.danceTree(), "music.hpfFreq", 900);
    service.setSingMode(1);
    EXPECT_EQ(aChanged.count(), 2);
    EXPECT_EQ(bChanged.count(), 2);
    EXPECT_EQ(a.value(), 900);
    EXPECT_EQ(b.value(), 900);

    model::PresetTrees opened { model::createParameterTree(), model::createParameterTree() };
    setValue(opened.dance, "music.hpfFreq", 1200);
    ASSERT_TRUE(QCoro::waitFor(service.presetFiles().afterProfileOpened(std::move(opened))).isOk());
    EXPECT_EQ(bChanged.count(), 3);
    EXPECT_EQ(a.value(), 1200);
    EXPECT_EQ(b.value(), 1200);

    // A band edited in place through one binding is announced to the other.
    FieldBinding band(service.trees(), QStringLiteral("music.eq.2"));
    FieldBinding sameBand(service.trees(), QStringLiteral("music.eq.2"));
    QSignalSpy sameBandChanged(&sameBand, &FieldBinding::changed);
    // The edit goes straight into the shared field object and raises no signal; commit() is what
    // announces it.
    std::static_pointer_cast<model::EqField>(band.field())->value.gain = -30;
    band.commit();
    EXPECT_EQ(sameBandChanged.count(), 1);
    EXPECT_EQ(std::static_pointer_cast<model::EqField>(sameBand.field())->value.gain, -30);
    EXPECT_EQ(announcedTrees.back(), &service.danceTree());
}

// Against the simulated processor: the synchronisation reloads what bindings show, and a user
// change through one binding reaches the stored block and the other binding.
TEST(FieldBinding, FollowsTheSynchronisationAndWritesThrough)
{
    sim::ProcessorState state = sim::defaultProcessorState();
    state.currentMode = 3;
    // The word must sit in the block of mode 3, the current mode set above, to be what the
    // synchronisation shows.
    state.modes[3][10].replace(0, 2, word(42));
    SimLink link(state);
    FieldBinding a(link.service.trees(), QStringLiteral("system.mscVol"));
    FieldBinding b(link.service.trees(), QStringLiteral("system.mscVol"));
    QSignalSpy bChanged(&b, &FieldBinding::changed);
    ASSERT_TRUE(link.connectAndSync());
    EXPECT_GE(bChanged.count(), 1);
    EXPECT_EQ(b.value(), 42);

    a.setValue(66);
    EXPECT_EQ(b.value(), 66);
    // The other binding shows 66 at once, but the frame is still on its way; the stored block is
    // compared after it has settled.
    ASSERT_TRUE(link.settle());
    EXPECT_EQ(link.processor->state().modes[3][10].mid(0, 2), word(66));
}
