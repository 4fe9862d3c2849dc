/*
 * Creates the overlay at the first show() and reuses it; once the host is gone, show() does
 * nothing.
 */
#include "ui/base/loadingservice.h"

#include "ui/base/loadingoverlay.h"

namespace ui {

LoadingService::LoadingService(QWidget *host)
    : m_host(host)
{ }

void LoadingService::show(QStringView key)
{
    if (!m_host)
        return;
    if (!m_overlay)
        m_overlay = new LoadingOverlay(m_host);
    m_overlay->open(key.toString());
}

void LoadingService::close()
{
    if (m_overlay)
        m_overlay->dismiss();
}

bool LoadingService::isShown() const
{
    // Asks about the overlay's own state, so one on a hidden page still counts.
    return m_overlay && !m_overlay->isHidden();
}

} // namespace ui
