/*
 * Shows the EQ bands and the two pass filters as curves with handles, and turns mouse, wheel, key
 * and accessibility input into edits. What the panel sets is kept in members, from which rebuild
 * makes fresh handle states whenever the set of handles changes. An edit is written to the
 * caller's EqBand or to the filter input and then signalled; the receiver may call the setters in
 * reply and so replace the states, which is why handles are remembered by id. Changes mark the
 * view dirty, and a timer requests frames while something is dirty, fading or pulsing.
 */
#include "ui/eq/curve/eqcurveview.h"

#include "model/eq/eqformats.h"
#include "model/eq/eqservice.h"
#include "ui/controls/controlstyle.h"
#include "ui/controls/focusmark.h"
#include "ui/controls/textscaled.h"
#include "ui/eq/curve/eqcurveaccessible.h"
#include "ui/eq/curve/eqcurveservice.h"
#include "ui/eq/eqpageservices.h"
#include "ui/text/text.h"

#include <QAccessible>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Frames are offered a little faster than the display's 60 Hz; the frame gate keeps the cap.
constexpr int kFrameTimerMs = 8;
// Wait between letting go of a handle and the start of the sum curve's fade-in.
constexpr double kSumFadeDelayMs = 1000.0;
// Page Up / Page Down move a band's gain by this many steps (1 dB), for coarse moves by key.
constexpr int kPageGainSteps = 10;
// The least plot height (and width) worth drawing, in pixels.
constexpr int kMinimumPlot = 30;

} // namespace

// The painter keeps references to m_geometry and m_style, so later changes of scale or style are
// made in those same objects and reach it without further calls.
EqCurveView::EqCurveView(EqPageServices &services, QWidget *parent)
    : QWidget(parent)
    , m_services(services)
    , m_eqService(services.eqService())
    , m_designStyle(EqCurveStyle::standard(services.curveService().curveOptions().fontName))
    , m_designPadding(services.curveService().curveOptions().padding)
    , m_style(m_designStyle)
    , m_geometry(services.eqMath(), services.gainMin(), services.gainMax(),
          services.curveService().curveOptions().padding)
    , m_painter(m_geometry, m_style, m_eqService)
    , m_clock(steadyAnimationClock())
{
    setObjectName(QStringLiteral("eq-curve"));
    setFocusPolicy(Qt::StrongFocus);
    // Qt no longer clears the background before a paint, so a frame has to cover the whole view.
    setAttribute(Qt::WA_OpaquePaintEvent);
    installEqCurveAccessibility();
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    m_frameTimer.setInterval(kFrameTimerMs);
    connect(&m_frameTimer, &QTimer::timeout, this, &EqCurveView::onFrameTimer);
    applyTextScale();
}

EqCurveView::~EqCurveView()
{
    m_frameTimer.stop();
    stopDragging();
}

void EqCurveView::setClock(AnimationClock clock)
{
    m_clock = std::move(clock);
    // The gate has been offered times of the old clock, which cannot be compared with those of the
    // new one.
    m_frameGate.reset();
}

void EqCurveView::setCurveStyle(const EqCurveStyle &style)
{
    m_designStyle = style;
    applyTextScale();
    markDirty();
}

// Derives the drawn style and padding from the unscaled design values, so repeated calls do not
// multiply the scale. At 1.5 a 12 pixel font becomes 18 and a padding of 50 becomes 75. Fonts take
// effect at the next frame; callers mark the view dirty for that.
void EqCurveView::applyTextScale()
{
    const double scale = textScale(*this);
    const auto scaled = [scale](QFont font) {
        // A font sized in points reports a pixel size of -1 and is left as it is.
        if (font.pixelSize() > 0)
            font.setPixelSize(std::max(1, int(std::lround(font.pixelSize() * scale))));
        return font;
    };
    m_style = m_designStyle;
    m_style.gridFont = scaled(m_designStyle.gridFont);
    m_style.hintFont = scaled(m_designStyle.hintFont);
    m_style.labelFont = scaled(m_designStyle.labelFont);
    m_style.bypassFont = scaled(m_designStyle.bypassFont);
    const QMarginsF padding = m_designPadding * scale;
    // New padding moves the plot area and needs a new layout, which rebuilds the handles; equal
    // padding spares the selection and any running fades.
    if (padding == m_geometry.padding())
        return;
    m_geometry.setPadding(padding);
    updateGeometry();
    // Before the first layout there is nothing to redo; ensureLayout or the first resize takes the
    // new padding up.
    if (m_geometry.isLaidOut())
        layoutView();
}

