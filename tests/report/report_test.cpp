#include "model/params/fieldtext.h"
#include "report/reportcurve.h"
#include "report/reportdocument.h"
#include "report/reporthtml.h"
#include "report/reporttext.h"

#include <QXmlStreamReader>

#include <cmath>
#include <gtest/gtest.h>
#include <set>

namespace {

using ui::text::Language;

// A tree whose every band of every section has its own frequency, gain and Q (peaking bands
// with `q`, the others shelves with `sq`), so that a band left out or a cell taken from the
// wrong band shows.
model::ParameterTree distinctTree()
{
    model::ParameterTree tree = model::createParameterTree();
    int seed = 0;
    model::forEachField(tree.root(), [&](const model::FieldPtr &field, const std::string &) {
        if (auto eq = std::dynamic_pointer_cast<model::EqField>(field)) {
            ++seed;
            eq->value.frequency = model::EqBand::nearestFrequency(300 + 97 * seed);
            eq->value.gain = -200 + 3 * seed;
            eq->value.type = seed % 3;
            eq->value.q = 40 + seed;
            eq->value.sq = 50 + seed;
        }
    });
    return tree;
}

struct LanguageCase
{
    Language language;
    const char *code;
    std::vector<std::string> channels;
    std::string bandOfEcho; // the first band of the effect's echo equalizer
};

class ReportLanguages : public ::testing::TestWithParam<LanguageCase>
{
};

TEST_P(ReportLanguages, NameEveryChannelAndEveryBandAsTheCatalogueShowsIt)
{
    const LanguageCase &c = GetParam();
    const model::ParameterTree sing = distinctTree();
    const model::ParameterTree dance = model::createParameterTree();
    report::ReportInput input;
    input.sing = &sing;
    input.dance = &dance;
    const model::TextLookup text = report::textLookup(c.language);
    const std::string html = report::reportHtml(report::buildReport(input, text, c.code));

    EXPECT_NE(html.find(std::string("<html lang=\"") + c.code + '"'), std::string::npos);
    for (const std::string &channel : c.channels)
        EXPECT_NE(html.find(" · " + channel + "</h3>"), std::string::npos) << channel;
    EXPECT_NE(html.find("<td>" + c.bandOfEcho + "</td>"), std::string::npos);

    // Every band of the sing tree, its row in order: band, frequency, gain, Q.
    int rows = 0;
    model::forEachField(sing.root(), [&](const model::FieldPtr &field, const std::string &path) {
        const auto eq = std::dynamic_pointer_cast<model::EqField>(field);
        if (!eq)
            return;
        const std::string at = path.substr(1); // ".music.eq.0" → "music.eq.0"
        const model::EqBand &band = eq->value;
        const std::string q = band.isPeq() ? model::fieldShownText(at + ".q", band.q, text)
                                           : model::fieldShownText(at + ".sq", band.sq, text);
        const std::string cells = "<td>"
            + model::fieldShownText(at + ".frequency", band.frequency, text) + "</td><td>"
            + model::fieldShownText(at + ".gain", band.gain, text) + "</td><td>" + q + "</td>";
        EXPECT_NE(html.find(cells), std::string::npos) << at << ' ' << cells;
        ++rows;
    });
    EXPECT_EQ(rows, 15 + 15 + 15 + 15 + 10 + 7 + 7 + 5);
}

INSTANTIATE_TEST_SUITE_P(Both, ReportLanguages,
    ::testing::Values(LanguageCase { Language::En, "en",
                          { "Music", "Mic 1.2", "Mic 3", "Effect", "Main", "Surr", "Center", "Sub",
                              "Rec.L", "Rec.R", "System" },
                          "Echo EQ 1" },
        LanguageCase { Language::Zh, "zh",
            { "音乐", "话筒1/2", "话筒3", "效果", "主输出", "环绕输出", "中置输出", "超低输出",
                "Rec.L", "Rec.R", "系统设置" },
            "回声EQ 1" }),
    [](const ::testing::TestParamInfo<LanguageCase> &param) {
        return std::string(param.param.code);
    });

// A few shown values written out, so that the table cells are known to be the screens' texts
// and not merely whatever the catalogue gives.
TEST(Report, WritesTheShownValuesAndTheRunningFamilyFirst)
{
    model::ParameterTree sing = model::createParameterTree();
    model::ParameterTree dance = model::createParameterTree();
    auto band = dance.fieldAs<model::EqField>("music.eq.3");
    band->value.frequency = 1010;
    band->value.gain = -45;
    band->value.q = 250;
    band->value.setBypassed(true);
    report::ReportInput input;
    input.sing = &sing;
    input.dance = &dance;
    input.runningFamily = 1;
    input.cover.venue = "Grand <Hall> & Bar";
    const std::string html
        = report::reportHtml(report::buildReport(input, report::textLookup(Language::En), "en"));
    EXPECT_NE(html.find("<td>EQ 4</td><td>101 Hz</td><td>-4.5 dB</td><td>2.50</td><td>PEQ</td>"
                        "<td>On</td>"),
        std::string::npos);
    EXPECT_NE(html.find("Grand &lt;Hall&gt; &amp; Bar"), std::string::npos);
    const auto disco = html.find("<h2>Disco (running)</h2>");
    const auto singing = html.find("<h2>Sing</h2>");
    ASSERT_NE(disco, std::string::npos);
    ASSERT_NE(singing, std::string::npos);
    EXPECT_LT(disco, singing);

    // No two rows of a page read alike (the system page has a "Mute" for each channel).
    const report::ReportDocument document
        = report::buildReport(input, report::textLookup(Language::En), "en");
    for (const report::ReportPage &page : document.families.front().pages) {
        std::set<std::string> captions;
        for (const report::ReportRow &row : page.rows)
            EXPECT_TRUE(captions.insert(row.caption).second) << page.section << ": " << row.caption;
    }
}

std::size_t columnNear(const report::CurveColumns &curve, double hertz)
{
    std::size_t best = 0;
    for (std::size_t c = 0; c < curve.frequencies.size(); ++c) {
        if (std::abs(std::log(curve.frequencies[c] / hertz))
            < std::abs(std::log(curve.frequencies[best] / hertz)))
            best = c;
    }
    return best;
}

TEST(ReportCurve, SumsTheActiveBandsAndTheFiltersOnly)
{
    report::CurveInput input;
    model::EqBand boost;
    boost.frequency = 10000; // 1 kHz
    boost.gain = 60;
    boost.q = 100;
    model::EqBand cut = boost;
    cut.gain = -120;
    cut.setBypassed(true);
    input.bands = { boost, cut };
    input.highPass = report::CurveFilter { 1000, 0 }; // 100 Hz
    const report::CurveColumns curve = report::computeCurve(input, 200);
    ASSERT_EQ(curve.bands.size(), 2U);
    const std::size_t kilo = columnNear(curve, 1000);
    EXPECT_NEAR(curve.bands[0][kilo], 600, 10);
    EXPECT_NEAR(curve.bands[1][kilo], -1200, 20);
    // The bypassed cut is not in the sum; the high-pass is, and pulls the bottom down.
    EXPECT_NEAR(
        static_cast<double>(curve.sum[kilo]), curve.bands[0][kilo] + curve.highPass[kilo], 1);
    EXPECT_LT(curve.sum[0], -1000);
    EXPECT_TRUE(curve.lowPass.empty());
}

TEST(ReportCurve, EveryPictureOfAReportIsWellFormedSvg)
{
    const model::ParameterTree sing = distinctTree();
    report::ReportInput input;
    input.sing = &sing;
    input.cover.note = "备注 <b>";
    const std::string html
        = report::reportHtml(report::buildReport(input, report::textLookup(Language::Zh), "zh"));
    int pictures = 0;
    for (auto at = html.find("<svg"); at != std::string::npos; at = html.find("<svg", at + 1)) {
        const auto end = html.find("</svg>", at);
        ASSERT_NE(end, std::string::npos);
        QXmlStreamReader reader(QByteArray::fromStdString(html.substr(at, end + 6 - at)));
        int polylines = 0;
        while (!reader.atEnd()) {
            if (reader.readNext() == QXmlStreamReader::StartElement
                && reader.name() == QLatin1String("polyline"))
                ++polylines;
        }
        EXPECT_FALSE(reader.hasError()) << reader.errorString().toStdString();
        EXPECT_GE(polylines, 2); // at least one band and the sum
        ++pictures;
    }
    // One curve per band list of the ten sections that have one (the effect has three).
    EXPECT_EQ(pictures, 10);
    EXPECT_NE(html.find("备注 &lt;b&gt;"), std::string::npos);
}

// The effect's echo and reverb curves carry their own filters, as on the effect panel; the
// effect EQ has none.
TEST(ReportCurve, DrawsTheEchoAndTheReverbWithTheirOwnFilters)
{
    model::ParameterTree sing = model::createParameterTree();
    const auto set = [&](const char *path, std::int32_t value) {
        sing.fieldAs<model::ValueField>(path)->value = value;
    };
    set("effect.echoHpfFreq", 1250);
    set("effect.echoLpfFreq", 80000);
    set("effect.revHpfFreq", 2500);
    set("effect.revLpfFreq", 120000);
    report::ReportInput input;
    input.sing = &sing;
    const report::ReportDocument document
        = report::buildReport(input, report::textLookup(Language::En), "en");
    const report::ReportPage &effect = document.families.front().pages.at(3);
    ASSERT_EQ(effect.section, "effect");
    ASSERT_EQ(effect.eqs.size(), 3U);
    const auto filters = [](const report::CurveInput &curve) {
        return std::pair(curve.highPass ? curve.highPass->frequency : -1,
            curve.lowPass ? curve.lowPass->frequency : -1);
    };
    EXPECT_EQ(filters(effect.eqs[0].curve), std::pair(1250, 80000));
    EXPECT_EQ(filters(effect.eqs[1].curve), std::pair(2500, 120000));
    EXPECT_EQ(filters(effect.eqs[2].curve), std::pair(-1, -1));
}

// The other family against the running one, and only the stored modes that differ from a
// fresh processor, each with its counts per channel and its rows.
TEST(Report, SumsUpTheOtherFamilyAndTheStoredModesThatDiffer)
{
    const model::ParameterTree sing = model::createParameterTree();
    const model::ParameterTree dance = model::createParameterTree();
    dance.fieldAs<model::EqField>("lr.eq.3")->value.gain = 15;
    dance.fieldAs<model::ValueField>("lr.hpfFreq")->value = 1250;
    const model::ParameterTree fresh = model::createParameterTree();
    const model::ParameterTree changed = model::createParameterTree();
    changed.fieldAs<model::EqField>("music.eq.0")->value.gain = -30;
    report::ReportInput input;
    input.sing = &sing;
    input.dance = &dance;
    input.storedModes = { { 0, &fresh, &fresh }, { 4, &fresh, &changed } };
    const report::ReportDocument document
        = report::buildReport(input, report::textLookup(Language::En), "en");

    ASSERT_EQ(document.familyCompares.size(), 1U);
    const report::ReportCompare &family = document.familyCompares.front();
    EXPECT_EQ(family.title, "Disco against Sing");
    EXPECT_EQ(family.counts, (std::vector<report::ReportRow> { { "Main", "2" } }));
    EXPECT_EQ(family.fields,
        (std::vector<std::string> {
            "Main · HPF: OFF → 125 Hz", "Main · EQ 4 · Gain: 0.0 dB → 1.5 dB" }));

    ASSERT_EQ(document.modeCompares.size(), 1U);
    const report::ReportCompare &mode = document.modeCompares.front();
    EXPECT_EQ(mode.title, "Stored mode 4 against the defaults");
    EXPECT_EQ(mode.counts, (std::vector<report::ReportRow> { { "Disco · Music", "1" } }));
    EXPECT_EQ(mode.fields,
        (std::vector<std::string> { "Disco · Music · EQ 1 · Gain: 0.0 dB → -3.0 dB" }));

    const std::string html = report::reportHtml(document);
    EXPECT_NE(html.find("<h3>Stored mode 4 against the defaults</h3>"), std::string::npos);
    EXPECT_EQ(html.find("Stored mode 0"), std::string::npos);
    // The stored modes belong with the unit, the other family with the settings.
    EXPECT_LT(html.find("Stored mode 4"), html.find("<!-- settings -->"));
    EXPECT_GT(html.find("Disco against Sing"), html.find("<!-- settings -->"));
}

} // namespace
