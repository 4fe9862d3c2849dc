#pragma once

#include "host/power/powertable.h"

#include <QObject>

#include <functional>

namespace host {

// Windows only: the hidden "equalizer_event_window" that receives power-setting notifications
// for the display state, away mode and power saving. Created on the host thread, whose event
// loop dispatches its messages; the window and registrations go with this object.
class EventWindow : public QObject
{
public:
    using Handler = std::function<void(PowerSetting setting, quint8 data)>;

    explicit EventWindow(Handler handler, QObject *parent = nullptr);
    ~EventWindow() override;

    // Called by the window procedure for each watched notification.
    void deliver(PowerSetting setting, quint8 data);

private:
    Handler m_handler;
    void *m_window = nullptr;
    void *m_registrations[3] = {};
};

} // namespace host
