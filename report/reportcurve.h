#pragma once

#include "report/reportdocument.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace report {

// The response of one equalizer at a row of frequencies, in hundredths of a decibel: each band,
// the filters and their sum, computed by the same EQ math as the window's curve. A bypassed
// band is computed but left out of the sum, as the window leaves it out.
struct CurveColumns
{
    std::vector<double> frequencies; // hertz, 20 Hz to 20 kHz evenly on a log scale
    std::vector<std::vector<std::int32_t>> bands;
    std::vector<std::int32_t> highPass; // empty without one
    std::vector<std::int32_t> lowPass;
    std::vector<std::int64_t> sum;
};

[[nodiscard]] CurveColumns computeCurve(const CurveInput &input, std::size_t columns);

// The curve as an inline SVG element (no XML declaration): grid, bands, filters and the summed
// response in print colours, `sumCaption` naming the sum in the legend. Its text is UTF-8.
[[nodiscard]] std::string curveSvg(const CurveInput &input, const std::string &sumCaption);

} // namespace report
