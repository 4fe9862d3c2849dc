#include "device/protocol/frameassembler.h"

#include "device/protocol/deviceframe.h"

#include <algorithm>

namespace device {

namespace {
constexpr int kReportDataOffset = 2;
}

FrameAssembler::Step FrameAssembler::feed(const QByteArray &report)
{
    const auto size = int(report.size());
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
                m_frame.append(report.mid(kReportDataOffset, wanted));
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
