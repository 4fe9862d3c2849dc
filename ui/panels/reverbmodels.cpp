/*
 * Puts a reverb model's preset values into the effect section and sends them on when the model is
 * the custom one. A user's choice enters through chosen and a shown tree through showTree; both
 * lead to apply, which relies on the last applied model held in the state. Only chosen goes on to
 * start sendCustom, a coroutine that may outlive this object.
 */
#include "ui/panels/reverbmodels.h"

#include "device/session/deviceservice.h"
#include "model/params/fieldcopy.h"
#include "ui/base/loadingservice.h"
#include "ui/base/logging.h"
#include "ui/panels/effectpanelstate.h"

#include <QCoroTimer>

namespace ui {

namespace {

constexpr const char *kRevModel = "effect.revModel";

QCoro::Task<> sleep(std::chrono::milliseconds duration)
{
    co_await QCoro::sleepFor(duration);
}

} // namespace

ReverbModels::ReverbModels(device::DeviceService &service, EffectPanelState &state, QObject *parent)
    : QObject(parent)
    , m_service(&service)
    , m_state(state)
    , m_pause(&sleep)
{ }

void ReverbModels::setLoading(LoadingService *loading, QWidget *owner)
{
    m_loading = loading;
    m_loadingOwner = owner;
}

void ReverbModels::setPause(Pause pause)
{
    m_pause = std::move(pause);
}

int ReverbModels::lastApplied() const
{
    return m_state.lastAppliedModel();
}

void ReverbModels::chosen(int model)
{
    apply(model);
    if (model != kCustom)
        return;
    QCoro::connect(sendCustom(m_service, m_loading, m_loadingOwner, m_pause, this), this, [] {});
}

void ReverbModels::showTree()
{
    if (!m_service)
        return;
    const int model = m_service->fieldValue(kRevModel);
    // With nothing applied yet the tree's own model is taken over, so the comparison below finds
    // them equal and the section keeps its values.
    if (m_state.lastAppliedModel() == EffectPanelState::kNoModel)
        m_state.setLastAppliedModel(model);
    if (model != m_state.lastAppliedModel())
        apply(model);
}

void ReverbModels::apply(int model)
{
    if (!m_service)
        return;
    model::ParamNode *effect = m_service->info().section("effect");
    model::ReverbPresets &presets = m_service->trees().reverbPresets();
    if (!effect)
        return;
    // The user's own values would be lost with the next model's: keep them for coming back.
    if (m_state.lastAppliedModel() == kCustom)
        model::copyFields(presets.custom(), *effect, model::acceptMembersOf(presets.custom()));
    m_state.setLastAppliedModel(model);
    // A model without a preset is already recorded at this point, but the section stays as it is
    // and applied is not emitted.
    const model::ParamNode *preset = presets.forModel(model);
    if (!preset)
        return;
    model::copyFields(*effect, *preset, model::acceptMembersOf(*preset));
    Q_EMIT applied(model);
}

// Static, with all it needs as parameters: they live in the coroutine's frame, so it can go on
// after the ReverbModels is gone. The guarded pointers are tested again after each wait, since any
// of the objects may have been destroyed meanwhile.
QCoro::Task<> ReverbModels::sendCustom(QPointer<device::DeviceService> service,
    LoadingService *loading, QPointer<QWidget> loadingOwner, Pause pause,
    QPointer<ReverbModels> self)
{
    // The overlay comes up on the next turn, after the chosen model is drawn.
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
    if (loading && loadingOwner)
        loading->show(u"msg.loading");
    co_await pause(kCustomPause);
    if (service) {
        const model::ParamNode custom = service->trees().reverbPresets().custom();
        const auto sent = co_await service->modes().writeAllFields(custom, "effect");
        if (!sent)
            qCWarning(lcUi).noquote() << "custom reverb values not sent:" << sent.error();
    }
    if (loading && loadingOwner)
        loading->close();
    if (self)
        Q_EMIT self->customSent();
}

} // namespace ui
