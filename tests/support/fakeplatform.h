#pragma once

#include "ui/base/platform.h"

#include <QCoroFuture>
#include <QPointer>
#include <QPromise>
#include <QString>
#include <QWidget>

#include <algorithm>
#include <deque>
#include <memory>
#include <optional>
#include <vector>

namespace uitest {

// A Platform that records every call and answers at once from replies queued by the test:
// a yes/no question takes the next queued answer (No when none is left), a file dialog the next
// queued file name (cancelled when none is left).
class FakePlatform : public ui::Platform
{
public:
    enum class Call { Message, YesNo, OpenFile, SaveFile, Exit };

    struct Record
    {
        Call call;
        QPointer<QWidget> parent;
        MessageKind kind = MessageKind::Plain; // messages only
        QString text; // message text, question or caption
        QString filter; // file dialogs only
        int status = 0; // exit only
        // Closable messages only: the box counts as open while this lives.
        QPointer<QObject> closer;
        bool closable = false;
    };

    std::vector<Record> calls;
    std::deque<bool> answers;
    std::deque<std::optional<QString>> fileNames;

    QCoro::Task<> showMessage(QWidget *parent, MessageKind kind, QString text) override
    {
        calls.push_back({ Call::Message, parent, kind, std::move(text), {}, 0, {}, false });
        co_return;
    }

    // Stays open until its closer goes, as the program's box does.
    QCoro::Task<> showClosableMessage(
        QWidget *parent, MessageKind kind, QString text, QPointer<QObject> closer) override
    {
        calls.push_back({ Call::Message, parent, kind, std::move(text), {}, 0, closer, true });
        if (!closer)
            co_return;
        auto gone = std::make_shared<QPromise<void>>();
        gone->start();
        QObject::connect(closer, &QObject::destroyed, [gone] { gone->finish(); });
        co_await gone->future();
    }

    // Message boxes still open: a plain one stays until the user dismisses it, which this
    // double never does; a closable one until its closer goes.
    [[nodiscard]] int openBoxes() const
    {
        return int(std::count_if(calls.cbegin(), calls.cend(), [](const Record &record) {
            return record.call == Call::Message && (!record.closable || !record.closer.isNull());
        }));
    }

    QCoro::Task<bool> askYesNo(QWidget *parent, QString question) override
    {
        calls.push_back(
            { Call::YesNo, parent, MessageKind::Plain, std::move(question), {}, 0, {}, false });
        co_return take(answers, false);
    }

    QCoro::Task<std::optional<QString>> openFileName(
        QWidget *parent, QString caption, QString filter) override
    {
        calls.push_back({ Call::OpenFile, parent, MessageKind::Plain, std::move(caption),
            std::move(filter), 0, {}, false });
        co_return take(fileNames, std::optional<QString>());
    }

    QCoro::Task<std::optional<QString>> saveFileName(
        QWidget *parent, QString caption, QString filter) override
    {
        calls.push_back({ Call::SaveFile, parent, MessageKind::Plain, std::move(caption),
            std::move(filter), 0, {}, false });
        co_return take(fileNames, std::optional<QString>());
    }

    void exit(int status) override
    {
        calls.push_back({ Call::Exit, nullptr, MessageKind::Plain, {}, {}, status, {}, false });
    }

private:
    template<typename T> static T take(std::deque<T> &queue, T otherwise)
    {
        if (queue.empty())
            return otherwise;
        T next = std::move(queue.front());
        queue.pop_front();
        return next;
    }
};

} // namespace uitest