QSize EqCurveView::sizeHint() const
{
    return { 900, 360 };
}

// With the standard padding at scale 1 this is 50 + 15 + 30 = 95 wide and 50 + 50 + 30 = 130 high.
QSize EqCurveView::minimumSizeHint() const
{
    const QMarginsF padding = m_geometry.padding();
    return { int(std::ceil(padding.left() + padding.right())) + kMinimumPlot,
        int(std::ceil(padding.top() + padding.bottom())) + kMinimumPlot };
}

// --- inputs -------------------------------------------------------------------------------

void EqCurveView::setInfoList(std::vector<model::EqBand *> bands)
{
    // A drag knows its handle by id alone, and in the new list that id may stand for another band.
    stopDragging();
    // The pointers are kept and edits write through them, so the bands must be non-null and
    // outlive their use here.
    m_infoList = std::move(bands);
    rebuild();
}

// Updates the filters in place without a rebuild. As applyFilterInput also activates its handle,
// the low-pass ends up active when both are present.
void EqCurveView::setIsSub(bool isSub)
{
    m_isSub = isSub;
    if (m_highPass)
        applyFilterInput(FilterKind::High);
    if (m_lowPass)
        applyFilterInput(FilterKind::Low);
}

// An empty value removes the filter. Its handle appears or goes, so the scene is rebuilt; new
// frequencies and slopes alone go through the setters below, which keep the handles.
void EqCurveView::setHighPass(std::optional<FilterInput> filter)
{
    stopDragging();
    m_highPass = filter;
    rebuild();
}

void EqCurveView::setLowPass(std::optional<FilterInput> filter)
{
    stopDragging();
    m_lowPass = filter;
    rebuild();
}

// Ignored while there is no high-pass. The state is updated in place, so the panel can answer a
// drag with this call without ending the drag.
void EqCurveView::setHpfFreq(std::int32_t frequency)
{
    if (!m_highPass)
        return;
    m_highPass->frequency = frequency;
    applyFilterInput(FilterKind::High);
}

void EqCurveView::setLpfFreq(std::int32_t frequency)
{
    if (!m_lowPass)
        return;
    m_lowPass->frequency = frequency;
    applyFilterInput(FilterKind::Low);
}

void EqCurveView::setHpfSlope(std::int32_t slope)
{
    if (!m_highPass)
        return;
    m_highPass->slope = slope;
    applyFilterInput(FilterKind::High);
}

void EqCurveView::setLpfSlope(std::int32_t slope)
{
    if (!m_lowPass)
        return;
    m_lowPass->slope = slope;
    applyFilterInput(FilterKind::Low);
}

// Selection from outside. The early return also stops the loop that would arise when a receiver of
// indexChange passes the same index back. An index without a band is remembered but selects
// nothing.
void EqCurveView::setIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    if (!m_scene.band(index))
        return;
    select(index);
    // No button release will follow to start the fade, so the filled curve begins to fade at once.
    if (EqCurveScene::Curve *curve = m_scene.curve(index))
        curve->fade.fadeOut(now());
}

void EqCurveView::setIsBypassed(bool bypassed)
{
    m_isBypassed = bypassed;
    markDirty();
}

void EqCurveView::setIsAutoEq(bool autoEq)
{
    if (autoEq == m_isAutoEq)
        return;
    // States carry their own copy of the auto-EQ flag, hence the rebuild after it changes.
    stopDragging();
    m_isAutoEq = autoEq;
    rebuild();
}

void EqCurveView::setDefaultEq(DefaultEqFunction defaultEq)
{
    m_defaultEq = std::move(defaultEq);
}

// Tells where the last frame drew the handle; after a rebuild there is no answer until the next
// frame has been painted.
std::optional<QPointF> EqCurveView::handleCenter(int id) const
{
    for (const EqCurveScene::Handle &handle : m_scene.handles) {
        if (handle.state->id == id && handle.drawnRadius > 0)
            return handle.drawnCenter;
    }
    return std::nullopt;
}

