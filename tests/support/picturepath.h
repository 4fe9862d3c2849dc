#pragma once

#include <QDir>
#include <QString>

namespace uitest {

// Where a test writes a picture for a look by eye: <build>/tests/ui/pictures/<name>.
inline QString picturePath(const char *name)
{
    QDir().mkpath(QStringLiteral(MZ350_PICTURE_DIR));
    return QStringLiteral(MZ350_PICTURE_DIR "/") + QString::fromUtf8(name);
}

} // namespace uitest
