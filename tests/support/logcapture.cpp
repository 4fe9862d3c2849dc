/*
 * Qt's message handler is a plain function without a context argument, so the live capture is
 * reached through a global pointer. Messages of other categories are dropped, not passed to the
 * previous handler.
 */
#include "tests/support/logcapture.h"

#include <QString>

#include <atomic>

namespace {

std::atomic<LogCapture *> g_active { nullptr };

} // namespace

LogCapture::LogCapture(std::string category)
    : m_category(std::move(category))
{
    // Set before the handler is installed, so the first message finds it.
    g_active = this;
    m_previous = qInstallMessageHandler(&LogCapture::handle);
}

LogCapture::~LogCapture()
{
    qInstallMessageHandler(m_previous);
    g_active = nullptr;
}

std::vector<LogCapture::Line> LogCapture::lines() const
{
    const std::lock_guard lock(m_mutex);
    return m_lines;
}

void LogCapture::handle(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    LogCapture *self = g_active;
    if (!self || !context.category || self->m_category != context.category)
        return;
    const std::lock_guard lock(self->m_mutex);
    self->m_lines.push_back({ type, text.toStdString() });
}
