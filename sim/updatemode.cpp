/*
 * Plays the receiving side of a firmware update. Incoming bytes are gathered until a whole packet
 * with a correct sum is there, then its command is run and answered with a one-byte code under the
 * same command number. The commands share state that enforces their order: model check, partition
 * header, data, partition end, update end.
 */
#include "sim/updatemode.h"

#include <QtEndian>

namespace sim {

namespace {

enum Command : quint8 {
    CheckUpdateMode = 0,
    VerifyModel = 175,
    SetPartitionInfo = 164,
    TransferData = 163,
    EndPartition = 162,
    EndUpdate = 161,
};

quint32 le32(const QByteArray &bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.constData() + at);
}

} // namespace

UpdateMode::UpdateMode(QString model)
    : m_model(std::move(model))
{ }

quint32 UpdateMode::crc32(const QByteArray &bytes)
{
    quint32 crc = 0xffffffffu;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is applied without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320u & (0u - (crc & 1u)));
    }
    return ~crc;
}

QByteArray UpdateMode::packet(quint8 command, const QByteArray &params)
{
    QByteArray out(4, '\0');
    qToLittleEndian<quint16>(kHeader, out.data());
    // The 7 counts header, length, command and sum, so a one-byte reply has length 8. The sum
    // covers everything before itself.
    qToLittleEndian<quint16>(quint16(7 + params.size()), out.data() + 2);
    out.append(char(command));
    out.append(params);
    quint16 sum = 0;
    for (const char byte : out)
        sum = quint16(sum + quint8(byte));
    QByteArray tail(2, '\0');
    qToLittleEndian<quint16>(sum, tail.data());
    return out + tail;
}

void UpdateMode::restart()
{
    // Assigning a fresh object resets every member not carried over here, including ones added
    // later.
    UpdateMode fresh(m_model);
    fresh.m_skip = std::move(m_skip);
    *this = std::move(fresh);
}

std::optional<QByteArray> UpdateMode::receive(const QByteArray &packetBytes)
{
    m_pending += packetBytes;
    if (m_pending.size() < 4)
        return std::nullopt;
    if (qFromLittleEndian<quint16>(m_pending.constData()) != kHeader) {
        m_pending.clear(); // out of step: wait for the next packet start
        return std::nullopt;
    }
    const int length = qFromLittleEndian<quint16>(m_pending.constData() + 2);
    // A shorter length couldn't hold the fixed fields and would make the parameter size below
    // negative.
    if (length < 7) {
        m_pending.clear();
        return std::nullopt;
    }
    if (m_pending.size() < length)
        return std::nullopt;
    const QByteArray whole = m_pending.left(length);
    m_pending.clear(); // what follows in the last OUT packet is padding
    quint16 sum = 0;
    for (qsizetype i = 0; i < length - 2; ++i)
        sum = quint16(sum + quint8(whole.at(i)));
    // A packet with a wrong sum is dropped without a reply and changes no state.
    if (sum != qFromLittleEndian<quint16>(whole.constData() + length - 2))
        return std::nullopt;
    const auto command = quint8(whole.at(4));
    const quint8 code = handle(command, whole.mid(5, length - 7));
    return packet(command, QByteArray(1, char(code)));
}

quint8 UpdateMode::handle(quint8 command, const QByteArray &params)
{
    switch (command) {
    case CheckUpdateMode:
        return 1;
    case VerifyModel: {
        if (params.size() != 32)
            return 1;
        QByteArray ident = params;
        // "MZ350" padded with 27 zero bytes becomes "MZ350"; longer text that starts with the
        // model also passes.
        ident.replace('\0', QByteArray());
        m_modelVerified = QString::fromUtf8(ident).startsWith(m_model);
        return m_modelVerified ? 0 : 2;
    }
    case SetPartitionInfo: {
        if (!m_modelVerified || params.size() != 13)
            return 3;
        const quint32 base = le32(params, 0);
        // Answered before any field changes, so a skipped address opens no partition.
        if (m_skip.count(base))
            return 2;
        m_dataLen = le32(params, 4);
        m_crc = le32(params, 8);
        m_fill = quint8(params.at(12));
        m_received.clear();
        m_inPartition = true;
        return 0;
    }
    case TransferData:
        if (!m_inPartition || params.isEmpty() || params.size() % 16 != 0)
            return 3;
        m_received += params;
        m_dataTaken += params.size();
        return 0;
    case EndPartition: {
        if (!m_inPartition)
            return 3;
        m_inPartition = false;
        QByteArray partition = m_received.left(m_dataLen);
        // Chunks come in multiples of 16, so a 20-byte partition sent as 32 bytes is cut to 20;
        // with only 16 received, 4 fill bytes are added before the CRC.
        partition.append(QByteArray(qsizetype(m_dataLen) - partition.size(), char(m_fill)));
        const bool good = crc32(partition) == m_crc;
        // One bad partition blocks EndUpdate until restart().
        m_allVerified = m_allVerified && good;
        if (good)
            ++m_partitionsWritten;
        return good ? 0 : 1;
    }
    case EndUpdate:
        m_finished = m_modelVerified && m_allVerified && !m_inPartition;
        return m_finished ? 0 : 1;
    default:
        return 4;
    }
}

} // namespace sim
