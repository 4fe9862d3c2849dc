#pragma once

#include "model/history/edithistory.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

namespace model {

class EqBand;

// One entry of a panel's write list as the history sees it: how the field appends its encoding
// and how it takes its value back. Parameter fields plug in with their block codec; a bare band
// with its 12-byte snapshot (bandPart).
struct SnapshotPart
{
    std::function<void(std::vector<std::uint8_t> &out)> encode;
    // Reads the field from the start of the bytes; returns the bytes used, 0 when they do not fit.
    std::function<std::size_t(std::span<const std::uint8_t> bytes)> decode;
};

// What a panel gives its history.
struct PanelHistoryOptions
{
    // The panel's write list.
    std::vector<SnapshotPart> fields;
    // Sends the fields to the processor and refreshes the panel; starts asynchronous work.
    std::function<void()> updateFrequencies;
    // Runs a job on the next turn of the event loop; without it the job runs at once.
    std::function<void(std::function<void()>)> post;
    std::unique_ptr<DebounceTimer> timer;
    RecordDebounce::Clock clock;
    EditHistory::Warn warn;
};

// The edit history of one channel or effect panel: a snapshot is the concatenated encodings of
// the panel's write list; applying one decodes it into the same fields and then, on the next
// turn of the event loop, sends them to the processor. Owned by the panel; UI thread only.
class PanelHistory : public EditHistory
{
public:
    explicit PanelHistory(PanelHistoryOptions options);

    // A write-list entry over a band held in memory, using the band's 12-byte snapshot. The band
    // must outlive the history.
    static SnapshotPart bandPart(EqBand &band);

    // Replaces how applied snapshots are sent: a panel that takes over the history of a closed
    // one sends through itself from now on.
    void setSender(
        std::function<void()> updateFrequencies, std::function<void(std::function<void()>)> post);

private:
    [[nodiscard]] Result<Snapshot> encodeFields() const;
    void decodeFields(const Snapshot &snapshot);

    std::vector<SnapshotPart> m_fields;
    std::function<void()> m_updateFrequencies;
    std::function<void(std::function<void()>)> m_post;
};

} // namespace model
