#include "ui/panels/effectpanelstate.h"

namespace ui {

EffectPanelState::EffectPanelState(QObject *parent)
    : QObject(parent)
{ }

EffectPanelState &EffectPanelState::of(QObject &owner)
{
    if (auto *state = owner.findChild<EffectPanelState *>(QString(), Qt::FindDirectChildrenOnly))
        return *state;
    return *new EffectPanelState(&owner);
}

} // namespace ui
