#pragma once

#include "device/io/deviceio.h"

#include <deque>
#include <vector>

namespace devicetest {

// An in-memory transport: reads return the scripted reports in order, then nothing; writes are
// recorded and may release further scripted reads. For the byte layer, which needs no host.
class ScriptedIo : public device::DeviceIo
{
public:
    std::deque<device::Result<QByteArray>> reads;
    // What the reads yield after each write, in order: a processor answering its requests.
    std::deque<std::vector<device::Result<QByteArray>>> answers;
    std::vector<QByteArray> writes;
    std::vector<int> writeTimeouts;
    std::optional<QString> writeError;
    int readCalls = 0;
    // A read error that means only "nothing came in time", as a network transport reports it.
    std::optional<QString> timeoutError;

    bool isConnected() const override { return true; }
    QCoro::Task<bool> connect() override { co_return true; }
    QCoro::Task<> disconnect() override { co_return; }
    QCoro::Task<device::Result<QByteArray>> read(int) override
    {
        ++readCalls;
        if (reads.empty())
            co_return device::Result<QByteArray>::ok({});
        device::Result<QByteArray> next = reads.front();
        reads.pop_front();
        co_return next;
    }
    bool isReadTimeout(const QString &readError) const override
    {
        return timeoutError && readError == *timeoutError;
    }
    QCoro::Task<device::Result<void>> write(QByteArray report, int timeoutMs) override
    {
        if (writeError)
            co_return device::Result<void>::fail(*writeError);
        writes.push_back(report);
        writeTimeouts.push_back(timeoutMs);
        if (!answers.empty()) {
            reads.insert(reads.end(), answers.front().begin(), answers.front().end());
            answers.pop_front();
        }
        co_return device::Result<void>::ok();
    }
};

} // namespace devicetest
