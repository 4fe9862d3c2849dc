#include "ui/shell/splashscreen.h"

#include <QPainter>
#include <QTimer>

namespace ui {

SplashScreen::SplashScreen(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("splash"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void SplashScreen::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    painter.setPen(Qt::white);
    // A fixed caption: no language is chosen yet while it shows.
    painter.drawText(rect(), Qt::AlignCenter, QStringLiteral("Loading..."));
    if (m_drawn)
        return;
    m_drawn = true;
    QTimer::singleShot(0, this, &SplashScreen::drawn);
}

} // namespace ui
