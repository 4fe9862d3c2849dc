#include "host/power/powerevents.h"

#include <QLoggingCategory>
#include <QThread>

#ifdef Q_OS_WIN
#include "host/power/eventwindow.h"
#else
#include "host/power/logindsleepwatcher.h"

#include <QDBusConnection>
#endif

namespace host {

namespace {

Q_LOGGING_CATEGORY(lcEvents, "app.events")

} // namespace

PowerEvents::PowerEvents(EventSink events, QObject *parent)
    : QObject(parent)
    , m_events(std::move(events))
{ }

PowerEvents::~PowerEvents() = default;

void PowerEvents::watchSystem()
{
#ifdef Q_OS_WIN
    new EventWindow([this](PowerSetting setting, quint8 data) { notify(setting, data); }, this);
#else
    watchLogind(QDBusConnection::systemBus());
#endif
}

#ifndef Q_OS_WIN
void PowerEvents::watchLogind(const QDBusConnection &bus)
{
    // Suspending is the nearest thing Linux has to away mode: the UI drops the link before the
    // machine sleeps and looks for the processor again when it wakes.
    new LogindSleepWatcher(
        bus, [this](bool sleeping) { notify(PowerSetting::SystemAwayMode, sleeping ? 1 : 0); },
        this);
}
#endif

void PowerEvents::notify(PowerSetting setting, quint8 data)
{
    const auto reaction = powerReaction(setting, data);
    if (!reaction)
        return;
    qCInfo(lcEvents).noquote() << reaction->logLine;
    if (m_events)
        m_events(reaction->event);
}

void startPowerEvents(const EventSink &events)
{
    auto *power = new PowerEvents(events);
    QObject::connect(QThread::currentThread(), &QThread::finished, power, &QObject::deleteLater);
    power->watchSystem();
}

} // namespace host
