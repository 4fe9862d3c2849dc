#pragma once

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace device {

// The completion event of one exchange. Created armed; set() completes a pending wait with
// true and disarms; reset() completes a pending wait with false and arms again. UI thread only;
// it must outlive its waiters (DeviceRequest holders keep it alive through a shared pointer).
class AsyncEvent : public QObject
{
    Q_OBJECT

public:
    explicit AsyncEvent(QObject *parent = nullptr)
        : QObject(parent)
    { }

    [[nodiscard]] bool isArmed() const { return m_armed; }

    void set();
    void reset();
    // Re-arms when disarmed, then waits: true when set() comes first, false when timeoutMs
    // passes first (or reset() is called, or the event goes). Without a time-out it waits until
    // set or reset. Only the first of these ends a wait; a wait begun after it is not ended by
    // the others.
    QCoro::Task<bool> wait(std::optional<int> timeoutMs = std::nullopt);

Q_SIGNALS:
    void fired(bool isSet);

private:
    bool m_armed = true;
};

} // namespace device
