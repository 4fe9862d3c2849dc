/*
 * Builds the curve service over the page's own rules and math members, which must therefore be
 * declared before it.
 */
#include "ui/eq/eqpageservices.h"

#include "ui/panels/effectpanelstate.h"

namespace ui {

EqPageServices::EqPageServices(const Settings &settings)
    : m_settings(settings)
    , m_curveService(m_eqService, m_eqMath, settings.gainMin, settings.gainMax)
    , m_effectPanelState(std::make_unique<EffectPanelState>())
{ }

// Defined here because unique_ptr needs the complete EffectPanelState to delete it.
EqPageServices::~EqPageServices() = default;

} // namespace ui
