#pragma once

#include "device/engine/fieldwrite.h"

#include <QByteArray>
#include <QString>

#include <optional>

// Request bytes of every command the processor understands, without the engine's final
// checksum byte. Byte 5 is the length of the frame through its (first) checksum; 35 ("#") is
// the filler where a command takes no parameter.
namespace device::CommandFrames {

enum Code : quint8 {
    WriteParameter = 0,
    ReadSlotBlock = 1,
    WriteModeBlock = 2,
    SaveMode = 3,
    PasswordCommand = 8,
    ReadCurrentMode = 9,
    ReadModeBlock = 11,
    ReadSpeakerNames = 14,
    WriteSpeakerName = 15,
    StoreSpeakerPreset = 16,
    Identify = 250,
    KeepAlive = 255,
};

// Password roles.
enum Role : quint8 { KeyboardLock = 0, UserManagement = 2 };

constexpr int kSpeakerNameBytes = 10;

// 254, 0, mode, menu, menuIdx, 7 + value size, value bytes.
QByteArray writeParameter(quint8 mode, const FieldWrite &field);
QByteArray readSlotBlock(quint8 slot, quint8 block);
// 254, 2, mode, block, 0, (k + 7) mod 256, k block bytes.
QByteArray writeModeBlock(quint8 mode, quint8 block, const QByteArray &blockBytes);
QByteArray saveMode(quint8 mode);
// 254, 8, 0, role, 0, 7 + k, k digit bytes (character "7" → byte 7), own checksum.
// Nothing when the password holds anything but the digits 0 … 9 or is too long for a frame.
std::optional<QByteArray> verifyPassword(quint8 role, const QString &password);
// 254, 8, 0, role, 1, 7 + both digit counts, old digits, new digits, own checksum.
std::optional<QByteArray> changePassword(
    quint8 role, const QString &oldPassword, const QString &newPassword);
QByteArray readCurrentMode();
QByteArray readModeBlock(quint8 mode, quint8 block);
QByteArray readSpeakerNames();
// 254, 15, slot, 35, 35, 19, 35, 35, the name's UTF-8 bytes in 10 zero bytes (cut at a
// character boundary when longer).
QByteArray writeSpeakerName(quint8 slot, const QString &name);
QByteArray storeSpeakerPreset(quint8 slot);
// 254, 250, 35, 35, 35, 7 + text length, the text's UTF-8 bytes, own checksum. Discovery sends
// it without the engine, with the final checksum appended (DeviceFrame::serialize).
QByteArray identify(const QString &text);
QByteArray keepAlive();

} // namespace device::CommandFrames
