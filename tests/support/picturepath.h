#pragma once

#include <QCoreApplication>
#include <QDir>
#include <QString>

namespace uitest {

// Where a test writes a picture for a look by eye: <build>/tests/ui/pictures/<name>, beside the
// test program. Found at run time rather than compiled in, so that a test's object file holds
// no path of the checkout and ccache serves it to a clone in another folder.
inline QString picturePath(const QString &name)
{
    const QString folder = QCoreApplication::applicationDirPath() + QStringLiteral("/pictures");
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + name;
}

inline QString picturePath(const char *name)
{
    return picturePath(QString::fromUtf8(name));
}

} // namespace uitest
