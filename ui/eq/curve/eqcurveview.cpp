#include "ui/eq/curve/eqcurveview.h"

#include "model/eq/eqservice.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/focusmark.h"
#include "ui/controls/textscaled.h"
#include "ui/eq/curve/eqcurveaccessible.h"
#include "ui/eq/curve/eqcurvegeometry.h"
#include "ui/eq/curve/eqcurvescene.h"
#include "ui/eq/curve/eqcurveservice.h"
#include "ui/eq/eqpageservices.h"
#include "ui/text/text.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// The least plot height (and width) worth drawing, in pixels: at the smallest window the bands'
// handles keep apart on it.
constexpr int kMinimumPlot = 58;
// At the design text size: the active handle's largest radius, and the gaps of the gain label
// below the plot's bottom line and of the frequency labels above the surface's edge.
constexpr double kPulseReach = 15.0;
constexpr double kLabelGaps = 10.0;

} // namespace

EqCurveView::EqCurveView(EqPageServices &services, QWidget *parent)
    : QWidget(parent)
    , m_eqService(services.eqService())
    , m_designStyle(EqCurveStyle::standard(services.curveService().curveOptions().fontName))
    , m_designPadding(services.curveService().curveOptions().padding)
    , m_style(m_designStyle)
    , m_geometry(services.eqMath(), services.gainMin(), services.gainMax(),
          services.curveService().curveOptions().padding)
    , m_painter(m_geometry, m_style, m_eqService)
    , m_clock(steadyAnimationClock())
    , m_model(m_eqService, m_clock)
    , m_pointer(m_model, m_geometry, m_eqService,
          [this] {
              ensureLayout();
              m_geometry.apply();
          })
    , m_keys(m_model, m_eqService)
    , m_access(*this, m_model, m_eqService)
    , m_frameLoop(m_model.scene(), m_clock, [this] {
        update(); // this view only; never the rest of the window
    })
{
    setObjectName(QStringLiteral("eq-curve"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    installEqCurveAccessibility();
    EqHandleModel::Reports reports;
    reports.changed = [this] { m_frameLoop.markDirty(); };
    reports.indexChanged = [this](int position) { Q_EMIT indexChange(position); };
    reports.bandEdited
        = [this](int position, model::EqBand *band) { Q_EMIT eqChange(position, band); };
    reports.filterEdited = [this](FilterKind kind, int frequency) {
        if (kind == FilterKind::High)
            Q_EMIT hpfFreqChange(frequency);
        else
            Q_EMIT lpfFreqChange(frequency);
    };
    reports.selectionChanged = [this] { m_access.announceSelection(); };
    reports.valueChanged = [this](int id) { m_access.announceValue(id); };
    m_model.setReports(std::move(reports));
    applyTextScale();
}

EqCurveView::~EqCurveView()
{
    m_frameLoop.stop();
    m_pointer.stopDragging();
}

void EqCurveView::setClock(AnimationClock clock)
{
    m_clock = std::move(clock);
    m_frameLoop.resetCap();
}

void EqCurveView::setCurveStyle(const EqCurveStyle &style)
{
    m_designStyle = style;
    applyTextScale();
    m_frameLoop.markDirty();
}

void EqCurveView::applyTextScale()
{
    const double scale = textScale(*this);
    const auto scaled = [scale](QFont font) {
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
        return font;
    };
    m_style = m_designStyle;
    m_style.gridFont = scaled(m_designStyle.gridFont);
    m_style.hintFont = scaled(m_designStyle.hintFont);
    m_style.labelFont = scaled(m_designStyle.labelFont);
    m_style.bypassFont = scaled(m_designStyle.bypassFont);
    // The handles keep their size to their labels, so a small window's bands stay apart.
    m_style.scale = scale;
    m_style.inactiveRadius = m_designStyle.inactiveRadius * scale;
    m_style.disabledRadius = m_designStyle.disabledRadius * scale;
    // A low view keeps a plot of 100 px at 12 px text (the design padding's own height) where it
    // can: the empty room above the plot goes first, down to the pulsing handle's reach at the
    // top line, then the room below, down to the frequency labels' line under the lowest gain
    // label.
    const double lineHeight = QFontMetricsF(m_style.gridFont).height();
    m_geometry.setLowSurface({ (m_designPadding.top() + m_designPadding.bottom()) * scale,
        kPulseReach * scale, lineHeight + kLabelGaps * scale });
    const QMarginsF padding = m_designPadding * scale;
    if (padding == m_geometry.padding()) {
        if (m_geometry.isLaidOut())
            layoutView();
        return;
    }
    m_geometry.setPadding(padding);
    updateGeometry();
    if (m_geometry.isLaidOut())
        layoutView();
}

QSize EqCurveView::sizeHint() const
{
    return { 900, 360 };
}

QSize EqCurveView::minimumSizeHint() const
{
    // A low view gives up the room above and below its plot first (applyTextScale()), so it
    // asks only for what a low surface keeps.
    const QMarginsF padding = m_geometry.padding();
    const EqCurveGeometry::LowSurface &low = m_geometry.lowSurface();
    const double top = std::min(padding.top(), low.top);
    const double bottom = std::min(padding.bottom(), low.bottom);
    return { int(std::ceil(padding.left() + padding.right())) + kMinimumPlot,
        int(std::ceil(top + bottom)) + kMinimumPlot };
}

// --- inputs -------------------------------------------------------------------------------

void EqCurveView::setInfoList(std::vector<model::EqBand *> bands)
{
    m_pointer.stopDragging();
    m_model.setInfoList(std::move(bands));
}

void EqCurveView::setIsSub(bool isSub)
{
    m_model.setIsSub(isSub);
}

void EqCurveView::setHighPass(std::optional<FilterInput> filter)
{
    m_pointer.stopDragging();
    m_model.setFilter(FilterKind::High, filter);
}

void EqCurveView::setLowPass(std::optional<FilterInput> filter)
{
    m_pointer.stopDragging();
    m_model.setFilter(FilterKind::Low, filter);
}

void EqCurveView::setHpfFreq(std::int32_t frequency)
{
    m_model.setFilterFrequency(FilterKind::High, frequency);
}

void EqCurveView::setLpfFreq(std::int32_t frequency)
{
    m_model.setFilterFrequency(FilterKind::Low, frequency);
}

void EqCurveView::setHpfSlope(std::int32_t slope)
{
    m_model.setFilterSlope(FilterKind::High, slope);
}

void EqCurveView::setLpfSlope(std::int32_t slope)
{
    m_model.setFilterSlope(FilterKind::Low, slope);
}

void EqCurveView::setIndex(int index)
{
    m_model.setIndex(index);
}

void EqCurveView::setIsBypassed(bool bypassed)
{
    m_isBypassed = bypassed;
    m_frameLoop.markDirty();
}

void EqCurveView::setIsAutoEq(bool autoEq)
{
    if (autoEq == m_model.isAutoEq())
        return;
    m_pointer.stopDragging();
    m_model.setIsAutoEq(autoEq);
}

void EqCurveView::setDefaultEq(DefaultEqFunction defaultEq)
{
    m_keys.setDefaultEq(std::move(defaultEq));
}

// --- layout ---------------------------------------------------------------------------------

void EqCurveView::ensureLayout()
{
    // Laying out again replaces the handle states, so it is done just when the size differs from
    // the one last used.
    if (!m_geometry.isLaidOut() || m_geometry.surface().size() != QSizeF(size()))
        layoutView();
}

void EqCurveView::layoutView()
{
    m_geometry.layout(QSizeF(size()));
    m_model.relayout();
}

void EqCurveView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutView();
}

void EqCurveView::changeEvent(QEvent *event)
{
    if (event->type() == QEvent::FontChange) {
        applyTextScale();
        m_frameLoop.markDirty();
    }
    QWidget::changeEvent(event);
}

// --- input ----------------------------------------------------------------------------------

bool EqCurveView::event(QEvent *event)
{
    if (event->type() != QEvent::ToolTip)
        return QWidget::event(event);
    // The handle under the pointer, the one on top first: its name and values.
    const QPointF position = static_cast<QHelpEvent *>(event)->pos();
    const std::vector<EqCurveScene::Handle> &handles = m_model.scene().handles;
    for (auto it = handles.rbegin(); it != handles.rend(); ++it) {
        if (it->drawnRadius <= 0
            || !EqCurveGeometry::hitsCircle(it->drawnCenter, it->drawnRadius, position))
            continue;
        const int ordinal = m_access.ordinalOf(it->state->id);
        QToolTip::showText(static_cast<QHelpEvent *>(event)->globalPos(),
            text::text(u"field.value",
                { { QStringLiteral("name"), m_access.handleName(ordinal) },
                    { QStringLiteral("value"), m_access.handleValueText(ordinal) } }),
            this);
        return true;
    }
    QToolTip::hideText();
    event->ignore();
    return true;
}

void EqCurveView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    event->setAccepted(
        m_pointer.press(event->button(), event->position(), event->globalPosition()));
}

