/*
 * Holds the references and gain limits handed in, and sets the drawing options shared by the curve
 * views.
 */
#include "ui/eq/curve/eqcurveservice.h"

namespace ui {

EqCurveService::EqCurveService(const model::EqService &eqService, eq::EqMath &eqMath,
    std::int32_t gainMin, std::int32_t gainMax)
    : m_eqService(eqService)
    , m_eqMath(eqMath)
    , m_gainMin(gainMin)
    , m_gainMax(gainMax)
    , m_options { QStringLiteral(u"宋体"), QMarginsF(50, 50, 15, 50) }
{ }

} // namespace ui