// --- layout, rebuild, selection -----------------------------------------------------------

void EqCurveView::ensureLayout()
{
    // Laying out again replaces the handle states, so it is done just when the size differs from
    // the one last used.
    if (!m_geometry.isLaidOut() || m_geometry.surface().size() != QSizeF(size()))
        layoutView();
}

// The filters are applied again after rebuild, which moves the active mark from band 0 to the last
// filter present; m_index stays at the band that rebuild selected.
void EqCurveView::layoutView()
{
    m_geometry.layout(QSizeF(size()));
    rebuild();
    if (m_highPass)
        applyFilterInput(FilterKind::High);
    if (m_lowPass)
        applyFilterInput(FilterKind::Low);
}

// Makes all states, handles and curves anew from the stored inputs; pointers to earlier states are
// invalid afterwards. With bands present it ends by selecting band 0, so indexChange(0) is emitted
// whichever band was selected before.
void EqCurveView::rebuild()
{
    const double t = now();
    m_scene.clear();
    m_activeId = -1;

    HandleState *previous = nullptr;
    for (std::size_t i = 0; i < m_infoList.size(); ++i) {
        auto state = std::make_unique<BandHandleState>();
        state->id = static_cast<int>(i);
        state->isAutoEq = m_isAutoEq;
        // The state shares the caller's band, so an edit through info changes the panel's data
        // directly.
        state->info = m_infoList[i];
        const std::string name = m_eqService.getEQName(state->id, *state->info);
        state->text = QString::fromStdString(name);
        // prev and next form the chain walked by Ctrl+Left and Ctrl+Right. With three bands and
        // both filters it runs high-pass, 0, 1, 2, low-pass.
        state->prev = previous;
        if (previous)
            previous->next = state.get();
        previous = state.get();
        // The state itself stays put on the heap when its owner moves, so the raw pointers taken
        // to it remain valid as the vector grows.
        m_scene.bands.push_back(std::move(state));
    }
    for (auto &band : m_scene.bands) {
        m_scene.states.push_back(band.get());
        m_scene.curves.push_back({ band.get(), CurveFade(CurveFade::kFull), {}, std::nullopt });
    }
    for (auto &band : m_scene.bands)
        m_scene.handles.push_back({ band.get(), false, 0, {}, 0 });

    // Adds the handle and curve while the state is still owned locally; the pointers stay good
    // when ownership passes to the scene. Calling it for the high-pass first gives the order the
    // scene expects.
    auto makeFilter = [this](FilterKind kind) {
        auto state = std::make_unique<FilterHandleState>();
        state->type = kind;
        state->id = kind == FilterKind::High ? HandleState::kHighPassId : HandleState::kLowPassId;
        state->text = kind == FilterKind::High ? QStringLiteral("L") : QStringLiteral("H");
        state->isAutoEq = m_isAutoEq;
        state->isSub = m_isSub;
        m_scene.handles.push_back({ state.get(), false, 0, {}, 0 });
        m_scene.curves.push_back({ state.get(), CurveFade(CurveFade::kFull), {}, std::nullopt });
        return state;
    };
    if (m_highPass) {
        m_scene.highPass = makeFilter(FilterKind::High);
        // Without bands the two filters are not linked to each other.
        if (!m_scene.bands.empty()) {
            m_scene.highPass->next = m_scene.bands.front().get();
            m_scene.bands.front()->prev = m_scene.highPass.get();
        }
    }
    if (m_lowPass) {
        m_scene.lowPass = makeFilter(FilterKind::Low);
        if (!m_scene.bands.empty()) {
            m_scene.lowPass->prev = m_scene.bands.back().get();
            m_scene.bands.back()->next = m_scene.lowPass.get();
        }
    }
    // Must follow the assignments above, because applyFilterInput finds the state through m_scene.
    if (m_highPass)
        applyFilterInput(FilterKind::High);
    if (m_lowPass)
        applyFilterInput(FilterKind::Low);
    if (m_scene.highPass)
        m_scene.states.push_back(m_scene.highPass.get());
    if (m_scene.lowPass)
        m_scene.states.push_back(m_scene.lowPass.get());
    m_scene.sumFade.set(0);

    // Curves are created at full strength and start fading here, so after a rebuild they show
    // briefly; select then sets band 0's curve back to full.
    for (EqCurveScene::Curve &curve : m_scene.curves)
        curve.fade.fadeOut(t);
    if (m_scene.band(0))
        select(0);
    markDirty();
}

