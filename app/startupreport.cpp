/*
 * Reports start-up timing from two triggers: an application-wide event filter that waits for the
 * first paint, and the session's synchronisation signal. A synchronisation is handled in two
 * steps: "success" or "fail" is remembered, and the "complete" that follows prints it, ends the
 * program, or does both. Times come from the kernel's record of the process start, so no timer has
 * to be started early.
 */
#include "app/startupreport.h"

#include "device/session/deviceservice.h"

#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <ctime>
#include <optional>

#ifdef Q_OS_LINUX
#include <unistd.h>
#endif

namespace app {

namespace {

// Milliseconds since the kernel started this process, so the dynamic loading of Qt counts too.
std::optional<qint64> msSinceProcessStart()
{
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
    // The text after ") " begins with field 3 at index 0, so field 22 is at index 19.
    const qint64 startTicks = fields.at(19).toLongLong(&ok);
    const long ticksPerSecond = sysconf(_SC_CLK_TCK);
    // The start time is counted from boot, so it must be compared with the boot clock, which also
    // runs during suspend.
    timespec now {};
    if (!ok || ticksPerSecond <= 0 || clock_gettime(CLOCK_BOOTTIME, &now) != 0)
        return std::nullopt;
    // With 100 ticks per second, a start at tick 99990 is 999900 ms; a clock of 1000 s and
    // 250000000 ns is 1000250 ms, giving 350 ms. Multiplying before dividing keeps the fraction of
    // a second.
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000 - startTicks * 1000 / ticksPerSecond;
#else
    return std::nullopt;
#endif
}

QByteArray residentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unknown");
    // Files under /proc report no size: read them whole.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified();
    }
    return QByteArrayLiteral("unknown");
}

} // namespace

bool StartupReport::wanted()
{
    // Only presence counts: a variable set to 0 or to nothing still switches its feature on.
    return qEnvironmentVariableIsSet("MZ350_STARTUP_REPORT")
        || qEnvironmentVariableIsSet("MZ350_EXIT_AFTER_SYNC");
}

StartupReport::StartupReport(device::DeviceService &service, QObject *parent)
    : QObject(parent)
    , m_print(qEnvironmentVariableIsSet("MZ350_STARTUP_REPORT"))
    , m_exitAfterSync(qEnvironmentVariableIsSet("MZ350_EXIT_AFTER_SYNC"))
{
    connect(&service, &device::DeviceService::synchoronizeState, this,
        &StartupReport::onSynchronisationState);
    // Installed on the application object, the filter sees events for all objects of this thread,
    // so it is added only when printing and removed at the first paint.
    if (m_print)
        QCoreApplication::instance()->installEventFilter(this);
}

bool StartupReport::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        QCoreApplication::instance()->removeEventFilter(this);
        // Measured once this round of painting has reached the screen.
        QTimer::singleShot(0, this, [] {
            const std::optional<qint64> ms = msSinceProcessStart();
            // The temporary byte array lives until fprintf() returns, so its constData() stays
            // valid for the call.
            std::fprintf(stderr, "mz350: first frame after %s ms\n",
                ms ? QByteArray::number(*ms).constData() : "unknown");
        });
    }
    return QObject::eventFilter(watched, event);
}

void StartupReport::onSynchronisationState(const QString &state)
{
    if (state == QLatin1String("success") || state == QLatin1String("fail")) {
        m_syncResult = state;
        return;
    }
    // A "complete" with no result remembered before it is ignored.
    if (state != QLatin1String("complete") || m_syncResult.isEmpty())
        return;
    // Taking the result also clears it, so another "complete" does nothing until a new "success"
    // or "fail" arrives.
    const QString result = std::exchange(m_syncResult, QString());
    if (m_print) {
        const std::optional<qint64> ms = msSinceProcessStart();
        std::fprintf(stderr, "mz350: synchronisation %s after %s ms, VmRSS %s\n",
            qPrintable(result), ms ? QByteArray::number(*ms).constData() : "unknown",
            residentMemory().constData());
    }
    if (m_exitAfterSync) {
        // Cleared so that the exit is scheduled only once.
        m_exitAfterSync = false;
        const int status = result == QLatin1String("success") ? 0 : 1;
        // The zero timer lets the code emitting the signal and its other receivers return before
        // the event loop is told to stop.
        QTimer::singleShot(0, this, [status] { QCoreApplication::exit(status); });
    }
}

} // namespace app
