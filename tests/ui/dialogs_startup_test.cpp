#include "device/session/sessiontrees.h"
#include "tests/support/simlink.h"
#include "tests/ui/dialogfixture.h"
#include "ui/controls/volumeslider.h"
#include "ui/dialogs/dirtychecker.h"
#include "ui/dialogs/startupvolumes.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <memory>

using sessiontest::SimLink;
using sessiontest::spinUntil;

namespace {

const QStringList kTracked = { QStringLiteral("system.mode"), QStringLiteral("music.initVol"),
    QStringLiteral("music.maxVol") };

using dialogtest::Synced;

// Waits for the checker's first baseline, taken a moment after it subscribed.
bool baselineTaken(ui::DirtyChecker &checker)
{
    QSignalSpy spy(&checker, &ui::DirtyChecker::baselineRetaken);
    return spinUntil([&spy] { return !spy.isEmpty(); });
}

} // namespace

// A change of a tracked field makes the checker dirty, going back to the baseline value makes
// it clean again; untracked fields never count.
TEST(DirtyChecker, ComparesTrackedFieldsWithTheBaseline)
{
    Synced synced;
    device::DeviceService &service = synced.link.service;
    ui::DirtyChecker checker(service.trees(), kTracked, nullptr, std::chrono::milliseconds(1));
    ASSERT_TRUE(baselineTaken(checker));
    EXPECT_FALSE(checker.isDirty());

    const int before = service.fieldValue("music.initVol");
    service.setFieldValue("music.initVol", before == 10 ? 11 : 10);
    EXPECT_TRUE(checker.isDirty());
    service.setFieldValue("music.initVol", before);
    EXPECT_FALSE(checker.isDirty());

    service.setFieldValue("mic1.initVol", service.fieldValue("mic1.initVol") == 5 ? 6 : 5);
    EXPECT_FALSE(checker.isDirty());

    service.setFieldValue("system.mode", 10);
    ASSERT_TRUE(checker.isDirty());
    checker.resetInitialValues();
    EXPECT_FALSE(checker.isDirty());
}

// A replaced tree becomes the new baseline only after the delay, so a notice shown for the old
// tree goes once the new one has landed.
TEST(DirtyChecker, RetakesTheBaselineAfterATreeAnnouncement)
{
    Synced synced;
    device::DeviceService &service = synced.link.service;
    ui::DirtyChecker checker(service.trees(), kTracked, nullptr, std::chrono::milliseconds(1));
    ASSERT_TRUE(baselineTaken(checker));
    QSignalSpy dirty(&checker, &ui::DirtyChecker::dirtyChanged);

    service.setFieldValue("music.maxVol", service.fieldValue("music.maxVol") == 70 ? 71 : 70);
    ASSERT_TRUE(checker.isDirty());
    service.trees().announceTreeReplaced();
    EXPECT_TRUE(checker.isDirty());
    EXPECT_TRUE(baselineTaken(checker));
    EXPECT_FALSE(checker.isDirty());
    ASSERT_EQ(dirty.count(), 2);
    EXPECT_EQ(dirty.at(0).at(0).toBool(), true);
    EXPECT_EQ(dirty.at(1).at(0).toBool(), false);
}

// Lowering Max under Init writes Init down to it first, then Max, so the processor never holds
// Init above Max, not even when the dialog closes at once; both sliders show the limit. Raising
// Max again leaves Init alone.
TEST(StartupVolumes, ALoweredMaxPullsInitDownAndWritesBoth)
{
    struct Case
    {
        const char *initPath;
        const char *maxPath;
    };
    for (const Case &c : { Case { "music.initVol", "music.maxVol" },
             Case { "mic1.initVol", "mic1.maxVol" }, Case { "effect.initVol", "effect.maxVol" } }) {
        SCOPED_TRACE(c.maxPath);
        Synced synced;
        device::DeviceService &service = synced.link.service;
        service.setFieldValue(c.maxPath, 80);
        service.setFieldValue(c.initPath, 40);
        ASSERT_TRUE(synced.link.settle());
        const QStringList initThenMax { QString::fromLatin1(c.initPath),
            QString::fromLatin1(c.maxPath) };

        // Closed in the same turn as the change.
        {
            dialogtest::WriteLog log(service.trees());
            auto volumes = std::make_unique<ui::StartupVolumes>(service.trees());
            volumes->slider(QString::fromLatin1(c.maxPath))->writeValue(30);
            volumes.reset();
            ASSERT_TRUE(synced.link.settle());
            EXPECT_EQ(log.paths, initThenMax);
            EXPECT_EQ(dialogtest::stored(synced.link, c.maxPath), 30);
            EXPECT_EQ(dialogtest::stored(synced.link, c.initPath), 30);
        }

        ui::StartupVolumes volumes(service.trees());
        ui::VolumeSlider *init = volumes.slider(QString::fromLatin1(c.initPath));
        ui::VolumeSlider *max = volumes.slider(QString::fromLatin1(c.maxPath));
        ASSERT_NE(init, nullptr);
        ASSERT_NE(max, nullptr);
        EXPECT_EQ(init->value(), 30);

        dialogtest::WriteLog log(service.trees());
        QStringList &written = log.paths;
        max->writeValue(20);
        ASSERT_TRUE(spinUntil([&] { return init->value() == 20; }));
        ASSERT_TRUE(synced.link.settle());
        QCoreApplication::processEvents();
        EXPECT_EQ(written,
            QStringList({ QString::fromLatin1(c.initPath), QString::fromLatin1(c.maxPath) }));
        EXPECT_EQ(max->value(), 20);
        EXPECT_EQ(dialogtest::stored(synced.link, c.maxPath), 20);
        EXPECT_EQ(dialogtest::stored(synced.link, c.initPath), 20);

        written.clear();
        max->writeValue(60);
        ASSERT_TRUE(synced.link.settle());
        QCoreApplication::processEvents();
        EXPECT_EQ(written, QStringList({ QString::fromLatin1(c.maxPath) }));
        EXPECT_EQ(init->value(), 20);
    }
}
