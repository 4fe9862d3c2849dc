/*
 * Maps frequency and gain to plot positions and back, and computes filter responses at single
 * frequencies. The mappings read the shared plot state, so both setters must run first; the
 * responses do not touch it and rebuild their coefficients on each call.
 */
#include "libeq/libeq.h"

#include "libeq/biquad.h"
#include "libeq/eqmath.h"

using namespace eq::detail;

namespace {

// The library's one state: plot size and gain range. The last caller wins; every curve view
// sets both again whenever it is laid out. Zero until set, so positions are not usable before.
struct PlotState
{
    double width = 0.0;
    double height = 0.0;
    double gainMin = 0.0;
    double gainMax = 0.0;
};

PlotState g_plot;

// Here x is a frequency in hertz, not a plot position.
std::int32_t passGain(double x, double f, std::int32_t isSub, std::int32_t slope, bool highPass)
{
    const Slope s = slopeOf(isSub, slope);
    return passSection(f, s.divisor, highPass).hundredths(phiAt(x), s.sections);
}

} // namespace

extern "C" {

void eq_set_wh(double w, double h)
{
    g_plot.width = w;
    g_plot.height = h;
}

void eq_set_gain_range(double min, double max)
{
    g_plot.gainMin = min;
    g_plot.gainMax = max;
}

// Logarithmic axis: log10(freq) - 1 counts decades above 10 Hz. With width 1000, 100 Hz lies at
// 1000 / 3.305, about 302.5. Positions left of the plot become 0, but those beyond the right edge
// are not limited.
double eq_get_x_from_value(double freq)
{
    const double x = (std::log10(freq) - 1.0) * g_plot.width / kDecades;
    return x < 0.0 ? 0.0 : x;
}

double eq_get_value_from_x(double x)
{
    return std::pow(10.0, x / g_plot.width * kDecades + 1.0);
}

// The axis runs downwards, with gainMax at 0. For a range of -24 to 12 and height 360, gain 0 lies
// at 360 * 12 / 36 = 120. Gain and range must share a unit, and equal limits would divide by zero.
double eq_get_y_from_value(double gain)
{
    return g_plot.height * (g_plot.gainMax - gain) / (g_plot.gainMax - g_plot.gainMin);
}

double eq_get_value_from_y(double y)
{
    return g_plot.gainMax - (g_plot.gainMax - g_plot.gainMin) * y / g_plot.height;
}

int32_t get_gain_value(double freq_x, double f, double db, double q, int32_t eq_type)
{
    eq::EqMath::clearUpperVectorState();
    Section section {};
    if (!bandSection(f, db, q, eq_type, section))
        return 0;
    return section.hundredths(phiAt(freq_x), 1);
}

int32_t get_high_gain_value(double x, double f, int32_t is_sub, int32_t hpf_slope)
{
    eq::EqMath::clearUpperVectorState();
    return passGain(x, f, is_sub, hpf_slope, true);
}

int32_t get_low_gain_value(double x, double f, int32_t is_sub, int32_t lpf_slope)
{
    eq::EqMath::clearUpperVectorState();
    return passGain(x, f, is_sub, lpf_slope, false);
}

} // extern "C"
