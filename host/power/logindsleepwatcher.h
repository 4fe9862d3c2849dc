#pragma once

#include <QDBusConnection>
#include <QObject>

#include <functional>

namespace host {

// Listens on a bus for logind's PrepareForSleep(bool): true just before the machine suspends,
// false when it has resumed. Lives on the thread of its owner, which receives the calls.
class LogindSleepWatcher : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(bool sleeping)>;

    // Without a connected bus the watcher stays silent.
    LogindSleepWatcher(QDBusConnection bus, Handler handler, QObject *parent = nullptr);

    [[nodiscard]] bool isWatching() const { return m_watching; }

private Q_SLOTS:
    void prepareForSleep(bool sleeping);

private:
    Handler m_handler;
    bool m_watching = false;
};

} // namespace host