// Copies the stored input into the filter's state and makes that handle active. It uses makeActive
// rather than select, so no indexChange is sent, m_index is kept and the fades are left alone.
void EqCurveView::applyFilterInput(FilterKind kind)
{
    const std::optional<FilterInput> &input = kind == FilterKind::High ? m_highPass : m_lowPass;
    FilterHandleState *state
        = kind == FilterKind::High ? m_scene.highPass.get() : m_scene.lowPass.get();
    if (!input || !state)
        return;
    state->freqMin = input->min;
    state->freqMax = input->max;
    state->slope = input->slope;
    state->isSub = m_isSub;
    // Values below kFreqMin are all folded to 0 in the state, while the input keeps the number it
    // was given.
    state->frequency = input->frequency < model::EqService::kFreqMin ? 0 : input->frequency;
    makeActive(state->id);
    markDirty();
}

// Leaves at most one handle active. activeSince is set only when the handle was inactive, so the
// repeated calls that come with frequency updates do not restart its time.
void EqCurveView::makeActive(int id)
{
    const double t = now();
    for (EqCurveScene::Handle &handle : m_scene.handles) {
        const bool active = handle.state->id == id;
        if (active && !handle.active)
            handle.activeSince = t;
        handle.active = active;
    }
    m_activeId = id;
    markDirty();
}

// Full selection, as by a press: the handle becomes active, its curve is shown filled and the sum
// is hidden. The curve stays filled until release or setIndex starts its fade.
void EqCurveView::select(int id)
{
    // Clearing the marks first makes makeActive treat the handle as newly active, so its time
    // restarts even when it was selected already.
    for (EqCurveScene::Handle &handle : m_scene.handles)
        handle.active = false;
    makeActive(id);
    m_scene.sumFade.set(0);
    // The curve selected before fades away instead of staying filled behind the new one.
    const double t = now();
    for (EqCurveScene::Curve &curve : m_scene.curves) {
        // A curve already fading keeps its course, and one at zero opacity has nothing to fade.
        if (curve.state->id != id && !curve.fade.isRunning(t) && curve.fade.opacity(t) > 0)
            curve.fade.fadeOut(t);
    }
    if (EqCurveScene::Curve *curve = m_scene.curve(id))
        curve->fade.set(CurveFade::kFull);
    HandleState *state = m_scene.state(id);
    // Filters leave m_index alone, so the last band remains known while a filter is active.
    if (state && !state->isFilter()) {
        // Set before the signal, so a receiver that answers with setIndex finds the index
        // unchanged and causes no second selection.
        m_index = id;
        Q_EMIT indexChange(id);
    }
    announceSelection();
}

// Ends the selection display: the curve fades out and the sum comes in after the delay. An id that
// is gone, no longer active or disabled is ignored, as the handle may have changed during the
// drag.
void EqCurveView::release(int id)
{
    HandleState *state = m_scene.state(id);
    if (!state || id != m_activeId || state->isDisabled())
        return;
    const double t = now();
    if (EqCurveScene::Curve *curve = m_scene.curve(id))
        curve->fade.fadeOut(t);
    m_scene.sumFade.fadeIn(t, kSumFadeDelayMs);
    markDirty();
}

void EqCurveView::stopDragging()
{
    m_drag.reset();
}

// The band that wheel and keys edit. It is null while a filter is active, so those inputs cannot
// change a band that is not the active handle, and null as well when m_index has no band.
BandHandleState *EqCurveView::selectedBand()
{
    HandleState *active = m_scene.state(m_activeId);
    if (active && active->isFilter())
        return nullptr;
    return m_scene.band(m_index);
}

// Last step of a band edit, called after the band has been written. Callers must not touch the
// state once this returns.
void EqCurveView::emitBandChange(BandHandleState &state)
{
    // The panel's answer may rebuild the handles and free `state`: keep what is needed after.
    const int id = state.id;
    markDirty();
    Q_EMIT eqChange(state.id, state.info);
    announceValue(id);
}

