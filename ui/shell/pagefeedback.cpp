/*
 * Creates the page's three feedback services in bind() and hands them out by reference afterwards.
 */
#include "ui/shell/pagefeedback.h"

#include <QWidget>

namespace ui {

PageFeedback::PageFeedback(Platform &platform, std::chrono::milliseconds toastDuration)
    : m_platform(platform)
    , m_toastDuration(toastDuration)
{ }

PageFeedback::~PageFeedback() = default;

void PageFeedback::bind(QWidget *page)
{
    Q_ASSERT(page && !isBound());
    m_loading.emplace(page);
    m_toasts = std::make_unique<ToastService>(page, m_toastDuration);
    // The service watches the page but belongs to this.
    m_toasts->setParent(nullptr);
    m_messageBoxes.emplace(page, m_platform);
}

LoadingService &PageFeedback::loading()
{
    // isBound() looks at m_loading, so it turns true only through bind().
    Q_ASSERT(isBound());
    return *m_loading;
}

ToastService &PageFeedback::toasts()
{
    Q_ASSERT(isBound());
    return *m_toasts;
}

MessageBoxService &PageFeedback::messageBoxes()
{
    Q_ASSERT(isBound());
    return *m_messageBoxes;
}

} // namespace ui
