#pragma once

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <optional>
#include <set>

namespace sim {

// The processor waiting for new firmware: little-endian packets 78 DA, length, command,
// parameters, 16-bit sum. It checks the model text, takes partitions chunk by chunk and checks
// each partition's CRC-32 the way the boot loader does.
class UpdateMode
{
public:
    static constexpr quint16 kHeader = 55928;

    explicit UpdateMode(QString model = QStringLiteral("MZ350"));

    // Raw bytes as they arrive in OUT packets (zero padded). Returns a reply packet when a
    // command packet is complete.
    std::optional<QByteArray> receive(const QByteArray &packet);

    // Base addresses the processor already holds and answers "skip" (code 2) for.
    void setSkippedAddresses(std::set<quint32> addresses) { m_skip = std::move(addresses); }

    [[nodiscard]] bool updateFinished() const { return m_finished; }
    // Partition data taken since the loader started.
    [[nodiscard]] qint64 dataTaken() const { return m_dataTaken; }
    // The loader starts again, as after the unit was plugged in anew: nothing verified, nothing
    // taken; the model and the partitions it holds stay.
    void restart();
    [[nodiscard]] int partitionsWritten() const { return m_partitionsWritten; }

    static QByteArray packet(quint8 command, const QByteArray &params);
    static quint32 crc32(const QByteArray &bytes);

private:
    quint8 handle(quint8 command, const QByteArray &params);

    QString m_model;
    QByteArray m_pending;
    std::set<quint32> m_skip;

    bool m_modelVerified = false;
    bool m_inPartition = false;
    quint32 m_dataLen = 0;
    quint32 m_crc = 0;
    quint8 m_fill = 0;
    QByteArray m_received;
    qint64 m_dataTaken = 0;
    bool m_allVerified = true;
    int m_partitionsWritten = 0;
    bool m_finished = false;
};

} // namespace sim
