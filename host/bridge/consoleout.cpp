/*
 * Writes whole lines as UTF-8 to standard output or standard error, flushing after each one.
 */
#include "host/bridge/consoleout.h"

#include <cstdio>
#include <mutex>

namespace host {

void printLine(const QString &line)
{
    // One lock for all callers: a line is written and flushed before another thread's line can
    // start.
    static std::mutex mutex;
    const QByteArray bytes = line.toUtf8() + '\n';
    const std::lock_guard lock(mutex);
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout);
    std::fflush(stdout);
}

ConsoleSink standardOutput()
{
    return printLine;
}

ConsoleSink standardError()
{
    return [](const QString &line) {
        const QByteArray bytes = line.toUtf8() + '\n';
        std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
        std::fflush(stderr);
    };
}

} // namespace host
