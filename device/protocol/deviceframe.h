#pragma once

#include "device/result.h"

#include <QByteArray>

#include <optional>

namespace device {

// One request or reply of the device protocol. A request's payload already starts with 254
// and carries its length byte; serialising only appends the checksum. A reply's payload is the
// reply data followed by the reply's checksum byte (payload index 0 is frame offset 2).
class DeviceFrame
{
public:
    static constexpr quint8 kStartByte = 254;
    static constexpr quint8 kKeepAliveByte = 255;

    DeviceFrame() = default;
    explicit DeviceFrame(std::optional<QByteArray> payload, bool withChecksum = true)
        : m_payload(std::move(payload))
        , m_withChecksum(withChecksum)
    { }

    [[nodiscard]] const std::optional<QByteArray> &payload() const { return m_payload; }
    [[nodiscard]] bool withChecksum() const { return m_withChecksum; }

    // The payload, then its frameChecksum when withChecksum is set; no payload gives no bytes.
    [[nodiscard]] QByteArray serialize() const;

    // Reads a reassembled reply: a leading 255 gives the payload [255]; otherwise the frame
    // must start with 254 ("invalid frame") and, with withChecksum, its checksum must match
    // ("checksum error"). A frame too short to hold its own length byte, or one whose length
    // byte claims less than start, length and checksum, is an "invalid frame"; one cut short
    // before its checksum fails the checksum test.
    static Result<DeviceFrame> deserialize(const QByteArray &bytes, bool withChecksum = true);

private:
    std::optional<QByteArray> m_payload;
    bool m_withChecksum = true;
};

} // namespace device
