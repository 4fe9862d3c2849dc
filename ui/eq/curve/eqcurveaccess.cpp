/*
 * Turns the handles of the curve's scene into names, texts, ranges and edits addressed by ordinal.
 * Reading starts at handleAt, which gives null outside the scene, and the accessors built on it
 * answer that with an empty, zero or false result. Numeric values stay in the stored tenths; the
 * accessible interfaces do the scaling. An edit goes through setHandleValueAsEdit into the
 * handle's own state and then to the model, while the announce methods turn a handle id back into
 * an ordinal for Qt's accessibility events.
 */
#include "ui/eq/curve/eqcurveaccess.h"

#include "model/eq/eqformats.h"
#include "model/eq/eqservice.h"
#include "ui/eq/curve/eqhandlemodel.h"
#include "ui/text/text.h"

#include <QAccessible>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace ui {

// Keeps references to the view, the model and the service, so the three must outlive this object.
EqCurveAccess::EqCurveAccess(QWidget &view, EqHandleModel &model, const model::EqService &eqService)
    : m_view(view)
    , m_model(model)
    , m_eqService(eqService)
{ }

int EqCurveAccess::handleCount() const
{
    return static_cast<int>(m_model.scene().handles.size());
}

const HandleState *EqCurveAccess::handleAt(int ordinal) const
{
    if (ordinal < 0 || ordinal >= handleCount())
        return nullptr;
    return m_model.scene().handles[static_cast<std::size_t>(ordinal)].state;
}

// Linear search through the scene; -1 means that no handle has the id, and the announce methods
// stop on it.
int EqCurveAccess::ordinalOf(int id) const
{
    for (int i = 0; i < handleCount(); ++i) {
        if (handleAt(i)->id == id)
            return i;
    }
    return -1;
}

QString EqCurveAccess::handleName(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    if (!state)
        return {};
    if (state->isFilter()) {
        // isFilter tells which derived state the pointer refers to, so the static casts here and
        // in the methods below must stay behind that check.
        const auto *filter = static_cast<const FilterHandleState *>(state);
        return text::text(
            filter->type == FilterKind::High ? QStringLiteral("hpf") : QStringLiteral("lpf"));
    }
    return state->text;
}

QString EqCurveAccess::handleValueText(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    if (!state)
        return {};
    if (state->isFilter()) {
        const std::int32_t frequency = static_cast<const FilterHandleState *>(state)->frequency;
        const QString shown = QString::fromStdString(model::formatFreq(frequency));
        // The switched-off text is a word and not a number, so it takes no unit.
        return shown == QLatin1String("OFF") ? shown : shown + QStringLiteral(" Hz");
    }
    // Frequency and gain are stored in tenths: 10000 and -35 read as 1000.0 Hz and -3.5 dB.
    const model::EqBand &band = *static_cast<const BandHandleState *>(state)->info;
    // The hint lines the active handle shows beside it, in one line.
    return QString::number(band.frequency / 10.0, 'f', 1) + QStringLiteral(" Hz, ")
        + QString::number(band.gain / 10.0, 'f', 1) + QStringLiteral(" dB, ")
        + QString::fromStdString(m_eqService.formatQ(m_eqService.getQValue(band)))
        + QStringLiteral(" Q");
}

// An ordinal outside the scene counts as not editable, which lets setHandleValueAsEdit index the
// scene without a bounds check of its own.
bool EqCurveAccess::isHandleEditable(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    return state && !m_model.isAutoEq() && !state->isDisabled();
}

// A band's gain or a filter's frequency in tenths, unclamped; a caller that needs it within the
// range has to limit it.
std::int32_t EqCurveAccess::handleValue(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    if (!state)
        return 0;
    if (state->isFilter())
        return static_cast<const FilterHandleState *>(state)->frequency;
    return static_cast<const BandHandleState *>(state)->info->gain;
}

bool EqCurveAccess::handleIsFilter(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    return state && state->isFilter();
}

std::int32_t EqCurveAccess::handleMinimum(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    if (!state)
        return 0;
    if (state->isFilter())
        return static_cast<const FilterHandleState *>(state)->freqMin;
    return m_eqService.getGainMin(*static_cast<const BandHandleState *>(state)->info);
}

std::int32_t EqCurveAccess::handleMaximum(int ordinal) const
{
    const HandleState *state = handleAt(ordinal);
    if (!state)
        return 0;
    if (state->isFilter())
        return static_cast<const FilterHandleState *>(state)->freqMax;
    return m_eqService.getGainMax(*static_cast<const BandHandleState *>(state)->info);
}

// The value is in tenths, the unit handleValue returns.
void EqCurveAccess::setHandleValueAsEdit(int ordinal, double value)
{
    if (!isHandleEditable(ordinal))
        return;
    HandleState *state = m_model.scene().handles[static_cast<std::size_t>(ordinal)].state;
    // The handle becomes the active one before its value is touched, even when the value then
    // proves unchanged and no edit is reported.
    if (m_model.activeId() != state->id)
        m_model.select(state->id);
    if (state->isFilter()) {
        auto &filter = static_cast<FilterHandleState &>(*state);
        const auto snapped = model::EqBand::nearestFrequency(static_cast<std::int32_t>(value), 0);
        // Limiting comes after snapping, so a snapped frequency outside the filter's range still
        // ends on the nearer limit.
        const std::int32_t frequency = std::clamp(snapped, filter.freqMin, filter.freqMax);
        if (frequency == filter.frequency)
            return;
        filter.frequency = frequency;
        m_model.filterEdited(filter);
        return;
    }
    auto &band = static_cast<BandHandleState &>(*state);
    model::EqBand &info = *band.info;
    // Rounds to a whole tenth, then limits: 34.6 becomes 35, and with a maximum of 30 it ends at
    // 30.
    const std::int32_t gain = std::clamp(static_cast<std::int32_t>(std::lround(value)),
        m_eqService.getGainMin(info), m_eqService.getGainMax(info));
    if (gain == info.gain)
        return;
    // The band's info is changed before the model is told, so the model finds the new gain in
    // place.
    info.gain = gain;
    m_model.bandEdited(band);
}

// Accepts a disabled handle, unlike setHandleValueAsEdit; automatic EQ blocks both.
void EqCurveAccess::selectHandle(int ordinal)
{
    const HandleState *state = handleAt(ordinal);
    if (!state || m_model.isAutoEq())
        return;
    m_model.select(state->id);
}

void EqCurveAccess::announceSelection() const
{
    if (!QAccessible::isActive() || !m_view.hasFocus())
        return;
    const int ordinal = ordinalOf(m_model.activeId());
    if (ordinal < 0)
        return;
    QAccessibleEvent event(&m_view, QAccessible::Focus);
    // The child index is the ordinal, the same number CurveAccessible::child takes.
    event.setChild(ordinal);
    QAccessible::updateAccessibility(&event);
}

// Does not ask for focus, unlike announceSelection, so a change is reported while the user is in
// another widget.
void EqCurveAccess::announceValue(int id) const
{
    if (!QAccessible::isActive())
        return;
    const int ordinal = ordinalOf(id);
    if (ordinal < 0)
        return;
    QAccessibleValueChangeEvent event(&m_view, handleValue(ordinal));
    event.setChild(ordinal);
    QAccessible::updateAccessibility(&event);
    // Frequency, Q and type live in the handle's description.
    QAccessibleEvent described(&m_view, QAccessible::DescriptionChanged);
    described.setChild(ordinal);
    QAccessible::updateAccessibility(&described);
}

} // namespace ui
