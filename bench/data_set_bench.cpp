// Making the sample data set of a build variant (every content module: art, fonts, models,
// tracks, sounds, the announcer, songs) and packing its data.zip: what a build and every test
// process that opens the set pay once.
#include <benchmark/benchmark.h>

#include "tools/data/content.h"
#include "tools/data/data_set.h"

namespace {

data::Variant VariantOf(const benchmark::State& state) {
    return state.range(0) ? data::LandscapeVariant() : data::PortraitVariant();
}

void DataSetMake(benchmark::State& state) {
    const data::Variant variant = VariantOf(state);
    for (auto _ : state) {
        data::DataFiles files = data::MakeDataSet(variant);
        benchmark::DoNotOptimize(files);
    }
}
BENCHMARK(DataSetMake)->ArgName("landscape")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void DataSetPack(benchmark::State& state) {
    const data::DataFiles files = data::MakeDataSet(VariantOf(state));
    for (auto _ : state) {
        std::string archive = data::PackArchive(files);
        benchmark::DoNotOptimize(archive);
    }
}
BENCHMARK(DataSetPack)->ArgName("landscape")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
