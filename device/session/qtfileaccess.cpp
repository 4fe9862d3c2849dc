#include "device/session/qtfileaccess.h"

#include "model/presets/filestore.h"

namespace device {

namespace {

constexpr char16_t kEscapeBase = 0xdc00;

bool isEscapedByte(QString::const_iterator at, QString::const_iterator begin)
{
    const char16_t unit = at->unicode();
    return unit >= kEscapeBase + 0x80 && unit <= kEscapeBase + 0xff
        && (at == begin || !(at - 1)->isHighSurrogate());
}

// The length of the well-formed UTF-8 sequence at the start of the bytes, 0 if there is none.
qsizetype utf8SequenceLength(const unsigned char *bytes, qsizetype available)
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

} // namespace

std::filesystem::path QtFileAccess::localPath(const QString &name)
{
#ifdef _WIN32
    return std::filesystem::path(name.toStdWString());
#else
    std::string bytes;
    bytes.reserve(std::size_t(name.size()));
    qsizetype runStart = 0;
    for (auto it = name.cbegin(); it != name.cend(); ++it) {
        if (!isEscapedByte(it, name.cbegin()))
            continue;
        const qsizetype at = it - name.cbegin();
        bytes += name.mid(runStart, at - runStart).toStdString();
        bytes += char(it->unicode() - kEscapeBase);
        runStart = at + 1;
    }
    bytes += name.mid(runStart).toStdString();
    return { bytes };
#endif
}

QString QtFileAccess::nameOf(const QByteArray &localName)
{
    QString name;
    const auto *bytes = reinterpret_cast<const unsigned char *>(localName.constData());
    qsizetype at = 0;
    while (at < localName.size()) {
        qsizetype run = 0;
        while (at + run < localName.size()) {
            const qsizetype length
                = utf8SequenceLength(bytes + at + run, localName.size() - at - run);
            if (length == 0)
                break;
            run += length;
        }
        name += QString::fromUtf8(localName.constData() + at, run);
        at += run;
        if (at < localName.size()) {
            name += QChar(char16_t(kEscapeBase + bytes[at]));
            ++at;
        }
    }
    return name;
}

QCoro::Task<Result<QByteArray>> QtFileAccess::readFile(QString path, qint64 maxSize)
{
    // The size is checked before anything is read, so no file can exhaust memory.
    const auto bytes
        = model::readWholeFile(localPath(path), std::uintmax_t(qMax<qint64>(maxSize, 0)));
    if (!bytes)
        co_return Result<QByteArray>::fail(nameOf(QByteArray::fromStdString(bytes.error())));
    co_return Result<QByteArray>::ok(
        QByteArray(reinterpret_cast<const char *>(bytes->data()), qsizetype(bytes->size())));
}

QCoro::Task<Result<void>> QtFileAccess::saveFile(QString path, QByteArray bytes)
{
    // The program's one safe save, shared with the offline file commands.
    const std::vector<std::uint8_t> data(bytes.cbegin(), bytes.cend());
    const auto saved = model::writeWholeFile(localPath(path), data);
    if (!saved)
        co_return Result<void>::fail(nameOf(QByteArray::fromStdString(saved.error())));
    co_return Result<void>::ok();
}

} // namespace device
