#pragma once

#include <QtGlobal>

#include <mutex>
#include <string>
#include <vector>

// Records the Qt log messages of one category while it exists, from any thread, and puts the
// previous message handler back when it goes. One at a time.
class LogCapture
{
public:
    struct Line
    {
        QtMsgType type;
        std::string message;
        friend bool operator==(const Line &, const Line &) = default;
    };

    explicit LogCapture(std::string category);
    ~LogCapture();
    LogCapture(const LogCapture &) = delete;
    LogCapture &operator=(const LogCapture &) = delete;

    std::vector<Line> lines() const;

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &text);

    std::string m_category;
    mutable std::mutex m_mutex;
    std::vector<Line> m_lines;
    QtMessageHandler m_previous = nullptr;
};