// Counterpart of emitBandChange for filters, under the same rule: the new frequency is already in
// the state, and the state may be gone on return.
void EqCurveView::emitFilterChange(FilterHandleState &state)
{
    // Keep the input in step at once, so keyboard steps never start from a stale value even
    // when the panel answers later.
    std::optional<FilterInput> &input = state.type == FilterKind::High ? m_highPass : m_lowPass;
    if (input)
        input->frequency = state.frequency;
    markDirty();
    // The panel's answer may rebuild the handles (a coupled filter's new limits) and free
    // `state`: keep what is needed after.
    const int id = state.id;
    if (state.type == FilterKind::High)
        Q_EMIT hpfFreqChange(state.frequency);
    else
        Q_EMIT lpfFreqChange(state.frequency);
    announceValue(id);
}

// --- pointer --------------------------------------------------------------------------------

void EqCurveView::mousePressEvent(QMouseEvent *event)
{
    setFocus(Qt::MouseFocusReason);
    if (event->button() != Qt::LeftButton || m_isAutoEq) {
        event->ignore();
        return;
    }
    const QPointF position = event->position();
    // Searched from the back, so where circles overlap the low-pass wins, then the high-pass, then
    // the band with the higher number.
    for (auto it = m_scene.handles.rbegin(); it != m_scene.handles.rend(); ++it) {
        const HandleState &state = *it->state;
        // Skipped rather than ending the search, so an enabled handle under the same point can
        // still be caught.
        if (state.isDisabled() || state.isAutoEq)
            continue;
        if (!EqCurveGeometry::hitsCircle(it->drawnCenter, it->drawnRadius, position))
            continue;
        // Copied because select emits indexChange, whose receiver may rebuild and free the state.
        // The drag is stored after select, so a stopDragging run by that receiver does not cancel
        // it.
        const int id = state.id;
        select(id);
        m_drag = Drag { id, position, event->globalPosition() };
        event->accept();
        return;
    }
    event->ignore();
}

// A press at (100, 80) with the pointer at (500, 300) on the screen, then moved to (530, 290),
// drags to (130, 70).
void EqCurveView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_drag) {
        event->ignore();
        return;
    }
    // Follows the pointer's movement on the screen, so a drag goes on outside the view.
    dragTo(m_drag->pressPosition + (event->globalPosition() - m_drag->pressGlobal));
    event->accept();
}

// Needs a running drag. The state is looked up by id on each move, since the answer to the
// previous move may have replaced it.
void EqCurveView::dragTo(const QPointF &position)
{
    HandleState *state = m_scene.state(m_drag->id);
    if (!state)
        return;
    ensureLayout();
    // The response math is shared between curve views, so this view's geometry is applied before
    // positions are converted.
    m_geometry.apply();
    if (state->isFilter()) {
        auto &filter = static_cast<FilterHandleState &>(*state);
        const std::int32_t frequency
            = m_geometry.draggedFrequency(position.x(), filter.freqMin, filter.freqMax);
        // Many pointer moves land on the same value; leaving here keeps them from sending signals.
        if (frequency == filter.frequency)
            return;
        filter.frequency = frequency;
        emitFilterChange(filter);
        return;
    }
    auto &band = static_cast<BandHandleState &>(*state);
    model::EqBand &info = *band.info;
    const std::int32_t frequency = m_geometry.draggedFrequency(
        position.x(), m_eqService.getFreqMin(info), m_eqService.getFreqMax(info));
    const std::int32_t gain = m_geometry.draggedGain(
        position.y(), m_eqService.getGainMin(info), m_eqService.getGainMax(info));
    // Frequency and gain change together in one move, so a single eqChange covers both.
    if (frequency == info.frequency && gain == info.gain)
        return;
    info.frequency = frequency;
    info.gain = gain;
    emitBandChange(band);
}

void EqCurveView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_drag || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // Copied first, as stopDragging discards m_drag.
    const int id = m_drag->id;
    stopDragging();
    release(id);
    event->accept();
}

