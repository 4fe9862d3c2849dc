#pragma once

#include <QMarginsF>
#include <QString>

#include <cstdint>

namespace eq {
class EqMath;
}
namespace model {
class EqService;
}

namespace ui {

// What the curve view needs beside the bands: the editing rules, the response math, the gain range
// of the vertical axis and the drawing options. One per device page, shared by every curve view.
class EqCurveService
{
public:
    struct CurveOptions
    {
        // The grid's font; a missing font falls back to a sans-serif one.
        QString fontName;
        // Between the drawing surface and the plot area.
        QMarginsF padding;
    };

    EqCurveService(const model::EqService &eqService, eq::EqMath &eqMath, std::int32_t gainMin,
        std::int32_t gainMax);

    [[nodiscard]] const model::EqService &eqService() const { return m_eqService; }
    [[nodiscard]] eq::EqMath &eqMath() const { return m_eqMath; }
    [[nodiscard]] std::int32_t gainMin() const { return m_gainMin; }
    [[nodiscard]] std::int32_t gainMax() const { return m_gainMax; }
    [[nodiscard]] const CurveOptions &curveOptions() const { return m_options; }

private:
    const model::EqService &m_eqService;
    eq::EqMath &m_eqMath;
    std::int32_t m_gainMin;
    std::int32_t m_gainMax;
    CurveOptions m_options;
};

} // namespace ui
