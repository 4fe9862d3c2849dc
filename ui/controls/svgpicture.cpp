/*
 * Sizes a widget to an SVG's view box proportions and renders the SVG into the widget's whole
 * rectangle.
 */
#include "ui/controls/svgpicture.h"

#include <QPainter>

#include <cmath>

namespace ui {

SvgPicture::SvgPicture(const QString &path, QWidget *parent)
    : QWidget(parent)
    , m_renderer(path)
{
    setAttribute(Qt::WA_TranslucentBackground);
    m_renderer.setAspectRatioMode(Qt::KeepAspectRatio);
}

void SvgPicture::setPictureHeight(int height)
{
    const QSizeF natural = m_renderer.viewBoxF().size();
    // A view box of 200 by 50 gives 4, so height 30 makes the width 120; without a height it
    // counts as square.
    const qreal ratio = natural.height() > 0 ? natural.width() / natural.height() : 1.0;
    setFixedSize(static_cast<int>(std::lround(height * ratio)), height);
}

void SvgPicture::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_renderer.render(&painter, QRectF(rect()));
}

} // namespace ui
