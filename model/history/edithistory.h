#pragma once

#include "model/history/debouncetimer.h"
#include "model/history/recorddebounce.h"
#include "model/result.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace model {

// Undo/redo of a panel's EQ and filter settings as whole snapshots: the newest 15 are kept and
// the oldest kept one is the baseline that undo never removes. Built from a callback that takes
// a snapshot and one that applies it; owned by its panel, UI thread only.
class EditHistory
{
public:
    using Snapshot = std::vector<std::uint8_t>;
    using TakeSnapshot = std::function<Result<Snapshot>()>;
    using ApplySnapshot = std::function<void(const Snapshot &)>;
    using Warn = std::function<void(const std::string &)>;
    using Changed = std::function<void()>;

    static constexpr std::size_t kMaxSnapshots = 15;

    // The timer and clock drive record()'s one-second debounce; without a warn sink warnings go
    // to the standard error stream.
    EditHistory(TakeSnapshot take, ApplySnapshot apply, std::unique_ptr<DebounceTimer> timer,
        RecordDebounce::Clock clock = {}, Warn warn = {});

    EditHistory(const EditHistory &) = delete;
    EditHistory &operator=(const EditHistory &) = delete;

    // Takes a snapshot a second after the latest call.
    void record();
    // Takes a snapshot now; a failing snapshot changes nothing and logs a warning.
    void addRecord();
    void undo();
    void redo();
    // Forgets every snapshot and drops a pending record().
    void reset();

    // Called after every change of what can be undone or redone (the undo and redo buttons
    // follow it); one listener, replaced by the next call.
    void setChangedListener(Changed listener) { m_changed = std::move(listener); }

    [[nodiscard]] bool canUndo() const { return m_undo.size() > 1; }
    [[nodiscard]] bool canRedo() const { return !m_redo.empty(); }
    [[nodiscard]] std::size_t undoCount() const { return m_undo.size(); }
    [[nodiscard]] std::size_t redoCount() const { return m_redo.size(); }
    [[nodiscard]] bool isRecordPending() const { return m_debounce.isPending(); }

private:
    void notifyChanged() const;

    TakeSnapshot m_take;
    ApplySnapshot m_apply;
    Warn m_warn;
    Changed m_changed;
    std::deque<Snapshot> m_undo; // newest last; the front is the baseline
    std::vector<Snapshot> m_redo; // newest last
    RecordDebounce m_debounce;
};

} // namespace model
