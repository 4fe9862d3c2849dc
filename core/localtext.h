#pragma once

#include <QChar>
#include <QString>

#include <string>
#include <string_view>

namespace core {

namespace detail {

// The length of the well-formed UTF-8 sequence at the start of the bytes, 0 if there is none.
inline qsizetype utf8SequenceLength(const unsigned char *bytes, qsizetype available)
{
    const unsigned char lead = bytes[0];
    if (lead < 0x80)
        return 1;
    qsizetype length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xbf;
    if (lead >= 0xc2 && lead <= 0xdf) {
        length = 2;
    } else if (lead >= 0xe0 && lead <= 0xef) {
        length = 3;
        if (lead == 0xe0)
            low = 0xa0; // overlong
        if (lead == 0xed)
            high = 0x9f; // surrogates
    } else if (lead >= 0xf0 && lead <= 0xf4) {
        length = 4;
        if (lead == 0xf0)
            low = 0x90;
        if (lead == 0xf4)
            high = 0x8f; // beyond U+10FFFF
    } else {
        return 0;
    }
    if (available < length || bytes[1] < low || bytes[1] > high)
        return 0;
    for (qsizetype i = 2; i < length; ++i) {
        if (bytes[i] < 0x80 || bytes[i] > 0xbf)
            return 0;
    }
    return length;
}

} // namespace detail

// Each byte that is not part of well-formed UTF-8 stands for itself as U+DC80 … U+DCFF.
inline constexpr char16_t kEscapeBase = 0xdc00;

// Local bytes (a file name, or a text that names one) as UTF-8 text; a byte that is not
// well-formed UTF-8 becomes kEscapeBase + byte, so that the original bytes can be recovered
// instead of being lost to U+FFFD.
inline QString textOfLocalBytes(std::string_view local)
{
    QString text;
    const auto *bytes = reinterpret_cast<const unsigned char *>(local.data());
    const auto size = qsizetype(local.size());
    qsizetype at = 0;
    while (at < size) {
        qsizetype run = 0;
        while (at + run < size) {
            const qsizetype length = detail::utf8SequenceLength(bytes + at + run, size - at - run);
            if (length == 0)
                break;
            run += length;
        }
        text += QString::fromUtf8(local.data() + at, run);
        at += run;
        if (at < size) {
            text += QChar(char16_t(kEscapeBase + bytes[at]));
            ++at;
        }
    }
    return text;
}

// The bytes textOfLocalBytes() was made from: each escape back to its byte, the rest as UTF-8.
inline std::string localBytesOfText(const QString &text)
{
    const auto isEscapedByte = [&](QString::const_iterator at) {
        const char16_t unit = at->unicode();
        return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xff
            && (at == text.cbegin() || !(at - 1)->isHighSurrogate());
    };
    std::string bytes;
    bytes.reserve(std::size_t(text.size()));
    qsizetype runStart = 0;
    for (auto it = text.cbegin(); it != text.cend(); ++it) {
        if (!isEscapedByte(it))
            continue;
        const qsizetype at = it - text.cbegin();
        bytes += text.mid(runStart, at - runStart).toStdString();
        bytes += char(it->unicode() - kEscapeBase);
        runStart = at + 1;
    }
    bytes += text.mid(runStart).toStdString();
    return bytes;
}

} // namespace core