// One event gives one Q step, however large its angle. The event is accepted even with no band to
// edit, so a scrolling parent stays still; under auto-EQ it is left to the parent.
void EqCurveView::wheelEvent(QWheelEvent *event)
{
    if (m_isAutoEq) {
        event->ignore();
        return;
    }
    event->accept();
    BandHandleState *band = selectedBand();
    if (!band)
        return;
    // Turning the wheel away from the user raises Q.
    m_eqService.qStep(*band->info, event->angleDelta().y() > 0 ? 1 : -1);
    emitBandChange(*band);
}

// --- keyboard -------------------------------------------------------------------------------

void EqCurveView::keyPressEvent(QKeyEvent *event)
{
    // Under auto-EQ handleKey is not called at all, so no key can edit or select; the base class
    // then lets the event travel on to the parent.
    if (m_isAutoEq || !handleKey(event)) {
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

// Starts from the stored input because the state may hold 0 in place of a low frequency. Clamping
// comes after the step, so the limits win over the frequency grid; freqMin must not exceed
// freqMax.
void EqCurveView::stepFilter(FilterHandleState &state, int steps)
{
    std::optional<FilterInput> &input = state.type == FilterKind::High ? m_highPass : m_lowPass;
    const std::int32_t from = input ? input->frequency : state.frequency;
    state.frequency
        = std::clamp(model::EqBand::nearestFrequency(from, steps), state.freqMin, state.freqMax);
    emitFilterChange(state);
}

// Returns whether the key is used up. Editing keys count as used even when there is nothing to
// edit, so they do not suddenly scroll or move something in a parent.
bool EqCurveView::handleKey(QKeyEvent *event)
{
    const bool ctrl = event->modifiers().testFlag(Qt::ControlModifier);
    BandHandleState *band = selectedBand();
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int n = event->key() == Qt::Key_Up ? 1 : -1;
        if (band) {
            if (ctrl)
                m_eqService.qStep(*band->info, n);
            else
                m_eqService.gainStep(*band->info, n);
            emitBandChange(*band);
        }
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int n = event->key() == Qt::Key_PageUp ? kPageGainSteps : -kPageGainSteps;
        if (band) {
            m_eqService.gainStep(*band->info, n);
            emitBandChange(*band);
        }
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int n = event->key() == Qt::Key_Right ? 1 : -1;
        HandleState *active = m_scene.state(m_activeId);
        if (!active)
            return true;
        if (ctrl) {
            // At either end of the chain the neighbour is null and the selection stays where it
            // is.
            HandleState *neighbour = n > 0 ? active->next : active->prev;
            if (neighbour)
                select(neighbour->id);
        } else if (active->isFilter()) {
            stepFilter(static_cast<FilterHandleState &>(*active), n);
        } else if (band) {
            m_eqService.freqStep(*band->info, n);
            emitBandChange(*band);
        }
        return true;
    }
    case Qt::Key_P:
    case Qt::Key_L:
    case Qt::Key_H: {
        // Ctrl with these letters is passed on, leaving such shortcuts to the parents.
        if (ctrl)
            return false;
        if (band) {
            const model::FilterType type = event->key() == Qt::Key_P ? model::FilterType::PEQ
                : event->key() == Qt::Key_L                          ? model::FilterType::LS
                                                                     : model::FilterType::HS;
            m_eqService.setEQType(*band->info, type);
            emitBandChange(*band);
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!band)
            return true;
        model::EqBand &info = *band->info;
        // Ctrl+Enter restores the band's default and lifts its bypass; without a default function
        // or preset nothing changes and no signal is sent. Enter alone toggles the bypass.
        if (ctrl) {
            const std::optional<model::EqBand> preset
                = m_defaultEq ? m_defaultEq(band->id) : std::nullopt;
            if (!preset)
                return true;
            info.type = preset->type;
            info.frequency = preset->frequency;
            info.gain = preset->gain;
            info.q = preset->q;
            info.sq = preset->sq;
            info.setBypassed(false);
        } else {
            info.setBypassed(!info.isBypassed());
        }
        emitBandChange(*band);
        return true;
    }
    default:
        return false;
    }
}

void EqCurveView::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // Painting draws the focus mark, so a focus change needs a repaint even when the curves are
    // still.
    update();
    // A reader arriving by Tab hears the handle that keys will move. Qt announces the view
    // itself as focused after this handler returns, so the handle follows on the next turn.
    QTimer::singleShot(0, this, &EqCurveView::announceSelection);
}

