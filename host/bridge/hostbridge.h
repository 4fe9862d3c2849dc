#pragma once

#include "host/bridge/commandtable.h"
#include "host/bridge/hostreply.h"

#include <QCoroTask>
#include <QObject>
#include <QThread>

#include <functional>
#include <memory>
#include <vector>

namespace host {

class HostWorker;
class Mailbox;
class PendingReply;

// The UI side of the command bridge. Every call runs on one host thread, one at a time, in
// arrival order; replies and host events come back to the thread that owns the bridge in the
// order they were produced, so an event raised just before a reply is seen before it. Its owner
// awaits close() before it goes; the destructor never runs the event loop nor a caller.
class HostBridge : public QObject
{
    Q_OBJECT

public:
    // Builds the command table on the host thread; the installer registers the commands and
    // keeps the EventSink for raising host events.
    using Installer = std::function<void(CommandTable &, const EventSink &)>;

    explicit HostBridge(Installer installer, QObject *parent = nullptr);
    // Calls still waiting end with "host bridge closed"; their callers resume when this
    // thread's event loop turns next.
    ~HostBridge() override;

    // The host's reply. A call still waiting when the bridge closes or goes, or made after
    // that, ends with the error "host bridge closed", so no caller waits for ever.
    QCoro::Task<HostReply> call(QString name, Json args = Json::object());

    // Ends the calls still waiting with "host bridge closed", refuses new ones the same way,
    // and waits until the host thread has finished the calls it was given.
    [[nodiscard]] QCoro::Task<> close();

    // Tests: runs on the host thread after each reply has been handed to this thread, before
    // the host side lets go of the call. Applies to calls made after it is set.
    void setReplyHandedOverHook(std::function<void()> hook);

Q_SIGNALS:
    void hostEvent(const QString &name);

private:
    void failWaitingCalls();
    // Runs the next reply or host event the host thread posted (see Mailbox).
    Q_INVOKABLE void takeMail();

    // Declared first, so that it goes last: the host thread has ended by then.
    std::unique_ptr<Mailbox> m_mail;
    QThread m_thread;
    HostWorker *m_worker = nullptr;
    std::vector<std::weak_ptr<PendingReply>> m_pending;
    bool m_closing = false;
    std::function<void()> m_replyHandedOver;
};

} // namespace host
