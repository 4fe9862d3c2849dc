#pragma once

#include "device/engine/fieldwrite.h"
#include "device/result.h"
#include "device/session/blockverifier.h"
#include "device/session/sessionoutcome.h"
#include "model/params/fieldcopy.h"
#include "model/params/parametertree.h"
#include "model/presets/presetfile.h"

#include <QCoroTask>
#include <QObject>
#include <QPointer>

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace device {

class DeviceConnection;
class RequestEngine;
class SessionTrees;

// The processor's stored modes: reading a mode's sing and dance sets into the trees, asking the
// processor to store one, copying the active tree into the other family, and the block and
// field-list writes the panels and preset files use. UI thread only; engine, connection and
// trees must outlive it (the session's facade owns all of them).
class ModeOperations : public QObject
{
    Q_OBJECT

public:
    static constexpr int kModeOffset = 11;
    // The mode names the system panel offers, by mode number.
    static constexpr std::array<std::string_view, 10> kModes
        = { "POP", "PRO", "STE", "P01", "P02", "P03", "P04", "P05", "P06", "P07" };

    // Of a mode number m: the sing set m (or m − 11), the dance set m + 11 (or m).
    static int singModeNumOf(int mode) { return mode < kModeOffset ? mode : mode - kModeOffset; }
    static int danceModeNumOf(int mode) { return mode < kModeOffset ? mode + kModeOffset : mode; }

    ModeOperations(RequestEngine *engine, DeviceConnection *connection, SessionTrees *trees,
        QObject *parent = nullptr);

    [[nodiscard]] int currentMode() const { return m_currentMode; }
    [[nodiscard]] int singModeNum() const { return singModeNumOf(m_currentMode); }
    [[nodiscard]] int danceModeNum() const { return danceModeNumOf(m_currentMode); }
    [[nodiscard]] bool connected() const;

    // Reads mode m's sing and dance sets into the trees (keep-alives off meanwhile), then
    // announces the active tree. Fails with the engine's error, or "bytes is null" for a block
    // that was not answered; sing blocks decoded before it stay in the tree, the dance tree is
    // only replaced once complete.
    [[nodiscard]] QCoro::Task<Result<bool>> loadMode(int mode);
    // Mode m's sing and dance sets as stored, read into trees of their own (keep-alives off
    // meanwhile), the dance tree sharing the sing tree's fields as the session's do: neither
    // the session's trees nor what plays change. Fails as loadMode does.
    [[nodiscard]] QCoro::Task<Result<model::PresetTrees>> readStoredMode(int mode);
    // SaveMode(m): false when not connected or not completed.
    [[nodiscard]] QCoro::Task<bool> saveMode(int mode);
    // Copies the active tree into the other tree and into the processor's other set of the same
    // mode: system.singMode = other, WriteModeBlock 0 … 9, system.singMode = active. The
    // processor is put back on the active family even after a failure.
    [[nodiscard]] QCoro::Task<Result<void>> copyMode();
    // WriteModeBlock of blocks 0 … 9 of mode m from the tree (the system block never), then
    // the read-back: ok only when the set holds the tree's values, else fails naming what
    // was not written and every path that still differs.
    [[nodiscard]] QCoro::Task<Result<void>> writeAllBlocks(model::ParameterTree tree, int mode);
    // What writeAllBlocks means to store, snapshotted, sections named under prefix ("dance.").
    static std::vector<BlockVerifier::IntendedBlock> intendedBlocks(
        const model::ParameterTree &tree, int mode, const std::string &prefix = {});
    // WriteModeBlock of each intended block in turn. A block write without an answer does not
    // stop the rest: the processor may well have taken it, and the read-back tells.
    [[nodiscard]] QCoro::Task<> sendBlocks(std::vector<BlockVerifier::IntendedBlock> blocks);
    // The read-back of blocks sent, resending a differing block once.
    [[nodiscard]] QCoro::Task<BlockVerifier::WriteCheck> verifyBlocks(
        std::vector<BlockVerifier::IntendedBlock> blocks);
    // WriteParameter for each field of listWriteFields(subtree, selection), awaited in turn,
    // to deviceMode; name is the subtree's path ("music") for the write keys.
    [[nodiscard]] QCoro::Task<Result<void>> writeFieldList(
        model::ParamNode subtree, std::string name, model::WriteSelection selection = {});
    // WriteParameter for every field of the subtree (levels included), in walk order, each
    // awaited, to deviceMode: a record of the processor's fields sent as a whole (the custom
    // reverb values).
    [[nodiscard]] QCoro::Task<Result<void>> writeAllFields(
        model::ParamNode subtree, std::string name);

    // The mode the processor plays (ReadCurrentMode); single-parameter edits go to it.
    [[nodiscard]] int runningMode() const;
    // True when mode m's sets are the running ones, so reading m changes nothing on the
    // processor.
    [[nodiscard]] bool isRunning(int mode) const;
    // Makes mode m's stored data the running data: m's sing and dance sets are read, written
    // over the running mode's sets (blocks 0 … 9; the running system block stays) and read
    // back, then the trees are reloaded from the running mode, so the screens show exactly what
    // plays and every edit lands where it shows. Fails naming what was not written.
    [[nodiscard]] QCoro::Task<Result<void>> takeIntoRunning(int mode);

    // The system panel's "Read": loadMode for the running mode, takeIntoRunning for another
    // (the caller has asked for consent: it replaces the running mode's data). And "Write".
    [[nodiscard]] QCoro::Task<SessionOutcome> handleReadMode(int mode);
    // Refused for a guest (system.sysAuthorityCtrl 0) before anything is sent.
    [[nodiscard]] QCoro::Task<SessionOutcome> handleWriteMode(int mode);

Q_SIGNALS:
    // A read-back found blocks that differ from what was written: the trees may no longer hold
    // what the processor holds.
    void writeCheckFailed();
    // The trees now hold what a mode holds: a mode was read into them, or SaveMode stored them.
    void stored();
    // Values changed in the trees in place are being sent (a field list, a whole record, the
    // copy into the other family): the trees' own announcements did not tell of them.
    void valuesSent();

private:
    // Sends the writes one after another, each awaited; stops at the first failure.
    QCoro::Task<Result<void>> sendWrites(std::vector<FieldWrite> writes);
    // Stores system.singMode and sends it, awaited, to deviceMode.
    QCoro::Task<Result<void>> sendSingModeValue(int value);

    QPointer<RequestEngine> m_engine;
    QPointer<DeviceConnection> m_connection;
    SessionTrees *m_trees;
    int m_currentMode = 0;
};

} // namespace device
