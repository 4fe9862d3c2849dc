#include "app/firstframereport.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QList>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <utility>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace app {

std::optional<qint64> msSinceProcessStart()
{
    // The kernel keeps the start in 10 ms ticks; a launcher that knows better says when.
    bool launchKnown = false;
    const qint64 launchedNs = qEnvironmentVariable("MZ350_LAUNCHED_NS").toLongLong(&launchKnown);
    timespec wallNow {};
    if (launchKnown && clock_gettime(CLOCK_REALTIME, &wallNow) == 0)
        return (qint64(wallNow.tv_sec) * 1000000000 + wallNow.tv_nsec - launchedNs) / 1000000;
#ifdef Q_OS_LINUX
    QFile stat(QStringLiteral("/proc/self/stat"));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // The command name may hold spaces and brackets; the fields after its last ')' are fixed.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    // starttime is field 22 of the line, the 20th after the name.
    if (fields.size() < 20)
        return std::nullopt;
    bool ok = false;
    const qint64 startTicks = fields.at(19).toLongLong(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    timespec now {};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - startTicks * 1000 / ticksPerSecond;
#else
    return std::nullopt;
#endif
}

FirstFrameReport::FirstFrameReport(
    QByteArray program, std::function<void()> reported, QObject *parent)
    : QObject(parent)
    , m_program(std::move(program))
    , m_reported(std::move(reported))
{
    QCoreApplication::instance()->installEventFilter(this);
}

bool FirstFrameReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // Measured once this round of painting has reached the screen.
        QTimer::singleShot(0, this, [this] {
            const std::optional<qint64> ms = msSinceProcessStart();
            std::fprintf(stderr, "%s: first frame after %s ms\n", m_program.constData(),
                ms ? QByteArray::number(*ms).constData() : "unknown");
            if (m_reported)
                m_reported();
        });
    }
    return QObject::eventFilter(watched, event);
}

} // namespace app
