/*
 * Keeps a host's notices in a list, oldest first, and stacks them from its bottom edge. Showing,
 * expiry and a host resize each lead to place(), which works out the positions afresh. The list
 * holds guarded pointers because the host owns the notices and can delete them first.
 */
#include "ui/base/toastservice.h"

#include "ui/base/logging.h"
#include "ui/base/toastnotice.h"

#include <QEvent>
#include <QWidget>

namespace ui {

ToastService::ToastService(QWidget *host, std::chrono::milliseconds duration)
    : QObject(host)
    , m_host(host)
    , m_duration(duration)
{
    if (host)
        host->installEventFilter(this);
}

void ToastService::show(QStringView key)
{
    if (key.isEmpty()) {
        qCWarning(lcUi, "Toast message is empty");
        return;
    }
    if (!m_host)
        return;
    auto *notice = new ToastNotice(key.toString(), m_duration, m_host);
    connect(notice, &ToastNotice::expired, this, [this, notice] {
        // The expired notice still exists here, so it must leave the list before the others are
        // placed.
        m_notices.removeAll(notice);
        place();
    });
    m_notices.append(notice);
    place();
    notice->show();
    notice->raise();
}

QList<ToastNotice *> ToastService::notices() const
{
    QList<ToastNotice *> result;
    for (const QPointer<ToastNotice> &notice : m_notices) {
        if (notice)
            result.append(notice);
    }
    return result;
}

bool ToastService::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_host && event->type() == QEvent::Resize)
        place();
    return QObject::eventFilter(watched, event);
}

void ToastService::place()
{
    if (!m_host)
        return;
    // In a host 650 high with a 12 px font, the newest notice ends at 626; if it is 30 high, the
    // next ends at 584.
    const int unit = m_host->fontInfo().pixelSize();
    int bottom = m_host->height() - 2 * unit;
    for (auto it = m_notices.crbegin(); it != m_notices.crend(); ++it) {
        ToastNotice *notice = *it;
        if (!notice)
            continue;
        notice->move((m_host->width() - notice->width()) / 2, bottom - notice->height());
        bottom -= notice->height() + unit;
    }
}

} // namespace ui
