/*
 * Listens to the service's synchronisation states and, as two environment variables ask, prints
 * how each synchronisation ended with the time and memory, or ends the program with a matching
 * exit status. The outcome arrives before "complete", so it is held between the two.
 */
#include "app/startupreport.h"

#include "app/firstframereport.h"
#include "device/session/deviceservice.h"

#include <QCoreApplication>
#include <QFile>
#include <QTimer>

#include <cstdio>
#include <optional>

namespace app {

namespace {

QByteArray residentMemory()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("unknown");
    // Files under /proc report no size: read them whole.
    const QList<QByteArray> lines = status.readAll().split('\n');
    for (const QByteArray &line : lines) {
        // The six characters of "VmRSS:" are cut off, so "VmRSS:   51234 kB" gives "51234 kB".
        if (line.startsWith("VmRSS:"))
            return line.mid(6).simplified();
    }
    return QByteArrayLiteral("unknown");
}

} // namespace

bool StartupReport::wantsFirstFrame()
{
    // Being set is enough: an empty value or "0" counts too.
    return qEnvironmentVariableIsSet("MZ350_STARTUP_REPORT");
}

bool StartupReport::wanted()
{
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
}

void StartupReport::onSynchronisationState(const QString &state)
{
    if (state == QLatin1String("success") || state == QLatin1String("fail")) {
        m_syncResult = state;
        return;
    }
    // A "complete" with no outcome before it is ignored.
    if (state != QLatin1String("complete") || m_syncResult.isEmpty())
        return;
    // Taking the outcome clears it, so a repeated "complete" reports nothing.
    const QString result = std::exchange(m_syncResult, QString());
    if (m_print) {
        const std::optional<qint64> ms = msSinceProcessStart();
        // The temporary byte arrays live until the call ends, so their pointers stay valid.
        std::fprintf(stderr, "mz350: synchronisation %s after %s ms, VmRSS %s\n",
            qPrintable(result), ms ? QByteArray::number(*ms).constData() : "unknown",
            residentMemory().constData());
    }
    if (m_exitAfterSync) {
        m_exitAfterSync = false;
        const int status = result == QLatin1String("success") ? 0 : 1;
        // Exits on a later event loop turn, after this handler has returned.
        QTimer::singleShot(0, this, [status] { QCoreApplication::exit(status); });
    }
}

} // namespace app
