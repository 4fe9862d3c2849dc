#pragma once

#include "ui/base/platform.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <deque>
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
    };

    std::vector<Record> calls;
    std::deque<bool> answers;
    std::deque<std::optional<QString>> fileNames;

    QCoro::Task<> showMessage(QWidget *parent, MessageKind kind, QString text) override
    {
        calls.push_back({ Call::Message, parent, kind, std::move(text), {}, 0 });
        co_return;
    }

    QCoro::Task<bool> askYesNo(QWidget *parent, QString question) override
    {
        calls.push_back({ Call::YesNo, parent, MessageKind::Plain, std::move(question), {}, 0 });
        co_return take(answers, false);
    }

    QCoro::Task<std::optional<QString>> openFileName(
        QWidget *parent, QString caption, QString filter) override
    {
        calls.push_back({ Call::OpenFile, parent, MessageKind::Plain, std::move(caption),
            std::move(filter), 0 });
        co_return take(fileNames, std::optional<QString>());
    }

    QCoro::Task<std::optional<QString>> saveFileName(
        QWidget *parent, QString caption, QString filter) override
    {
        calls.push_back({ Call::SaveFile, parent, MessageKind::Plain, std::move(caption),
            std::move(filter), 0 });
        co_return take(fileNames, std::optional<QString>());
    }

    void exit(int status) override
    {
        calls.push_back({ Call::Exit, nullptr, MessageKind::Plain, {}, {}, status });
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
