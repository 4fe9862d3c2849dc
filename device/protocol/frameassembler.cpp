#include "device/protocol/frameassembler.h"

#include "device/protocol/deviceframe.h"

#include <algorithm>

namespace device {

namespace {

constexpr int kReportDataOffset = 2;
constexpr int kReportCountOffset = 1;

// Where a report's data ends. A USB device sends every IN report at its full packet size,
// zero-padded behind the data, so the count byte bounds the data whenever it can be true;
// a count that cannot be (0, or more than the report holds) leaves the whole report.
int dataEnd(const QByteArray &report)
{
    const auto size = int(report.size());
    if (size <= kReportDataOffset)
        return size;
    const int count = quint8(report.at(kReportCountOffset));
    if (count >= 1 && count <= size - kReportDataOffset)
        return kReportDataOffset + count;
    return size;
}

} // namespace

FrameAssembler::Step FrameAssembler::feed(const QByteArray &report)
{
    const int size = dataEnd(report);
    if (size > kReportDataOffset
        && quint8(report.at(kReportDataOffset)) == DeviceFrame::kKeepAliveByte)
        return Step::NeedMore;

    int s = 0;
    while (s < size) {
        if (quint8(report.at(s)) == DeviceFrame::kStartByte) {
            if (s + 1 >= size)
                break; // a start byte without its length byte begins nothing
            m_expected = quint8(report.at(s + 1));
            const int take = std::min(m_expected, size - s);
            m_frame.append(report.mid(s, take));
            // A length byte of 0 would otherwise leave the cursor where it is.
            s += std::max(m_expected, 1);
        } else if (m_expected > 0) {
            const int wanted = m_expected - int(m_frame.size());
            if (wanted > 0 && size > kReportDataOffset)
                m_frame.append(
                    report.mid(kReportDataOffset, std::min(wanted, size - kReportDataOffset)));
            break;
        } else {
            ++s;
        }
        if (m_expected > 0 && m_frame.size() >= m_expected)
            break;
    }
    return m_frame.size() >= m_expected ? Step::Complete : Step::NeedMore;
}

} // namespace device