void EqCurveView::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

// --- accessibility --------------------------------------------------------------------------

const HandleState *EqCurveView::handleAt(int ordinal) const
{
    // An ordinal is a place in m_scene.handles, not an id: with ten bands the high-pass has
    // ordinal 10, whereas its id is kHighPassId.
    if (ordinal < 0 || ordinal >= handleCount())
        return nullptr;
    return m_scene.handles[static_cast<std::size_t>(ordinal)].state;
}

// Gives -1 for an id that has no handle, such as one removed by a rebuild.
int EqCurveView::ordinalOf(int id) const
{
    for (int i = 0; i < handleCount(); ++i) {
        if (handleAt(i)->id == id)
            return i;
    }
    return -1;
}

QString EqCurveView::handleName(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    if (!state)
        return {};
    // Filters are named through text::text, since their state's text is just the one letter.
    if (state->isFilter()) {
        const auto *filter = static_cast<const FilterHandleState *>(state);
        return text::text(
            filter->type == FilterKind::High ? QStringLiteral("hpf") : QStringLiteral("lpf"));
    }
    return state->text;
}

QString EqCurveView::handleValueText(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    if (!state)
        return {};
    if (state->isFilter()) {
        const std::int32_t frequency = static_cast<const FilterHandleState *>(state)->frequency;
        const QString shown = QString::fromStdString(model::formatFreq(frequency));
        // The word for a switched-off filter stands without a unit.
        return shown == QLatin1String("OFF") ? shown : shown + QStringLiteral(" Hz");
    }
    // Frequency and gain are stored in tenths: 10000 and -35 read as "1000.0 Hz, -3.5 dB".
    const model::EqBand &band = *static_cast<const BandHandleState *>(state)->info;
    // The hint lines the active handle shows beside it, in one line.
    return QString::number(band.frequency / 10.0, 'f', 1) + QStringLiteral(" Hz, ")
        + QString::number(band.gain / 10.0, 'f', 1) + QStringLiteral(" dB, ")
        + QString::fromStdString(m_eqService.formatQ(m_eqService.getQValue(band)))
        + QStringLiteral(" Q");
}

bool EqCurveView::isHandleEditable(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    return state && !m_isAutoEq && !state->isDisabled();
}

// One number stands for a handle: the frequency for a filter, the gain in tenths of a dB for a
// band. handleMinimum, handleMaximum and setHandleValueAsEdit use the same choice and units and
// must change along with it.
std::int32_t EqCurveView::handleValue(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    if (!state)
        return 0;
    if (state->isFilter())
        return static_cast<const FilterHandleState *>(state)->frequency;
    return static_cast<const BandHandleState *>(state)->info->gain;
}

bool EqCurveView::handleIsFilter(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    return state && state->isFilter();
}

std::int32_t EqCurveView::handleMinimum(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    if (!state)
        return 0;
    if (state->isFilter())
        return static_cast<const FilterHandleState *>(state)->freqMin;
    return m_eqService.getGainMin(*static_cast<const BandHandleState *>(state)->info);
}

std::int32_t EqCurveView::handleMaximum(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    if (!state)
        return 0;
    if (state->isFilter())
        return static_cast<const FilterHandleState *>(state)->freqMax;
    return m_eqService.getGainMax(*static_cast<const BandHandleState *>(state)->info);
}

// Takes the same way as an edit by hand: select the handle, write the value, send the signal. The
// editable check also rejects ordinals out of range, which the direct indexing below relies on.
void EqCurveView::setHandleValueAsEdit(int ordinal, double value)
{
    if (!isHandleEditable(ordinal))
        return;
    HandleState *state = m_scene.handles[static_cast<std::size_t>(ordinal)].state;
    if (m_activeId != state->id)
        select(state->id);
    if (state->isFilter()) {
        auto &filter = static_cast<FilterHandleState &>(*state);
        // Zero steps moves the value to the nearest grid frequency; the clamp follows, so a limit
        // off the grid still holds.
        const auto snapped = model::EqBand::nearestFrequency(static_cast<std::int32_t>(value), 0);
        const std::int32_t frequency = std::clamp(snapped, filter.freqMin, filter.freqMax);
        if (frequency == filter.frequency)
            return;
        filter.frequency = frequency;
        emitFilterChange(filter);
        return;
    }
    auto &band = static_cast<BandHandleState &>(*state);
    model::EqBand &info = *band.info;
    // Rounded to whole tenths before clamping: 34.6 becomes 35, which is 3.5 dB.
    const std::int32_t gain = std::clamp(static_cast<std::int32_t>(std::lround(value)),
        m_eqService.getGainMin(info), m_eqService.getGainMax(info));
    if (gain == info.gain)
        return;
    info.gain = gain;
    emitBandChange(band);
}

