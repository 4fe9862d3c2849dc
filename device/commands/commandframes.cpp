#include "device/commands/commandframes.h"

#include "device/protocol/bytecodec.h"

namespace device::CommandFrames {

namespace {

constexpr quint8 kStart = 254;
constexpr quint8 kFiller = 35;
constexpr int kHeaderBytes = 6;
constexpr int kMaxFrameLength = 255;

// The length is kept modulo 256: a block of 250 bytes makes 257, which is sent as 1. The extra two
// reserved bytes fit the fillers of a short request.
QByteArray header(quint8 code, quint8 p1, quint8 p2, quint8 p3, int length)
{
    QByteArray bytes;
    bytes.reserve(kHeaderBytes + 2);
    for (const quint8 byte : { kStart, code, p1, p2, p3, quint8(length % 256) })
        bytes.append(char(byte));
    return bytes;
}

// The common eight-byte request: header, two fillers; 9 with the engine's checksum.
QByteArray shortRequest(quint8 code, quint8 p1, quint8 p2, quint8 p3)
{
    QByteArray bytes = header(code, p1, p2, p3, 9);
    bytes.append(char(kFiller));
    bytes.append(char(kFiller));
    return bytes;
}

// Converts characters to their numeric values, so "07" gives the bytes 0 and 7. An empty password
// gives an empty array, not a refusal.
std::optional<QByteArray> digitBytes(const QString &password)
{
    QByteArray digits;
    digits.reserve(password.size());
    for (const QChar c : password) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digits.append(char(c.unicode() - u'0'));
    }
    return digits;
}

// Frames that end with a checksum of their own (passwords, identify).
std::optional<QByteArray> selfChecked(
    quint8 code, quint8 p1, quint8 p2, quint8 p3, const QByteArray &data)
{
    // Six header bytes and one checksum leave room for 248 data bytes. Longer data is refused,
    // since the length byte could not state it.
    const int length = kHeaderBytes + int(data.size()) + 1;
    if (length > kMaxFrameLength)
        return std::nullopt;
    QByteArray bytes = header(code, p1, p2, p3, length);
    bytes.append(data);
    // Computed last because it covers the header, with its length, and the data.
    bytes.append(char(frameChecksum(bytes)));
    return bytes;
}

} // namespace

// A value of 4 bytes gives the length 6 + 4 + 1 = 11.
QByteArray writeParameter(quint8 mode, const FieldWrite &field)
{
    QByteArray bytes = header(WriteParameter, mode, field.menu, field.menuIdx,
        kHeaderBytes + int(field.value.size()) + 1);
    bytes.append(field.value);
    return bytes;
}

QByteArray readSlotBlock(quint8 slot, quint8 block)
{
    return shortRequest(ReadSlotBlock, slot, block, 0);
}

QByteArray writeModeBlock(quint8 mode, quint8 block, const QByteArray &blockBytes)
{
    QByteArray bytes
        = header(WriteModeBlock, mode, block, 0, int(blockBytes.size()) + kHeaderBytes + 1);
    bytes.append(blockBytes);
    return bytes;
}

QByteArray saveMode(quint8 mode)
{
    return shortRequest(SaveMode, mode, 0, 0);
}

std::optional<QByteArray> verifyPassword(quint8 role, const QString &password)
{
    const std::optional<QByteArray> digits = digitBytes(password);
    if (!digits)
        return std::nullopt;
    return selfChecked(PasswordCommand, 0, role, 0, *digits);
}

// The digits are joined without a separator or a count: "1234" and "567" give seven data bytes and
// the length 14.
std::optional<QByteArray> changePassword(
    quint8 role, const QString &oldPassword, const QString &newPassword)
{
    const std::optional<QByteArray> oldDigits = digitBytes(oldPassword);
    const std::optional<QByteArray> newDigits = digitBytes(newPassword);
    if (!oldDigits || !newDigits)
        return std::nullopt;
    return selfChecked(PasswordCommand, 0, role, 1, *oldDigits + *newDigits);
}

QByteArray readCurrentMode()
{
    return shortRequest(ReadCurrentMode, kFiller, kFiller, kFiller);
}

QByteArray readModeBlock(quint8 mode, quint8 block)
{
    return shortRequest(ReadModeBlock, mode, block, 0);
}

QByteArray readSpeakerNames()
{
    return shortRequest(ReadSpeakerNames, 0, 0, 0);
}

QByteArray writeSpeakerName(quint8 slot, const QString &name)
{
    // 19 is six header bytes, two fillers, ten name bytes and one checksum.
    QByteArray bytes = header(WriteSpeakerName, slot, kFiller, kFiller, 19);
    bytes.append(char(kFiller));
    bytes.append(char(kFiller));
    // Cut whole characters only, so the processor never shows half of one.
    QString fitting = name;
    // Measured in UTF-8 bytes, not characters: "Größe Halle" takes 13 bytes and loses its last
    // three letters to fit in 10. A surrogate pair is removed as a unit.
    while (fitting.toUtf8().size() > kSpeakerNameBytes)
        fitting.chop(
            fitting.size() >= 2 && fitting.at(fitting.size() - 1).isLowSurrogate() ? 2 : 1);
    QByteArray nameBytes = fitting.toUtf8();
    nameBytes.resize(kSpeakerNameBytes, '\0');
    bytes.append(nameBytes);
    return bytes;
}

QByteArray storeSpeakerPreset(quint8 slot)
{
    return shortRequest(StoreSpeakerPreset, slot, 0, 0);
}

// A text over 248 UTF-8 bytes gives an empty array instead of a frame.
QByteArray identify(const QString &text)
{
    return selfChecked(Identify, kFiller, kFiller, kFiller, text.toUtf8()).value_or(QByteArray());
}

QByteArray keepAlive()
{
    return { 1, char(KeepAlive) };
}

} // namespace device::CommandFrames
