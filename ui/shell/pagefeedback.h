#pragma once

#include "ui/base/loadingservice.h"
#include "ui/base/messageboxservice.h"
#include "ui/base/toastservice.h"

#include <chrono>
#include <memory>
#include <optional>

class QWidget;

namespace ui {

class Platform;

// The device page's feedback: the loading overlay, the short notices and the message boxes. They
// stand on the page (the overlay is its child, the notices sit on its bottom edge, the boxes
// have it as parent), so the page's owner makes this before the page and the page binds itself
// as their host when it is made; only then are they served. It outlives the page; once the page
// has gone they show nothing. The platform outlives this. UI thread only.
class PageFeedback
{
public:
    explicit PageFeedback(
        Platform &platform, std::chrono::milliseconds toastDuration = ToastService::kDuration);
    ~PageFeedback();
    PageFeedback(const PageFeedback &) = delete;
    PageFeedback &operator=(const PageFeedback &) = delete;

    // Once, by the page as it is made.
    void bind(QWidget *page);
    [[nodiscard]] bool isBound() const { return m_loading.has_value(); }

    LoadingService &loading();
    ToastService &toasts();
    MessageBoxService &messageBoxes();

private:
    Platform &m_platform;
    std::chrono::milliseconds m_toastDuration;
    std::optional<LoadingService> m_loading;
    // Taken from the page's children, so that it lives as long as this.
    std::unique_ptr<ToastService> m_toasts;
    std::optional<MessageBoxService> m_messageBoxes;
};

} // namespace ui
