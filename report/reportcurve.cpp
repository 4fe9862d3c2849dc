/*
 * Computes an equalizer's response at log-spaced frequencies and draws it as SVG text.
 * computeCurve asks the EQ math for the gains of each band and filter and adds up those that
 * count; curveSvg calls it with a fixed number of columns and turns the gains into polylines over
 * a grid. Gains stay in hundredths of a decibel until polyline divides them, and xOf and yOf are
 * the one place where hertz and decibels become drawing coordinates. Later elements cover earlier
 * ones, so the order of the calls in curveSvg is the order of the layers.
 */
#include "report/reportcurve.h"

#include "libeq/eqmath.h"
#include "report/reporthtml.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <utility>

namespace report {

namespace {

// The ends of both the computed frequencies and the drawn axis, so the first and the last column
// fall on the frame's edges.
constexpr double kLowest = 20.0;
constexpr double kHighest = 20000.0;
// The gain axis of the window's curve, in decibels.
constexpr double kGainMin = -24.0;
constexpr double kGainMax = 12.0;

// The drawing's size and margins in SVG units. The plot area is what remains: 720 - 44 - 12 = 664
// wide and 240 - 10 - 40 = 190 high. The left margin holds the gain labels, the bottom one the
// frequency labels and the legend.
constexpr double kWidth = 720;
constexpr double kHeight = 240;
constexpr double kLeft = 44;
constexpr double kRight = 12;
constexpr double kTop = 10;
constexpr double kBottom = 40;
constexpr std::size_t kColumns = 240;

// An open low-pass (20.2 kHz and above) draws flat, as on screen.
constexpr std::int32_t kOpenLowPass = 202000;

// Equal ratios take equal widths: 20 Hz falls on 44, 200 Hz a third of the way at 265.3 and 20 kHz
// on 708. The frequency must be above zero for the logarithm.
double xOf(double hertz)
{
    const double share = std::log10(hertz / kLowest) / std::log10(kHighest / kLowest);
    return kLeft + share * (kWidth - kLeft - kRight);
}

// Gains beyond the axis are held 1 dB outside it, so the line runs just past the frame instead of
// across the labels: +20 dB is drawn as +13, at 4.7, with the frame's top at 10. The axis grows
// downwards, so 0 dB falls on 73.3.
double yOf(double decibels)
{
    const double clamped = std::clamp(decibels, kGainMin - 1.0, kGainMax + 1.0);
    return kTop + (kGainMax - clamped) / (kGainMax - kGainMin) * (kHeight - kTop - kBottom);
}

std::string number(double value)
{
    std::array<char, 32> buffer {};
    const int length = std::snprintf(buffer.data(), buffer.size(), "%.1f", value);
    // std::snprintf returns a negative length on failure; taken as zero it gives an empty string
    // instead of a huge size.
    return { buffer.data(), static_cast<std::size_t>(std::max(length, 0)) };
}

using Attributes = std::initializer_list<std::pair<std::string_view, std::string>>;

// One SVG element, its attribute values in single quotes (none of them holds one); with `text`
// it is closed after the text, else it closes itself.
void element(std::string &out, std::string_view name, Attributes attributes,
    const std::optional<std::string> &text = std::nullopt)
{
    out += '<';
    out += name;
    for (const auto &[attribute, value] : attributes) {
        out += ' ';
        out += attribute;
        out += "='";
        out += value;
        out += '\'';
    }
    // No text and an empty text differ: the first closes the element itself, the second writes an
    // opening and a closing tag with nothing between them.
    if (!text) {
        out += "/>";
        return;
    }
    out += '>';
    // Only the text is escaped. Attribute values go out as they are, so callers pass numbers and
    // fixed words there and put free text, such as the caption, here.
    out += htmlEscaped(*text);
    out += "</";
    out += name;
    out += '>';
}

// A template because the bands hold 32-bit gains and the sum 64-bit ones. `gains` needs an entry
// for each frequency. A gain of -350 is drawn at -3.5 dB.
template<typename Gains>
void polyline(std::string &out, const std::vector<double> &frequencies, const Gains &gains,
    const char *colour, double width, const char *dash)
{
    std::string points;
    for (std::size_t c = 0; c < frequencies.size(); ++c) {
        if (c != 0)
            points += ' ';
        points += number(xOf(frequencies[c]));
        points += ',';
        points += number(yOf(static_cast<double>(gains[c]) / 100.0));
    }
    // An empty `dash` means a solid line and is written as "none"; the pointer itself must not be
    // null, as its first character is read.
    element(out, "polyline",
        { { "fill", "none" }, { "stroke", colour }, { "stroke-width", number(width) },
            { "stroke-dasharray", dash[0] != '\0' ? dash : "none" }, { "points", points } });
}

// Thousands are cut, not rounded: 2000 gives "2k", but 1500 would give "1k". The grid's
// frequencies from 1000 up are whole thousands.
std::string frequencyLabel(double hertz)
{
    const int whole = static_cast<int>(hertz);
    return whole >= 1000 ? std::to_string(whole / 1000) + 'k' : std::to_string(whole);
}

} // namespace

CurveColumns computeCurve(const CurveInput &input, std::size_t columns)
{
    CurveColumns out;
    out.frequencies.resize(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        // The share runs from 0 to 1 inclusive: three columns give 20, 632.5 and 20000 Hz. A
        // single column gets share 0, which avoids dividing by zero.
        const double share = columns > 1 ? static_cast<double>(c) / double(columns - 1) : 0.0;
        out.frequencies[c] = kLowest * std::pow(kHighest / kLowest, share);
    }
    std::vector<double> phis(columns);
    eq::EqMath::clearUpperVectorState();
    // Depends on the frequencies alone, so it is computed once and used for every band and filter.
    eq::EqMath::columnPhis(out.frequencies, phis);
    out.sum.assign(columns, 0);
    const auto addToSum = [&](const std::vector<std::int32_t> &gains) {
        for (std::size_t c = 0; c < columns; ++c)
            out.sum[c] += gains[c];
    };
    // Stored values are whole numbers: frequency and gain in tenths, Q in hundredths, so 1000, -35
    // and 140 stand for 100 Hz, -3.5 dB and Q 1.4. The band's type decides which of its two Q
    // fields counts.
    for (const model::EqBand &band : input.bands) {
        std::vector<std::int32_t> gains(columns);
        eq::EqMath::gainValues(phis, band.frequency / 10.0, band.gain / 10.0,
            (band.isPeq() ? band.q : band.sq) / 100.0, band.type, gains);
        if (!band.isBypassed())
            addToSum(gains);
        // Added for bypassed bands too, so that position b here is position b of the input's
        // bands; curveSvg relies on this to look up the bypass state.
        out.bands.push_back(std::move(gains));
    }
    // Stored tenths to hertz, with 10 Hz and below passed on as 0: 100 gives 0, 101 gives 10.1.
    const auto hertzOf
        = [](std::int32_t tenths) { return tenths / 10.0 <= 10.0 ? 0.0 : tenths / 10.0; };
    if (input.highPass) {
        out.highPass.assign(columns, 0);
        eq::EqMath::highGainValues(phis, hertzOf(input.highPass->frequency), input.isSub,
            input.highPass->slope, out.highPass);
        addToSum(out.highPass);
    }
    if (input.lowPass) {
        // Filled with zeros first and left so for an open low-pass, which then adds nothing to the
        // sum. As the list is not empty, curveSvg still draws it as a flat line.
        out.lowPass.assign(columns, 0);
        if (input.lowPass->frequency < kOpenLowPass)
            eq::EqMath::lowGainValues(phis, hertzOf(input.lowPass->frequency), input.isSub,
                input.lowPass->slope, out.lowPass);
        addToSum(out.lowPass);
    }
    return out;
}

std::string curveSvg(const CurveInput &input, const std::string &sumCaption)
{
    const CurveColumns curve = computeCurve(input, kColumns);
    // Written by hand because element() closes what it opens, while this one stays open until the
    // end of the function.
    std::string svg = "<svg xmlns='http://www.w3.org/2000/svg' class='curve' width='";
    svg += number(kWidth);
    svg += "' height='";
    svg += number(kHeight);
    svg += "' viewBox='0 0 ";
    svg += number(kWidth);
    svg += ' ';
    svg += number(kHeight);
    svg += "'>";
    const double bottom = kHeight - kBottom;
    element(svg, "rect",
        { { "x", number(kLeft) }, { "y", number(kTop) },
            { "width", number(kWidth - kLeft - kRight) }, { "height", number(bottom - kTop) },
            { "fill", "#ffffff" }, { "stroke", "#444444" }, { "stroke-width", "0.8" } });
    // The vertical grid lines, each with its label centred 12 units below the frame.
    for (const double hertz :
        { 20.0, 50.0, 100.0, 200.0, 500.0, 1000.0, 2000.0, 5000.0, 10000.0, 20000.0 }) {
        const std::string x = number(xOf(hertz));
        element(svg, "line",
            { { "x1", x }, { "y1", number(kTop) }, { "x2", x }, { "y2", number(bottom) },
                { "stroke", "#cccccc" }, { "stroke-width", "0.5" } });
        element(svg, "text",
            { { "x", x }, { "y", number(bottom + 12) }, { "font-size", "9" },
                { "text-anchor", "middle" }, { "fill", "#333333" } },
            frequencyLabel(hertz));
    }
    // Steps of 6 dB are exact in a double, so the loop reaches +12 itself, seven lines in all, and
    // the comparison with 0.0 finds the zero line that is drawn darker.
    for (double gain = kGainMin; gain <= kGainMax; gain += 6.0) {
        const std::string y = number(yOf(gain));
        element(svg, "line",
            { { "x1", number(kLeft) }, { "y1", y }, { "x2", number(kWidth - kRight) }, { "y2", y },
                { "stroke", gain == 0.0 ? "#888888" : "#cccccc" }, { "stroke-width", "0.5" } });
        element(svg, "text",
            { { "x", number(kLeft - 4) }, { "y", number(yOf(gain) + 3) }, { "font-size", "9" },
                { "text-anchor", "end" }, { "fill", "#333333" } },
            std::to_string(static_cast<int>(gain)));
    }
    svg += "<g>";
    // Bypassed bands are drawn grey and dashed, to show settings that do not take part in the sum.
    for (std::size_t b = 0; b < curve.bands.size(); ++b) {
        const bool bypassed = input.bands[b].isBypassed();
        polyline(svg, curve.frequencies, curve.bands[b], bypassed ? "#aaaaaa" : "#3b6ea5", 0.8,
            bypassed ? "3,2" : "");
    }
    // An empty list means the equalizer has no such filter, so no line is drawn.
    if (!curve.highPass.empty())
        polyline(svg, curve.frequencies, curve.highPass, "#b35900", 1.0, "6,3");
    if (!curve.lowPass.empty())
        polyline(svg, curve.frequencies, curve.lowPass, "#b35900", 1.0, "6,3");
    // Last of the curves and the widest, so that it lies on top of the bands and filters it is
    // made of.
    polyline(svg, curve.frequencies, curve.sum, "#000000", 2.0, "");
    svg += "</g>";
    // The legend's baseline, at 232, below the frequency labels at 212.
    const double legendY = kHeight - 8;
    element(svg, "line",
        { { "x1", number(kLeft) }, { "y1", number(legendY - 3) }, { "x2", number(kLeft + 20) },
            { "y2", number(legendY - 3) }, { "stroke", "#000000" }, { "stroke-width", "2" } });
    element(svg, "text",
        { { "x", number(kLeft + 26) }, { "y", number(legendY) }, { "font-size", "10" },
            { "fill", "#000000" } },
        sumCaption);
    element(svg, "text",
        { { "x", number(kWidth - kRight) }, { "y", number(legendY) }, { "font-size", "9" },
            { "text-anchor", "end" }, { "fill", "#333333" } },
        std::string("Hz / dB"));
    svg += "</svg>";
    return svg;
}

} // namespace report
