#include "sim/normalmode.h"

#include "sim/wireformat.h"

namespace sim {

namespace {

constexpr quint8 kOk = 83; // 'S'
constexpr quint8 kFail = 70; // 'F'

// Total bytes of a request frame: the length byte counts through the first checksum; the
// password and identify commands carry one more checksum byte behind it.
int requestLength(const QByteArray &frame)
{
    const auto command = quint8(frame.at(1));
    const int length = quint8(frame.at(5));
    return (command == 8 || command == 250) ? length + 1 : length;
}

// The payload is two bytes, the command being answered and 'S' or 'F'; replyFrame wraps it for the
// link.
QByteArray status(quint8 command, bool ok)
{
    QByteArray data;
    data.append(char(command));
    data.append(char(ok ? kOk : kFail));
    return replyFrame(data);
}

// Digits arrive as the values 0 to 9, not as characters: bytes 1, 2, 3 become "123". One byte
// above 9 discards the whole text.
QString digitsText(const QByteArray &digits)
{
    QString text;
    for (const char d : digits) {
        if (quint8(d) > 9)
            return {};
        text += QChar(u'0' + quint8(d));
    }
    return text;
}

} // namespace

// Both arguments are held by reference, so they must outlive this object.
NormalMode::NormalMode(ProcessorState &state, const FieldMap &fields)
    : m_state(state)
    , m_fields(fields)
{ }

// Reading clears the flag. Until then it stays set over later frames, so a caller may process
// several before asking.
bool NormalMode::takeStateChanged()
{
    const bool changed = m_changed;
    m_changed = false;
    return changed;
}

std::vector<NormalMode::Reply> NormalMode::receive(const QByteArray &reportData)
{
    std::vector<Reply> replies;
    // The keep-alive byte is recognised only between frames; inside a frame the same value is
    // ordinary data. Bytes ahead of the frame start are dropped.
    if (m_pending.isEmpty()) {
        if (reportData.startsWith(char(kKeepAlive)))
            return replies;
        const qsizetype start = reportData.indexOf(char(kFrameStart));
        if (start < 0)
            return replies;
        m_pending = reportData.mid(start);
    } else {
        m_pending += reportData;
    }
    // The length byte is at offset 5, so requestLength needs six bytes; a shorter piece waits for
    // the next report.
    if (m_pending.size() < 6)
        return replies;
    const int length = requestLength(m_pending);
    if (m_pending.size() < length)
        return replies;
    const QByteArray frame = m_pending.left(length);
    // Cleared before the checksum test, so a bad frame and anything behind the frame are dropped
    // and the next report starts a new search.
    m_pending.clear();
    // A frame whose checksum does not add up is ignored, as the hardware does.
    if (checksumOf(frame.left(length - 1)) != quint8(frame.at(length - 1)))
        return replies;
    return handleFrame(frame.left(length - 1));
}

// For block 11 the mode argument is a speaker slot counted from 1, so mode 1 gives
// speakerPresets[0]; for other blocks it is a mode counted from 0. The pointer leads into m_state
// and is null for an address out of range.
QByteArray *NormalMode::blockFor(int mode, int block)
{
    if (block == 11) {
        if (mode < 1 || mode > ProcessorState::kSpeakerSlots)
            return nullptr;
        return &m_state.speakerPresets[size_t(mode - 1)];
    }
    if (mode < 0 || mode >= ProcessorState::kModes || block < 0 || block >= ProcessorState::kBlocks)
        return nullptr;
    return &m_state.modes[size_t(mode)][size_t(block)];
}

QByteArray NormalMode::applyParameter(int mode, int block, int index, const QByteArray &value)
{
    QByteArray *bytes = blockFor(mode, block);
    const auto slot = m_fields.find(block, index);
    if (!bytes || !slot || slot->offset + slot->width > bytes->size())
        return status(0, false);
    // Tested after the address checks, so success is reported only for a field that exists, with
    // neither the block nor the change flag touched.
    if (block == m_unstoredBlock && index == m_unstoredIndex)
        return status(0, true);
    // A one-byte field travels as a word; the block keeps its low digit.
    const QByteArray stored = slot->width == 1 ? value.right(1) : value.left(slot->width);
    // A value too short for its field is refused; replacing equal lengths keeps the block's size
    // and the later offsets intact.
    if (stored.size() != slot->width)
        return status(0, false);
    bytes->replace(slot->offset, slot->width, stored);
    m_changed = true;
    return status(0, true);
}

// Flag 0 compares the digits with the stored password, and flag 1 replaces it. Only roles 0 and 2
// have a password; other roles fail.
bool NormalMode::passwordCommand(int role, int flag, const QByteArray &digits)
{
    QString *stored = role == 0 ? &m_state.keyboardPassword
        : role == 2             ? &m_state.userPassword
                                : nullptr;
    if (!stored)
        return false;
    const qsizetype length = stored->size();
    if (flag == 0)
        return digitsText(digits) == *stored;
    // A change carries the old and new passwords back to back, both of the stored length: for four
    // digits, eight bytes, the first four being the old ones.
    if (flag != 1 || digits.size() != 2 * length)
        return false;
    const QString oldText = digitsText(digits.left(length));
    const QString newText = digitsText(digits.mid(length));
    // A new password with a byte above 9 comes back empty from digitsText, and the length test
    // turns it down.
    if (oldText != *stored || newText.size() != length)
        return false;
    *stored = newText;
    return true;
}

std::vector<NormalMode::Reply> NormalMode::handleFrame(const QByteArray &frame)
{
    const auto command = quint8(frame.at(1));
    const int p1 = quint8(frame.at(2));
    const int p2 = quint8(frame.at(3));
    const int p3 = quint8(frame.at(4));
    const QByteArray body = frame.mid(6);
    std::vector<Reply> replies;
    switch (command) {
    case 0: // WriteParameter: mode, block, index, value bytes
        replies.push_back({ applyParameter(p1, p2, p3, body), false });
        break;
    case 1: { // ReadSlotBlock: slot, block 11
        const QByteArray *block = blockFor(p1, p2);
        replies.push_back({ block ? replyFrame(*block) : status(1, false), false });
        break;
    }
    case 2: { // WriteModeBlock: mode, block, bytes
        QByteArray *block = blockFor(p1, p2);
        if (block && p2 != 11) {
            QByteArray stored = body;
            const auto slot
                = p2 == m_unstoredBlock ? m_fields.find(p2, m_unstoredIndex) : std::nullopt;
            if (slot && slot->offset + slot->width <= std::min(stored.size(), block->size()))
                stored.replace(slot->offset, slot->width, block->mid(slot->offset, slot->width));
            *block = stored;
            m_changed = true;
        }
        replies.push_back({ status(2, block != nullptr), false });
        break;
    }
    case 3: // SaveMode: the processor stores its working set; it reports progress meanwhile
        if (p1 >= 0 && p1 < ProcessorState::kModes) {
            m_state.currentMode = p1;
            m_changed = true;
        }
        for (int i = 0; i < m_saveInterim; ++i)
            replies.push_back({ replyFrame(QByteArray(1, char(kKeepAlive))), true });
        replies.push_back({ status(3, true), false });
        break;
    case 8: { // PasswordCommand: role, flag, digits, then its own checksum
        const bool ok = passwordCommand(p2, p3, body.chopped(1));
        if (ok && p3 == 1)
            m_changed = true;
        replies.push_back({ status(8, ok), false });
        break;
    }
    case 9: { // ReadCurrentMode
        QByteArray data;
        data.append(char(9));
        data.append(char(quint8(m_state.currentMode)));
        replies.push_back({ replyFrame(data), false });
        break;
    }
    case 11: { // ReadModeBlock
        const QByteArray *block = p2 == 11 ? nullptr : blockFor(p1, p2);
        if (block)
            replies.push_back({ replyFrame(*block), false });
        break;
    }
    case 14: { // ReadSpeakerNames
        QByteArray data;
        if (!m_noSpeakerNames) {
            for (const QByteArray &name : m_state.speakerNames)
                data += name.leftJustified(ProcessorState::kNameBytes, '\0', true);
        }
        replies.push_back({ replyFrame(data), false });
        break;
    }
    case 15: // WriteSpeakerName: slot, 35, 35, length, 35, 35, then the 10 name bytes
        if (p1 >= 1 && p1 <= ProcessorState::kSpeakerSlots) {
            m_state.speakerNames[size_t(p1 - 1)]
                = body.mid(2, ProcessorState::kNameBytes)
                      .leftJustified(ProcessorState::kNameBytes, '\0', true);
            m_changed = true;
        }
        replies.push_back({ status(15, p1 >= 1 && p1 <= ProcessorState::kSpeakerSlots), false });
        break;
    case 16: // StoreSpeakerPreset: the slot's preset is already stored field by field
        replies.push_back({ status(16, p1 >= 1 && p1 <= ProcessorState::kSpeakerSlots), false });
        break;
    case 250: // Identify: answer with the model text whatever was asked
        replies.push_back({ replyFrame(QByteArray(kIdentity)), false });
        break;
    default:
        break;
    }
    return replies;
}

} // namespace sim
