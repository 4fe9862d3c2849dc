#include "ui/eq/eqpageservices.h"

namespace ui {

EqPageServices::EqPageServices(const Settings &settings)
    : m_settings(settings)
    , m_curveService(m_eqService, m_eqMath, settings.gainMin, settings.gainMax)
{ }

} // namespace ui
