/*
 * Keeps undo and redo as two stacks of whole snapshots, with the current state at the back of
 * m_undo. record() only starts the debounce, whose callback addRecord() takes the snapshot; undo()
 * and redo() move one snapshot across and apply the new back.
 */
#include "model/history/edithistory.h"

#include <iostream>
#include <utility>

namespace model {

EditHistory::EditHistory(TakeSnapshot take, ApplySnapshot apply,
    std::unique_ptr<DebounceTimer> timer, RecordDebounce::Clock clock, Warn warn)
    : m_take(std::move(take))
    , m_apply(std::move(apply))
    , m_warn(std::move(warn))
    , m_debounce([this] { addRecord(); }, std::move(timer), std::move(clock))
{ }

void EditHistory::record()
{
    m_debounce.start();
}

void EditHistory::addRecord()
{
    Result<Snapshot> snapshot
        = m_take ? m_take() : Result<Snapshot>(Error { "no snapshot source" });
    if (!snapshot) {
        const std::string text = "edit history: snapshot failed: " + snapshot.error().toStdString();
        if (m_warn)
            m_warn(text);
        else
            std::cerr << "Warning: " << text << '\n';
        return;
    }
    if (m_undo.size() >= kMaxSnapshots)
        m_undo.pop_front();
    m_undo.push_back(std::move(snapshot).value());
    // A new state starts a new branch, so the undone snapshots no longer follow from it.
    m_redo.clear();
    notifyChanged();
}

void EditHistory::undo()
{
    // The last snapshot has nothing before it to apply: with A and B stored, one undo applies A
    // and a second does nothing.
    if (m_undo.size() <= 1)
        return;
    m_redo.push_back(std::move(m_undo.back()));
    m_undo.pop_back();
    if (m_apply)
        m_apply(m_undo.back());
    notifyChanged();
}

void EditHistory::redo()
{
    if (m_redo.empty())
        return;
    m_undo.push_back(std::move(m_redo.back()));
    m_redo.pop_back();
    if (m_apply)
        m_apply(m_undo.back());
    notifyChanged();
}

void EditHistory::reset()
{
    // Cancelled first, so a pending record cannot refill the cleared history.
    m_debounce.cancel();
    m_undo.clear();
    m_redo.clear();
    notifyChanged();
}

void EditHistory::notifyChanged() const
{
    if (m_changed)
        m_changed();
}

} // namespace model
