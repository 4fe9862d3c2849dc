// The compare of two parameter sets of two families (2 × 11 blocks each side): equal sets, where
// every leaf is visited and none listed, and sets differing in every leaf, where every leaf is
// also listed and, in the second case, read as a row.

#include "model/compare/setcompare.h"
#include "model/params/parametertree.h"

#include <benchmark/benchmark.h>

namespace {

// Every plain number one up, every level and band member changed.
void changeEverything(const model::ParameterTree &tree)
{
    // The tree comes in const, yet its fields change, because the visitor receives pointers to
    // them and writes through those. A field that is none of the three kinds below stays as it is.
    model::forEachField(tree.root(), [](const model::FieldPtr &field, const std::string &) {
        if (auto *value = model::asValueField(field.get())) {
            ++value->value;
        } else if (auto *level = dynamic_cast<model::LevelField *>(field.get())) {
            ++level->num;
            // A phase of 0 becomes 1 and 1 becomes 0, so a second call would restore the phase
            // while the level kept climbing.
            level->phase = 1 - level->phase;
        } else if (auto *band = dynamic_cast<model::EqField *>(field.get())) {
            ++band->value.type;
            band->value.frequency += 10;
            band->value.gain += 5;
            band->value.q += 1;
            band->value.sq += 1;
            band->value.setBypassed(!band->value.isBypassed());
        }
    });
}

struct Sides
{
    // Four trees created separately from the same defaults: without further edits the two sides
    // compare equal, and edits to b leave a untouched.
    model::ParameterTree a[2] = { model::createParameterTree(), model::createParameterTree() };
    model::ParameterTree b[2] = { model::createParameterTree(), model::createParameterTree() };

    explicit Sides(bool different)
    {
        if (different) {
            changeEverything(b[0]);
            changeEverything(b[1]);
        }
    }
    // The set holds the addresses of this object's trees, so the Sides must outlive every set made
    // from it.
    model::ParameterSet left() const { return { &a[0], &a[1], nullptr }; }
    model::ParameterSet right() const { return { &b[0], &b[1], nullptr }; }
};

void BM_CompareEqualSets(benchmark::State &state)
{
    const Sides sides(false);
    for (auto _ : state)
        benchmark::DoNotOptimize(model::compareSets(sides.left(), sides.right()));
}
BENCHMARK(BM_CompareEqualSets)->Unit(benchmark::kMicrosecond);

void BM_CompareEveryLeafDiffering(benchmark::State &state)
{
    const Sides sides(true);
    // Kept outside the loop so that the counter can be set after it. The trees do not change
    // between iterations, so the last count stands for all of them.
    std::size_t rows = 0;
    for (auto _ : state) {
        const model::SetComparison comparison = model::compareSets(sides.left(), sides.right());
        rows = comparison.differences.size();
        benchmark::DoNotOptimize(comparison);
    }
    state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_CompareEveryLeafDiffering)->Unit(benchmark::kMicrosecond);

void BM_CompareAndReadEveryRow(benchmark::State &state)
{
    const Sides sides(true);
    // Fixed templates for two keys and the key itself for any other, so the row texts need no
    // language table.
    const model::TextLookup text = [](std::string_view key) {
        if (key == "field.value")
            return std::string("{{name}}: {{value}}");
        if (key == "field.within")
            return std::string("{{outer}} · {{inner}}");
        return std::string(key);
    };
    for (auto _ : state) {
        const model::SetComparison comparison = model::compareSets(sides.left(), sides.right());
        // Adding up the lengths puts each text to use, so the compiler cannot discard the work of
        // building it.
        std::size_t length = 0;
        for (const model::FieldDifference &difference : comparison.differences)
            length += model::differenceText(difference, text).size();
        benchmark::DoNotOptimize(length);
    }
}
BENCHMARK(BM_CompareAndReadEveryRow)->Unit(benchmark::kMillisecond);

} // namespace
