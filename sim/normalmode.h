#pragma once

#include "sim/fieldmap.h"
#include "sim/processorstate.h"

#include <QByteArray>

#include <vector>

namespace sim {

// The processor in normal operation: gathers request frames out of link reports and answers
// each with reply frames, changing the stored state as the command says.
class NormalMode
{
public:
    struct Reply
    {
        QByteArray frame;
        bool interim = false; // an "still working" reply of a long operation
    };

    NormalMode(ProcessorState &state, const FieldMap &fields);

    // One report's data bytes (after [1, n]). Returns the replies to the frames it completed.
    std::vector<Reply> receive(const QByteArray &reportData);

    // How many interim replies SaveMode sends before its final one.
    void setSaveModeInterimReplies(int count) { m_saveInterim = count; }
    // A unit that names no speaker slots: ReadSpeakerNames gets a reply without data.
    void setNoSpeakerNames(bool none) { m_noSpeakerNames = none; }

    // A field whose writes are acknowledged but not stored (block -1: none).
    void setUnstoredField(int block, int index)
    {
        m_unstoredBlock = block;
        m_unstoredIndex = index;
    }

    // True when the last frame handled changed stored state (for persisting it).
    bool takeStateChanged();

    static constexpr const char *kIdentity = "MZ-350 SIM 1.0";

private:
    std::vector<Reply> handleFrame(const QByteArray &frame);
    QByteArray applyParameter(int mode, int block, int index, const QByteArray &value);
    QByteArray *blockFor(int mode, int block);
    bool passwordCommand(int role, int flag, const QByteArray &digits);

    ProcessorState &m_state;
    const FieldMap &m_fields;
    QByteArray m_pending; // a frame begun in an earlier report
    int m_saveInterim = 3;
    bool m_changed = false;
    bool m_noSpeakerNames = false;
    int m_unstoredBlock = -1;
    int m_unstoredIndex = -1;
};

} // namespace sim
