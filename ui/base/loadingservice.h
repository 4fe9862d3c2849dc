#pragma once

#include <QPointer>
#include <QStringView>

class QWidget;

namespace ui {

class LoadingOverlay;

// The page's progress overlay: one at a time, modal over the page, without a close button.
// A new show() replaces the text of the one that is open; the first close() ends it however
// many show() calls came before. One per device page; the overlay is a child of the page and
// this service only watches it, so either may go first. UI thread.
class LoadingService
{
public:
    explicit LoadingService(QWidget *host);
    LoadingService(const LoadingService &) = delete;
    LoadingService &operator=(const LoadingService &) = delete;

    void show(QStringView key);
    void close();
    [[nodiscard]] bool isShown() const;

private:
    QPointer<QWidget> m_host;
    QPointer<LoadingOverlay> m_overlay;
};

} // namespace ui
