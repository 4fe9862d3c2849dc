#include "ui/text/failuretext.h"

#include "ui/text/text.h"

#include <array>
#include <utility>

namespace ui::text {

namespace {

// Causes as the file reader and writer, the archive reader and the session word them, with the
// key of their text.
constexpr std::array<std::pair<const char16_t *, const char16_t *>, 9> kKnownCauses { {
    { u"Not a zip archive", u"reason.notZip" },
    { u"No space left on device", u"reason.noSpace" },
    { u"Permission denied", u"reason.permission" },
    { u"No such file or directory", u"reason.noFile" },
    { u"Read-only file system", u"reason.readOnly" },
    { u"Invalid metadata", u"reason.invalidMetadata" },
    { u"invalid version or code", u"reason.invalidVersion" },
    { u"Invalid data", u"reason.invalidData" },
    { u"not connected", u"disconnected" },
} };

// "cannot <verb> <path>: <cause>": the path may hold ": " itself, the system's cause does not.
QString causeOf(const QString &reason)
{
    if (!reason.startsWith(u"cannot "))
        return reason;
    const qsizetype colon = reason.lastIndexOf(u": ");
    return colon < 0 ? reason : reason.mid(colon + 2);
}

} // namespace

QString reasonText(const QString &reason)
{
    QString cause = causeOf(reason.trimmed());
    for (const auto &[known, key] : kKnownCauses) {
        if (cause == QStringView(known))
            return text(key);
    }
    return cause;
}

QString withReason(QStringView key, const QString &reason)
{
    const QString shown = reasonText(reason);
    if (shown.isEmpty())
        return text(key);
    return text(u"msg.failedBecause",
        { { QStringLiteral("message"), text(key) }, { QStringLiteral("reason"), shown } });
}

} // namespace ui::text
