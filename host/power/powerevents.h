#pragma once

#include "host/bridge/commandtable.h"
#include "host/power/powertable.h"

#include <QObject>

#ifndef Q_OS_WIN
class QDBusConnection;
#endif

namespace host {

// Turns the system's power-state changes into info lines (category app.events) and host
// events. Lives on the host thread, so a notification is handled between two host commands;
// the system source it watches (logind on Linux, a hidden window on Windows) is its child.
class PowerEvents : public QObject
{
    Q_OBJECT

public:
    explicit PowerEvents(EventSink events, QObject *parent = nullptr);
    ~PowerEvents() override;

    // Starts listening to the system. Without a system bus (or window) nothing is ever
    // notified; that is not an error.
    void watchSystem();

#ifndef Q_OS_WIN
    // Listens for logind's suspend and resume on the given bus (the system bus in the
    // program): suspending is reported as entering away mode, resuming as leaving it.
    void watchLogind(const QDBusConnection &bus);
#endif

    // One notification: the log line first, then the event. Unknown values do nothing.
    void notify(PowerSetting setting, quint8 data);

private:
    EventSink m_events;
};

// Creates PowerEvents watching the system on the calling thread; it is deleted when that
// thread finishes (the host thread lives as long as the bridge).
void startPowerEvents(const EventSink &events);

} // namespace host
