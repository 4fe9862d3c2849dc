#pragma once

#include <QByteArray>

namespace device {

// Reassembles one reply frame out of consecutive link reports [1, n, data …]. Pure state
// machine, fed one report at a time by readFrame; it never reads past a report's end.
class FrameAssembler
{
public:
    enum class Step {
        NeedMore, // the frame is not complete yet: feed the next report
        Complete, // frame() holds the frame (empty when the first report held no start byte)
    };

    // Reports whose first data byte is the keep-alive byte 255 are ignored. A report's data
    // ends where its count byte says when that count fits the report (1 … size − 2), else at
    // the report's end. Bytes that follow a complete frame in the same report are dropped.
    Step feed(const QByteArray &report);

    [[nodiscard]] const QByteArray &frame() const { return m_frame; }

private:
    QByteArray m_frame;
    int m_expected = 0;
};

} // namespace device