// Unlike a mouse press, this can select a disabled handle; auto-EQ alone forbids it.
void EqCurveView::selectHandle(int ordinal)
{
    const HandleState *state = handleAt(ordinal);
    if (!state || m_isAutoEq)
        return;
    select(state->id);
}

// Silent without keyboard focus, so that a rebuild or a panel's setIndex does not draw a screen
// reader away from another control.
void EqCurveView::announceSelection()
{
    if (!QAccessible::isActive() || !hasFocus())
        return;
    const int ordinal = ordinalOf(m_activeId);
    if (ordinal < 0)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(ordinal);
    QAccessible::updateAccessibility(&event);
}

// Takes an id because the handles may have been rebuilt by the signal just sent; a handle that is
// gone is not announced. Unlike announceSelection it does not ask for focus.
void EqCurveView::announceValue(int id)
{
    if (!QAccessible::isActive())
        return;
    const int ordinal = ordinalOf(id);
    if (ordinal < 0)
        return;
    QAccessibleValueChangeEvent event(this, handleValue(ordinal));
    event.setChild(ordinal);
    QAccessible::updateAccessibility(&event);
    // Frequency, Q and type live in the handle's description.
    QAccessibleEvent described(this, QAccessible::DescriptionChanged);
    described.setChild(ordinal);
    QAccessible::updateAccessibility(&described);
}

// --- drawing loop ---------------------------------------------------------------------------

void EqCurveView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Frames offered before the view was hidden should not hold back the first one now.
    m_frameGate.reset();
    m_frameTimer.start();
}

void EqCurveView::hideEvent(QHideEvent *event)
{
    // A hidden view needs no frames; showEvent starts the timer again.
    m_frameTimer.stop();
    QWidget::hideEvent(event);
}

void EqCurveView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layoutView();
}

void EqCurveView::changeEvent(QEvent *event)
{
    // The text scale is worked out from this widget, so it is read again when the font changes.
    if (event->type() == QEvent::FontChange) {
        applyTextScale();
        markDirty();
    }
    QWidget::changeEvent(event);
}

// Asks for frames while a change is unpainted, a fade is running or a handle pulses. An enabled
// active handle therefore keeps the view repainting as long as it is shown.
bool EqCurveView::needsFrame() const
{
    if (m_dirty)
        return true;
    const double t = now();
    for (const EqCurveScene::Curve &curve : m_scene.curves) {
        if (curve.fade.isRunning(t))
            return true;
    }
    if (m_scene.sumFade.isRunning(t))
        return true;
    // The active handle pulses unless it is drawn as a grey dot.
    for (const EqCurveScene::Handle &handle : m_scene.handles) {
        if (handle.active && !handle.state->isDisabled() && !handle.state->isAutoEq)
            return true;
    }
    return false;
}

void EqCurveView::onFrameTimer()
{
    // The gate is asked only when a frame is wanted. If it refuses, m_dirty stays set and the next
    // tick, 8 ms later, tries again.
    if (needsFrame() && m_frameGate.offer(now()))
        update(); // this view only; never the rest of the window
}

// Layout comes first because the geometry applied to the response math must match the current
// size, and the painter needs it applied.
void EqCurveView::paintFrame(QPainter &painter)
{
    ensureLayout();
    m_geometry.apply();
    m_painter.paintFrame(painter, m_scene, now(), m_isBypassed);
    // Cleared last, since a layout done in ensureLayout rebuilds the scene and marks it dirty, and
    // this frame already shows that.
    m_dirty = false;
}

void EqCurveView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    paintFrame(painter);
    // Drawn after the frame, which would otherwise cover it.
    paintFocusMark(painter, *this, ControlStyle::kAccent);
}

} // namespace ui