void EqCurveView::mouseMoveEvent(QMouseEvent *event)
{
    event->setAccepted(m_pointer.move(event->globalPosition()));
}

void EqCurveView::mouseReleaseEvent(QMouseEvent *event)
{
    event->setAccepted(m_pointer.release(event->button()));
}

void EqCurveView::wheelEvent(QWheelEvent *event)
{
    event->setAccepted(m_pointer.wheel(event->angleDelta().y()));
}

void EqCurveView::keyPressEvent(QKeyEvent *event)
{
    if (!m_keys.press(event->key(), event->modifiers())) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

void EqCurveView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Arriving by Tab or by a press (which then picks its own handle), the keys start on a
    // band; a focus given by the program keeps the handle it has.
    const Qt::FocusReason reason = event->reason();
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
        || reason == Qt::MouseFocusReason)
        m_keys.focusEntered();
    update();
    // A reader arriving by Tab hears the handle that keys will move. Qt announces the view
    // itself as focused after this handler returns, so the handle follows on the next turn.
    QTimer::singleShot(0, this, [this] { m_access.announceSelection(); });
}

void EqCurveView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// --- drawing --------------------------------------------------------------------------------

void EqCurveView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_frameLoop.start();
}

void EqCurveView::hideEvent(QHideEvent *event)
{
    m_frameLoop.stop();
    QWidget::hideEvent(event);
}

void EqCurveView::paintFrame(QPainter &painter)
{
    ensureLayout();
    m_geometry.apply();
    m_painter.paintFrame(painter, m_model.scene(), m_clock(), m_isBypassed);
    m_frameLoop.framePainted();
}

void EqCurveView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFrame(painter);
    // Drawn after the frame, which would otherwise cover it.
    paintFocusMark(painter, *this, ControlStyle::kAccent);
}

} // namespace ui
