#pragma once

#include <QObject>
#include <QPointer>

namespace host {
class HostBridge;
}

namespace device {

// Forwards selected log lines to the host's app_log. Lives on the UI thread as long as the
// device page; each line is sent after the caller's current step, and its reply is ignored.
class AppLogger : public QObject
{
    Q_OBJECT

public:
    explicit AppLogger(host::HostBridge *bridge, QObject *parent = nullptr);

    // "[" + local "YYYY-MM-DD HH:MM:SS.mmm" + "] " + text
    void debug(const QString &text);
    // "[Error] " + text
    void error(const QString &text);

private:
    void post(QString line);

    QPointer<host::HostBridge> m_bridge;
};

} // namespace device
