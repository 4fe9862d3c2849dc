#pragma once

#include "device/engine/fieldwrite.h"
#include "device/result.h"

#include <QByteArray>
#include <QCoroTask>
#include <QStringList>

#include <optional>

namespace device {

class RequestEngine;

// The processor's command set, each command one exchange through the request engine. Results
// follow one rule: a value (or true) when the processor answered; the command's failure value
// (nothing, false, an empty list) when there is no link or the exchange could not run; an
// error with the engine's text ("bytes is null", "checksum error", …) when it failed. A block
// or payload result is the reply data followed by the reply's checksum byte, as the processor
// sent it. Every request accepts only a reply of its command's shape (ReplyShapes). Reads
// (block reads, speaker names, the current mode) and block writes are sent up to three times
// when no usable reply comes; other writes are not repeated here. The engine must outlive the
// call; results are delivered on the UI thread.
namespace DeviceCommands {

using Payload = Result<std::optional<QByteArray>>;

constexpr int kSaveModeTimeoutMs = 15000;
constexpr quint8 kSpeakerPresetBlock = 11;
constexpr quint8 kPasswordAccepted = 83; // "S"

// WriteParameter (0): one field to mode (or speaker preset slot) n; the reply is not examined.
QCoro::Task<Payload> writeParameter(RequestEngine *engine, int mode, FieldWrite field);
// ReadSlotBlock (1): block bytes of speaker preset slot s (1 … 10).
QCoro::Task<Payload> readSlotBlock(RequestEngine *engine, int slot, int block);
// ReadSlotBlock of block 11: the speaker preset section of slot s, undecoded.
QCoro::Task<Payload> readSpeakerPreset(RequestEngine *engine, int slot);
// WriteModeBlock (2): a whole block of mode n; the reply is not examined.
QCoro::Task<Payload> writeModeBlock(
    RequestEngine *engine, int mode, int block, QByteArray blockBytes);
// SaveMode (3): stores the processor's working set into mode n. Waits through the processor's
// interim replies for up to 15 s; true when it ended in time without error, false when not
// sent or when only interim replies came.
QCoro::Task<Result<bool>> saveMode(RequestEngine *engine, int mode);
// PasswordCommand (8): true when the processor accepts (reply data 1 is "S"). A password that
// holds anything but the digits 0 … 9 is never sent and gives false. The digits never appear
// in a log or error.
QCoro::Task<Result<bool>> verifyPassword(RequestEngine *engine, int role, QString password);
QCoro::Task<Result<bool>> changePassword(
    RequestEngine *engine, int role, QString oldPassword, QString newPassword);
// ReadCurrentMode (9): reply data 1; also stored as the engine's deviceMode.
QCoro::Task<Result<std::optional<int>>> readCurrentMode(RequestEngine *engine);
// ReadModeBlock (11): block bytes of mode n.
QCoro::Task<Payload> readModeBlock(RequestEngine *engine, int mode, int block);
// ReadSpeakerNames (14): the reply data cut into 10-byte UTF-8 names, trimmed; a last piece
// shorter than 10 bytes (the checksum byte) is dropped. Empty when not answered.
QCoro::Task<Result<QStringList>> readSpeakerNames(RequestEngine *engine);
// WriteSpeakerName (15): true when answered.
QCoro::Task<Result<bool>> writeSpeakerName(RequestEngine *engine, int slot, QString name);
// StoreSpeakerPreset (16): the reply is not examined.
QCoro::Task<Payload> storeSpeakerPreset(RequestEngine *engine, int slot);

// Speaker names from a ReadSpeakerNames reply payload.
QStringList speakerNamesFromReply(const QByteArray &payload);

} // namespace DeviceCommands

} // namespace device
