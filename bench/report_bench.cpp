// The hand-over report of a full state, after it was read: both families with every band set
// apart, and eleven stored modes that each differ from the defaults. Building the document, and
// writing it as PDF (the target is well under a second) and as HTML.

#ifdef MZ350_BENCH_WIDGETS // the PDF's fonts need the GUI application of bench_main.cpp

#include "report/reportdocument.h"
#include "report/reporthtml.h"
#include "report/reportpdf.h"
#include "report/reporttext.h"

#include <array>
#include <benchmark/benchmark.h>

namespace {

// Gives each band values derived from a running number, so that neighbouring bands differ. With
// offset 0 the first band has seed 1: the frequency nearest to 397, gain -197 and q 41.
void setApart(const model::ParameterTree &tree, int offset)
{
    int seed = offset;
    model::forEachField(tree.root(), [&](const model::FieldPtr &field, const std::string &) {
        if (auto *band = dynamic_cast<model::EqField *>(field.get())) {
            ++seed;
            band->value.frequency = model::EqBand::nearestFrequency(300 + 97 * seed);
            // The remainders keep the values bounded however large the offset is: gain from -200
            // to 97, q from 40 to 239.
            band->value.gain = -200 + 3 * (seed % 100);
            band->value.q = 40 + seed % 200;
        }
    });
}

// The input keeps pointers to the trees beside it, so a FullState must stay where it was built:
// the input of a copy would still point into the original.
struct FullState
{
    model::ParameterTree sing = model::createParameterTree();
    model::ParameterTree dance = model::createParameterTree();
    // Two trees for each of the eleven modes, the first of mode m at index m and the second at m +
    // 11, so mode 3 uses 3 and 14.
    std::array<model::ParameterTree, 22> modes;
    report::ReportInput input;

    FullState()
    {
        setApart(sing, 0);
        // 1000 is a multiple of both 100 and 200, so a band here gets the gain and q of its
        // counterpart in sing, and only its frequency can differ.
        setApart(dance, 1000);
        input.cover = { "Grand Hall", "Room 3", "Wang", "2027-01-05", "Bass set to the room." };
        input.identity = { "USB", "", "0.0.1 (bench)", 0 };
        input.sing = &sing;
        input.dance = &dance;
        for (int i = 0; i < 10; ++i)
            input.speakerNames.push_back("SPK-" + std::to_string(i));
        for (std::size_t m = 0; m < modes.size(); ++m) {
            modes[m] = model::createParameterTree();
            // The offsets run from 0 to 147 in steps of 7, which puts the two trees of a mode 77
            // seeds apart.
            setApart(modes[m], int(m) * 7);
        }
        for (int m = 0; m < 11; ++m)
            input.storedModes.push_back({ m, &modes[std::size_t(m)], &modes[std::size_t(m) + 11] });
    }
};

void BM_ReportDocument(benchmark::State &state)
{
    const FullState full;
    const model::TextLookup text = report::textLookup(ui::text::Language::Zh);
    for (auto _ : state)
        benchmark::DoNotOptimize(report::buildReport(full.input, text, "zh"));
}
BENCHMARK(BM_ReportDocument)->Unit(benchmark::kMillisecond);

void BM_ReportPdf(benchmark::State &state)
{
    const FullState full;
    const auto language = state.range(0) == 0 ? ui::text::Language::Zh : ui::text::Language::En;
    // Built before the loop, so that the time counts the writing of the PDF alone.
    const report::ReportDocument document
        = report::buildReport(full.input, report::textLookup(language), "zh");
    std::size_t bytes = 0;
    for (auto _ : state) {
        const QByteArray pdf = report::reportPdf(document, report::PageSize::A4);
        bytes = std::size_t(pdf.size());
        benchmark::DoNotOptimize(pdf.data());
    }
    state.counters["bytes"] = double(bytes);
}
// Argument 0 takes the Chinese texts, 1 the English ones.
BENCHMARK(BM_ReportPdf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_ReportHtml(benchmark::State &state)
{
    const FullState full;
    const report::ReportDocument document
        = report::buildReport(full.input, report::textLookup(ui::text::Language::Zh), "zh");
    for (auto _ : state)
        benchmark::DoNotOptimize(report::reportHtml(document));
}
BENCHMARK(BM_ReportHtml)->Unit(benchmark::kMillisecond);

} // namespace

#endif
