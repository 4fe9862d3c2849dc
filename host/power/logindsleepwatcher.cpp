/*
 * Subscribes to logind's sleep signal over D-Bus and passes its flag to the handler.
 */
#include "host/power/logindsleepwatcher.h"

namespace host {

LogindSleepWatcher::LogindSleepWatcher(QDBusConnection bus, Handler handler, QObject *parent)
    : QObject(parent)
    , m_handler(std::move(handler))
{
    if (!bus.isConnected())
        return;
    // The slot is matched by its text signature, so renaming it or changing its parameter breaks
    // the subscription at run time, not at compile time.
    m_watching = bus.connect(QStringLiteral("org.freedesktop.login1"),
        QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
        QStringLiteral("PrepareForSleep"), this, SLOT(prepareForSleep(bool)));
}

void LogindSleepWatcher::prepareForSleep(bool sleeping)
{
    if (m_handler)
        m_handler(sleeping);
}

} // namespace host
