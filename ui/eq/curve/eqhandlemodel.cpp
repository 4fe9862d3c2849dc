/*
 * Builds the scene's handles, curves and neighbour links from the band records and filter inputs,
 * and moves them between active, filled and fading. New bands, a filter given or taken away and
 * the automatic EQ flag go through rebuild(), which replaces the handle states and selects band 0
 * if there is one; a filter's frequency, slope and sub flag are copied into its existing handle by
 * applyFilterInput(). An edit runs from select() through bandEdited() or filterEdited() to
 * release(). Reports are direct calls that may rebuild the scene, so no pointer into it outlives
 * one.
 */
#include "ui/eq/curve/eqhandlemodel.h"

#include "model/eq/eqservice.h"

#include <algorithm>
#include <memory>

namespace ui {

namespace {

constexpr double kSumFadeDelayMs = 1000.0;

} // namespace

EqHandleModel::EqHandleModel(const model::EqService &eqService, const AnimationClock &clock)
    : m_eqService(eqService)
    , m_clock(clock)
{ }

void EqHandleModel::changed()
{
    if (m_reports.changed)
        m_reports.changed();
}

// The records stay the caller's; none may be null, since rebuild() reads each one for its name,
// and they must live as long as they are listed here.
void EqHandleModel::setInfoList(std::vector<model::EqBand *> bands)
{
    m_infoList = std::move(bands);
    rebuild();
}

void EqHandleModel::setIsSub(bool isSub)
{
    m_isSub = isSub;
    if (m_highPass)
        applyFilterInput(FilterKind::High);
    if (m_lowPass)
        applyFilterInput(FilterKind::Low);
}

void EqHandleModel::setFilter(FilterKind kind, std::optional<EqFilterInput> filter)
{
    input(kind) = filter;
    rebuild();
}

void EqHandleModel::setFilterFrequency(FilterKind kind, std::int32_t frequency)
{
    std::optional<EqFilterInput> &given = input(kind);
    if (!given)
        return;
    given->frequency = frequency;
    applyFilterInput(kind);
}

void EqHandleModel::setFilterSlope(FilterKind kind, std::int32_t slope)
{
    std::optional<EqFilterInput> &given = input(kind);
    if (!given)
        return;
    given->slope = slope;
    applyFilterInput(kind);
}

const std::optional<EqFilterInput> &EqHandleModel::filter(FilterKind kind) const
{
    return kind == FilterKind::High ? m_highPass : m_lowPass;
}

void EqHandleModel::setIndex(int index)
{
    // select() stores the index before it reports, so a listener that hands the same index back
    // stops here instead of selecting again.
    if (index == m_index)
        return;
    m_index = index;
    if (!m_scene.band(index))
        return;
    select(index);
    if (EqCurveScene::Curve *curve = m_scene.curve(index))
        curve->fade.fadeOut(now());
}

void EqHandleModel::setIsAutoEq(bool autoEq)
{
    m_isAutoEq = autoEq;
    rebuild();
}

std::optional<QPointF> EqHandleModel::handleCenter(int id) const
{
    for (const EqCurveScene::Handle &handle : m_scene.handles) {
        // rebuild() creates handles with radius 0, so one not drawn since then has no centre.
        if (handle.state->id == id && handle.drawnRadius > 0)
            return handle.drawnCenter;
    }
    return std::nullopt;
}

// rebuild() ends by selecting band 0; applying the inputs again afterwards leaves a filter active,
// the low-pass if present, otherwise the high-pass, while the selected index is left alone.
void EqHandleModel::relayout()
{
    rebuild();
    if (m_highPass)
        applyFilterInput(FilterKind::High);
    if (m_lowPass)
        applyFilterInput(FilterKind::Low);
}

void EqHandleModel::rebuild()
{
    const double t = now();
    m_scene.clear();
    m_activeId = -1;

    HandleState *previous = nullptr;
    for (std::size_t i = 0; i < m_infoList.size(); ++i) {
        auto state = std::make_unique<BandHandleState>();
        // An id is the list position, so at most 16 bands (0 to 15) fit below kHighPassId, 16, and
        // kLowPassId, 17.
        state->id = static_cast<int>(i);
        state->isAutoEq = m_isAutoEq;
        state->info = m_infoList[i];
        const std::string name = m_eqService.getEQName(state->id, *state->info);
        state->text = QString::fromStdString(name);
        state->prev = previous;
        if (previous)
            previous->next = state.get();
        previous = state.get();
        m_scene.bands.push_back(std::move(state));
    }
    for (auto &band : m_scene.bands) {
        m_scene.states.push_back(band.get());
        m_scene.curves.push_back({ band.get(), CurveFade(CurveFade::kFull), {}, std::nullopt });
    }
    for (auto &band : m_scene.bands)
        m_scene.handles.push_back({ band.get(), false, 0, {}, 0 });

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
    // The filters close the chain at its ends: with three bands and both filters, next leads
    // through the ids 16, 0, 1, 2, 17. Without bands the filters stay unlinked.
    if (m_highPass) {
        m_scene.highPass = makeFilter(FilterKind::High);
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
    if (m_highPass)
        applyFilterInput(FilterKind::High);
    if (m_lowPass)
        applyFilterInput(FilterKind::Low);
    if (m_scene.highPass)
        m_scene.states.push_back(m_scene.highPass.get());
    if (m_scene.lowPass)
        m_scene.states.push_back(m_scene.lowPass.get());
    m_scene.sumFade.set(0);

    // Each curve was created filled and now starts to fade; select(0) then sets band 0 back to
    // full. It has to follow the filter inputs, each of which made its own handle active.
    for (EqCurveScene::Curve &curve : m_scene.curves)
        curve.fade.fadeOut(t);
    if (m_scene.band(0))
        select(0);
    changed();
}

void EqHandleModel::applyFilterInput(FilterKind kind)
{
    const std::optional<EqFilterInput> &given = input(kind);
    FilterHandleState *state
        = kind == FilterKind::High ? m_scene.highPass.get() : m_scene.lowPass.get();
    if (!given || !state)
        return;
    state->freqMin = given->min;
    state->freqMax = given->max;
    state->slope = given->slope;
    state->isSub = m_isSub;
    // A frequency below kFreqMin reaches the handle as 0, while the stored input keeps the given
    // number for stepFilter().
    state->frequency = given->frequency < model::EqService::kFreqMin ? 0 : given->frequency;
    makeActive(state->id);
    changed();
}

void EqHandleModel::makeActive(int id)
{
    const double t = now();
    for (EqCurveScene::Handle &handle : m_scene.handles) {
        const bool active = handle.state->id == id;
        // Only a handle that was inactive gets a new start time, so applying a filter's input
        // repeatedly does not restart it.
        if (active && !handle.active)
            handle.activeSince = t;
        handle.active = active;
    }
    m_activeId = id;
    changed();
}

void EqHandleModel::select(int id)
{
    // Clearing the flags first makes makeActive() see a change, so selecting the active handle
    // again does restart its activeSince.
    for (EqCurveScene::Handle &handle : m_scene.handles)
        handle.active = false;
    makeActive(id);
    m_scene.sumFade.set(0);
    // The curve selected before fades away instead of staying filled behind the new one.
    const double t = now();
    for (EqCurveScene::Curve &curve : m_scene.curves) {
        if (curve.state->id != id && !curve.fade.isRunning(t) && curve.fade.opacity(t) > 0)
            curve.fade.fadeOut(t);
    }
    if (EqCurveScene::Curve *curve = m_scene.curve(id))
        curve->fade.set(CurveFade::kFull);
    HandleState *state = m_scene.state(id);
    if (state && !state->isFilter()) {
        m_index = id;
        if (m_reports.indexChanged)
            m_reports.indexChanged(id);
    }
    if (m_reports.selectionChanged)
        m_reports.selectionChanged();
}

// Ignored for a handle that is no longer active, for example after a rebuild has selected band 0
// meanwhile, and for a bypassed band, whose curve then stays as it is.
void EqHandleModel::release(int id)
{
    HandleState *state = m_scene.state(id);
    if (!state || id != m_activeId || state->isDisabled())
        return;
    const double t = now();
    if (EqCurveScene::Curve *curve = m_scene.curve(id))
        curve->fade.fadeOut(t);
    // The sum waits out the delay: let go at 5000 ms, it starts to appear at 6000 ms.
    m_scene.sumFade.fadeIn(t, kSumFadeDelayMs);
    changed();
}

BandHandleState *EqHandleModel::selectedBand()
{
    HandleState *active = m_scene.state(m_activeId);
    if (active && active->isFilter())
        return nullptr;
    return m_scene.band(m_index);
}

void EqHandleModel::bandEdited(BandHandleState &state)
{
    // The view's answer may rebuild the handles and free `state`: keep what is needed after.
    const int id = state.id;
    changed();
    if (m_reports.bandEdited)
        m_reports.bandEdited(state.id, state.info);
    if (m_reports.valueChanged)
        m_reports.valueChanged(id);
}

void EqHandleModel::filterEdited(FilterHandleState &state)
{
    // Keep the input in step at once, so keyboard steps never start from a stale value even
    // when the panel answers later.
    std::optional<EqFilterInput> &given = input(state.type);
    if (given)
        given->frequency = state.frequency;
    changed();
    // The view's answer may rebuild the handles (a coupled filter's new limits) and free
    // `state`: keep what is needed after.
    const int id = state.id;
    if (m_reports.filterEdited)
        m_reports.filterEdited(state.type, state.frequency);
    if (m_reports.valueChanged)
        m_reports.valueChanged(id);
}

void EqHandleModel::stepFilter(FilterHandleState &state, int steps)
{
    // The stored input is the start because the handle holds 0 for anything below kFreqMin.
    const std::optional<EqFilterInput> &given = input(state.type);
    const std::int32_t from = given ? given->frequency : state.frequency;
    // The step is taken first and then limited: with limits 100 to 202000, a result of 210000
    // becomes 202000. std::clamp needs freqMin not above freqMax, so the panel's limits must keep
    // that order.
    state.frequency
        = std::clamp(model::EqBand::nearestFrequency(from, steps), state.freqMin, state.freqMax);
    filterEdited(state);
}

} // namespace ui
