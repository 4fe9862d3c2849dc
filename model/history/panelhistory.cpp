/*
 * Turns a panel's fields into one run of bytes and back, which gives the undo history its
 * snapshots. No names or lengths are added between fields, so decoding depends on walking the same
 * list in the same order. Applied values are then sent through a callback, posted when possible.
 */
#include "model/history/panelhistory.h"

#include "model/eq/eqband.h"

#include <utility>

namespace model {

// Both lambdas read members that are built after the base class, so neither may run before this
// constructor has finished.
PanelHistory::PanelHistory(PanelHistoryOptions options)
    : EditHistory([this] { return encodeFields(); },
        [this](const Snapshot &snapshot) { decodeFields(snapshot); }, std::move(options.timer),
        std::move(options.clock), std::move(options.warn))
    , m_fields(std::move(options.fields))
    , m_updateFrequencies(std::move(options.updateFrequencies))
    , m_post(std::move(options.post))
{ }

Result<EditHistory::Snapshot> PanelHistory::encodeFields() const
{
    Snapshot snapshot;
    for (const SnapshotPart &part : m_fields) {
        if (!part.encode)
            return Error { "a write-list field cannot be encoded" };
        part.encode(snapshot);
    }
    return snapshot;
}

void PanelHistory::decodeFields(const Snapshot &snapshot)
{
    std::span<const std::uint8_t> rest(snapshot);
    for (const SnapshotPart &part : m_fields) {
        // A field that does not fit (the list changed since the snapshot) keeps its value.
        const std::size_t used = part.decode ? part.decode(rest) : 0;
        // Without a used length the next field's start is unknown, so decoding stops here; fields
        // before it keep their new values. A length past the end would make subspan() undefined.
        if (used == 0 || used > rest.size())
            break;
        rest = rest.subspan(used);
    }
    if (!m_updateFrequencies)
        return;
    // The job holds its own copy of the callback, so it stays valid if the history goes first.
    if (m_post)
        m_post(m_updateFrequencies);
    else
        m_updateFrequencies();
}

void PanelHistory::setSender(
    std::function<void()> updateFrequencies, std::function<void(std::function<void()>)> post)
{
    m_updateFrequencies = std::move(updateFrequencies);
    m_post = std::move(post);
}

SnapshotPart PanelHistory::bandPart(EqBand &band)
{
    return {
        [&band](std::vector<std::uint8_t> &out) {
            const std::vector<std::uint8_t> bytes = band.serialize();
            out.insert(out.end(), bytes.begin(), bytes.end());
        },
        [&band](std::span<const std::uint8_t> bytes) -> std::size_t {
            return band.deserialize(bytes) ? EqBand::kSnapshotSize : 0;
        },
    };
}

} // namespace model
