#pragma once

#include <QString>
#include <QStringView>

namespace ui::text {

// A failure's message followed by why it failed, in the language in force where a text
// exists: "Open failed: Not a zip archive", "打开失败：不是 ZIP 压缩文件". Without a reason the
// message stands alone.
[[nodiscard]] QString withReason(QStringView key, const QString &reason);

// The reason alone: a file error is cut to the cause the system gave ("cannot write /a/b.sp: No
// space left on device" → "No space left on device"), and a cause the tables know is shown in
// the language in force; any other cause stays as it came.
[[nodiscard]] QString reasonText(const QString &reason);

} // namespace ui::text
