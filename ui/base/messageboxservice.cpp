#include "ui/base/messageboxservice.h"

#include "ui/base/logging.h"
#include "ui/text/text.h"

namespace ui {

MessageBoxService::MessageBoxService(QWidget *parent, Platform &platform)
    : m_parent(parent)
    , m_platform(platform)
{ }

void MessageBoxService::show(QStringView key)
{
    open(Platform::MessageKind::Plain, key);
}

void MessageBoxService::success(QStringView key)
{
    open(Platform::MessageKind::Information, key);
}

void MessageBoxService::warn(QStringView key)
{
    open(Platform::MessageKind::Warning, key);
}

void MessageBoxService::error(QStringView key)
{
    open(Platform::MessageKind::Error, key);
}

void MessageBoxService::open(Platform::MessageKind kind, QStringView key)
{
    if (key.isEmpty()) {
        qCWarning(lcUi, "Toast message is empty");
        return;
    }
    // Dropping the task leaves the box running; its coroutine frees itself when the box closes.
    QCoro::Task<> box = m_platform.showMessage(m_parent.data(), kind, text::text(key));
    Q_UNUSED(box);
}

} // namespace ui
