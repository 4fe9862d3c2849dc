/*
 * Passes the parent to QObject and nothing more; the starting values come from the class's member
 * initialisers.
 */
#include "ui/panels/effectpanelstate.h"

namespace ui {

EffectPanelState::EffectPanelState(QObject *parent)
    : QObject(parent)
{ }

} // namespace ui
