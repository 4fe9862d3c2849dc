/*
 * Formats log lines and queues them for the event loop, so debug() and error() return before
 * anything goes to the host.
 */
#include "device/io/applogger.h"

#include "host/bridge/hostbridge.h"

#include <QDateTime>
#include <QTimer>

namespace device {

AppLogger::AppLogger(host::HostBridge *bridge, QObject *parent)
    : QObject(parent)
    , m_bridge(bridge)
{ }

void AppLogger::debug(const QString &text)
{
    const QString stamp
        = QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    post(QLatin1Char('[') + stamp + QLatin1String("] ") + text);
}

void AppLogger::error(const QString &text)
{
    post(QLatin1String("[Error] ") + text);
}

void AppLogger::post(QString line)
{
    // With this as the timer's context, a queued line is dropped if the logger is destroyed first.
    // The bridge is tested inside because it can vanish before the timer fires.
    QTimer::singleShot(0, this, [this, line = std::move(line)] {
        if (!m_bridge)
            return;
        host::Json args = host::Json::object();
        args["msg"] = line.toStdString();
        QCoro::connect(
            m_bridge->call(QStringLiteral("app_log"), args), this, [](const host::HostReply &) {});
    });
}

} // namespace device
