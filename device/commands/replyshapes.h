#pragma once

#include <QByteArray>

#include <functional>

// What each command's reply can look like. Replies carry no echo of their request, so the
// length and the few bytes the program reads are all that tells a reply to the request in
// flight from a late reply to an earlier one. Each check takes the reply payload (reply data
// followed by the checksum byte) and rejects only what the answer to its command cannot be.
namespace device::ReplyShapes {

using Check = std::function<bool(const QByteArray &payload)>;

// Longest status reply accepted: shorter than the smallest parameter block (16 bytes).
constexpr int kMaxStatusData = 15;
// Mode numbers the processor keeps: ten sing and ten dance sets and their spare numbers.
constexpr int kModeCount = 22;
// ReadSpeakerNames answers at most one 10-byte name per speaker preset slot.
constexpr int kMaxSpeakerNames = 10;

// A reply that is not examined (writes, SaveMode, passwords): up to kMaxStatusData data bytes.
Check status();
// ReadCurrentMode: a short reply whose data 1 is a mode number.
Check currentMode();
// ReadModeBlock / ReadSlotBlock of block b: exactly the block's byte count; any length for a
// block number the program does not know.
Check block(int block);
// ReadSpeakerNames: whole 10-byte names, at most one per slot.
Check speakerNames();

// Data bytes of a payload (its last byte is the reply's checksum).
int dataLength(const QByteArray &payload);

} // namespace device::ReplyShapes
