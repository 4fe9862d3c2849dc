#pragma once

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QEvent>
#include <QObject>

// Counts what this thread's event loop does while the checker lives: each wake-up or wait of
// the event dispatcher (a nested QEventLoop, QCoro::waitFor, processEvents) and each queued
// call or timer event delivered (sendPostedEvents runs those without the dispatcher). Code run
// under it that must not turn the event loop, such as a destructor, leaves the count at 0.
// UI thread only.
class EventLoopChecker : public QObject
{
public:
    EventLoopChecker()
    {
        QCoreApplication::instance()->installEventFilter(this);
        if (QAbstractEventDispatcher *dispatcher = QAbstractEventDispatcher::instance()) {
            QObject::connect(
                dispatcher, &QAbstractEventDispatcher::awake, this, [this] { ++m_turns; },
                Qt::DirectConnection);
            QObject::connect(
                dispatcher, &QAbstractEventDispatcher::aboutToBlock, this, [this] { ++m_turns; },
                Qt::DirectConnection);
        }
    }
    ~EventLoopChecker() override { QCoreApplication::instance()->removeEventFilter(this); }
    EventLoopChecker(const EventLoopChecker &) = delete;
    EventLoopChecker &operator=(const EventLoopChecker &) = delete;

    int turns() const { return m_turns; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::MetaCall:
        case QEvent::Timer:
        case QEvent::DeferredDelete:
            ++m_turns;
            break;
        default:
            break;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    int m_turns = 0;
};
