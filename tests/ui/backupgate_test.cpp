/*
 * Drives ui::backUpOrAsk through its outcomes: a backup saved, no backup service at all, and a
 * failed backup whose question is answered yes, no or not at all. Each case pairs a
 * ScriptedBackups, or null, with a fresh or still unused FakePlatform, whose recorded calls show
 * whether a question was asked. The bool that comes back says whether the action may go on.
 */
#include "tests/support/fakeplatform.h"
#include "ui/dialogs/backupgate.h"
#include "ui/text/textservice.h"

#include <QCoroTask>

#include <gtest/gtest.h>

namespace {

// Answers every backup with the result it was given and remembers what it was asked.
class ScriptedBackups : public device::BackupBeforeAction
{
public:
    explicit ScriptedBackups(device::Result<QString> answer)
        : m_answer(std::move(answer))
    { }

    QCoro::Task<device::Result<QString>> backUp(
        QString action, std::optional<int> storedMode) override
    {
        actions.push_back(action);
        modes.push_back(storedMode);
        co_return m_answer;
    }

    std::vector<QString> actions;
    std::vector<std::optional<int>> modes;

private:
    device::Result<QString> m_answer;
};

// Blocks until the gate's coroutine has finished, so a caller can check the recorded calls
// straight after it returns.
bool passGate(device::BackupBeforeAction *backups, uitest::FakePlatform &platform,
    std::optional<int> storedMode = std::nullopt)
{
    return QCoro::waitFor(
        ui::backUpOrAsk(backups, platform, nullptr, QStringLiteral("write-mode"), storedMode));
}

} // namespace

TEST(BackupGate, GoesOnAfterABackupAndAsksOnlyWhenNoneCouldBeMade)
{
    // The question is compared word for word in English further down, so the language is set
    // before any gate runs.
    ui::text::TextService texts;
    texts.setLanguage(ui::text::Language::En);

    uitest::FakePlatform quiet;
    ScriptedBackups saved(QStringLiteral("/backups/20270105-020000-simulator-write-mode.sp"));
    EXPECT_TRUE(passGate(&saved, quiet, 3));
    EXPECT_TRUE(quiet.calls.empty());
    ASSERT_EQ(saved.actions.size(), 1U);
    EXPECT_EQ(saved.actions[0], QStringLiteral("write-mode"));
    EXPECT_EQ(saved.modes[0], std::optional<int>(3));

    // Nothing composed a backup service: the flow goes on as before, asking nothing.
    EXPECT_TRUE(passGate(nullptr, quiet));
    EXPECT_TRUE(quiet.calls.empty());

    // No backup: the question names the cause, and the answer (No by default) decides.
    for (const bool answer : { true, false }) {
        uitest::FakePlatform asking;
        asking.answers.push_back(answer);
        // The failure carries the path as well, but the question expected below keeps only the
        // cause after it.
        ScriptedBackups failing(device::Result<QString>::fail(
            QStringLiteral("cannot write /backups/x.sp: No space left on device")));
        EXPECT_EQ(passGate(&failing, asking), answer);
        ASSERT_EQ(asking.calls.size(), 1U);
        EXPECT_EQ(asking.calls[0].call, uitest::FakePlatform::Call::YesNo);
        EXPECT_EQ(asking.calls[0].text,
            QStringLiteral("No backup could be made: No space left on device. Go on without a "
                           "backup?"));
    }
    // With no answer queued the fake's reply counts as No, so the gate stays shut.
    uitest::FakePlatform unanswered;
    ScriptedBackups failing(device::Result<QString>::fail(QStringLiteral("no folder")));
    EXPECT_FALSE(passGate(&failing, unanswered));
}
