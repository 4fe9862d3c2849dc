/*
 * Turns key presses into edits of the selected band or active filter, or into moves between
 * handles. Band edits follow one path: press() takes the selected band from the handle model,
 * changes its EqBand in place, mostly through the EQ service's step functions, then calls
 * bandEdited() so that the model learns of the change. Filter steps and selection go straight to
 * the model.
 */
#include "ui/eq/curve/eqcurvekeys.h"

#include "model/eq/eqservice.h"
#include "ui/eq/curve/eqhandlemodel.h"

namespace ui {

namespace {

// Page Up / Page Down move a band's gain by this many steps (1 dB), for coarse moves by key.
constexpr int kPageGainSteps = 10;

} // namespace

EqCurveKeys::EqCurveKeys(EqHandleModel &model, const model::EqService &eqService)
    : m_model(model)
    , m_eqService(eqService)
{ }

// Copies the five filter values and clears the bypass; the band's other fields stay as they are.
// On false, the band is untouched.
bool EqCurveKeys::restoreDefault(model::EqBand &info, int position) const
{
    // Calling an empty std::function throws, so an unset default counts as having none.
    const std::optional<model::EqBand> preset = m_defaultEq ? m_defaultEq(position) : std::nullopt;
    if (!preset)
        return false;
    info.type = preset->type;
    info.frequency = preset->frequency;
    info.gain = preset->gain;
    info.q = preset->q;
    info.sq = preset->sq;
    info.setBypassed(false);
    return true;
}

void EqCurveKeys::focusEntered()
{
    // An active band handle stays; otherwise the model's current index is tried, then band 0. With
    // neither present, the selection doesn't change.
    const HandleState *active = m_model.scene().state(m_model.activeId());
    if (active && !active->isFilter())
        return;
    if (m_model.scene().band(m_model.index()))
        m_model.select(m_model.index());
    else if (m_model.scene().band(0))
        m_model.select(0);
}

bool EqCurveKeys::press(int key, Qt::KeyboardModifiers modifiers)
{
    // In auto EQ even the view's own keys are reported as unused.
    if (m_model.isAutoEq())
        return false;
    const bool ctrl = modifiers.testFlag(Qt::ControlModifier);
    BandHandleState *band = m_model.selectedBand();
    switch (key) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int n = key == Qt::Key_Up ? 1 : -1;
        if (band) {
            if (ctrl)
                m_eqService.qStep(*band->info, n);
            else
                m_eqService.gainStep(*band->info, n);
            m_model.bandEdited(*band);
        }
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: {
        const int n = key == Qt::Key_PageUp ? kPageGainSteps : -kPageGainSteps;
        if (band) {
            m_eqService.gainStep(*band->info, n);
            m_model.bandEdited(*band);
        }
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int n = key == Qt::Key_Right ? 1 : -1;
        // Left and Right go by the active handle, which may be a filter; the other editing keys go
        // by selectedBand().
        HandleState *active = m_model.scene().state(m_model.activeId());
        if (!active)
            return true;
        if (ctrl) {
            // At either end of the chain the neighbour is null: the selection stays, yet the key
            // counts as used.
            HandleState *neighbour = n > 0 ? active->next : active->prev;
            if (neighbour)
                m_model.select(neighbour->id);
        } else if (active->isFilter()) {
            m_model.stepFilter(static_cast<FilterHandleState &>(*active), n);
        } else if (band) {
            m_eqService.freqStep(*band->info, n);
            m_model.bandEdited(*band);
        }
        return true;
    }
    case Qt::Key_P:
    case Qt::Key_L:
    case Qt::Key_H: {
        if (ctrl)
            return false;
        if (band) {
            const model::FilterType type = key == Qt::Key_P ? model::FilterType::PEQ
                : key == Qt::Key_L                          ? model::FilterType::LS
                                                            : model::FilterType::HS;
            m_eqService.setEQType(*band->info, type);
            m_model.bandEdited(*band);
        }
        return true;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!band)
            return true;
        model::EqBand &info = *band->info;
        if (ctrl) {
            // Without a default nothing changed, so bandEdited() is skipped.
            if (!restoreDefault(info, band->id))
                return true;
        } else {
            info.setBypassed(!info.isBypassed());
        }
        m_model.bandEdited(*band);
        return true;
    }
    default:
        return false;
    }
}

} // namespace ui
