#pragma once

#include <QMetaObject>
#include <QObject>

#include <deque>
#include <functional>
#include <mutex>

namespace host {

// Work handed from one thread to the thread of a receiving object, run there one item per turn
// of its event loop, in the order posted. The items travel under a std::mutex; Qt's queued call
// only wakes the receiver and carries nothing, so the hand-off is one that ThreadSanitizer sees
// (Qt's own event queue is synchronised inside Qt, out of its sight). The receiver declares
// Q_INVOKABLE void takeMail() calling take(); when it goes, the wake-ups still queued for it are
// dropped by Qt and the items with the mailbox it owns, on its own thread.
class Mailbox
{
public:
    explicit Mailbox(QObject *receiver)
        : m_receiver(receiver)
    { }
    Mailbox(const Mailbox &) = delete;
    Mailbox &operator=(const Mailbox &) = delete;

    // Any thread.
    void post(std::function<void()> item)
    {
        const std::lock_guard lock(m_mutex);
        m_items.push_back(std::move(item));
        // Named, so that no functor of this program crosses through Qt's queue; under the lock,
        // so that this look at the receiver comes before the item is taken (and the receiver,
        // perhaps, destroyed by it).
        QMetaObject::invokeMethod(m_receiver, "takeMail", Qt::QueuedConnection);
    }

    // The receiver's thread: runs the oldest item, one per wake-up.
    void take()
    {
        std::function<void()> item;
        {
            const std::lock_guard lock(m_mutex);
            if (m_items.empty())
                return;
            item = std::move(m_items.front());
            m_items.pop_front();
        }
        item();
    }

private:
    QObject *m_receiver;
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_items;
};

} // namespace host
