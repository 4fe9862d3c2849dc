/*
 * Shows a text for a limited time and then removes itself. The timer and m_remainingMs share the
 * countdown: entering stores what is left, leaving restarts from there. On timeout the notice
 * hides and announces its expiry before it schedules its deletion, so receivers still get a live
 * object.
 */
#include "ui/base/toastnotice.h"

#include "ui/text/text.h"

#include <QEvent>

#include <utility>

namespace ui {

ToastNotice::ToastNotice(QString key, std::chrono::milliseconds duration, QWidget *host)
    : QLabel(host)
    , m_key(std::move(key))
    , m_remainingMs(static_cast<int>(duration.count()))
{
    setObjectName(QStringLiteral("toast"));
    setAlignment(Qt::AlignCenter);
    setStyleSheet(QStringLiteral("ui--ToastNotice { background: #edf2fc; color: #606266;"
                                 " border: 1px solid #ebeef5; border-radius: 4px;"
                                 " padding: 0.6em 1.2em; }"));
    retranslate();

    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        hide();
        Q_EMIT expired();
        deleteLater();
    });
    m_timer.start(m_remainingMs);
}

void ToastNotice::enterEvent(QEnterEvent *event)
{
    if (m_timer.isActive()) {
        // Read before stop(): a stopped timer reports -1.
        m_remainingMs = m_timer.remainingTime();
        m_timer.stop();
    }
    QLabel::enterEvent(event);
}

void ToastNotice::leaveEvent(QEvent *event)
{
    // Hiding at expiry can itself bring a leave event; without the visibility test the countdown
    // would start again.
    if (!m_timer.isActive() && isVisible())
        m_timer.start(m_remainingMs);
    QLabel::leaveEvent(event);
}

void ToastNotice::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QLabel::changeEvent(event);
}

void ToastNotice::retranslate()
{
    // Taken before adjustSize(), which changes the geometry the notice is centred on.
    const QRect before = geometry();
    setText(text::text(m_key));
    setAccessibleName(text());
    adjustSize();
    // A new language changes the width: stay centred on the same spot, on the same bottom line.
    if (isVisible())
        move(before.center().x() - width() / 2, before.bottom() + 1 - height());
}

} // namespace ui
