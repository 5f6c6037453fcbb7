// IniFile parsing and lookups on script-like documents: many sections whose lines repeat their
// frame numbers as keys, so the occurrence blocks grow with the repeats.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/ini_file.h"

namespace {

IniKeyword ScriptWords[] = {{"SPRITE", 5}, {"TEXT", 6}, {"MOVE", 7}, {"ALPHA", 8}, {"BUTTON", 32}, {nullptr, 0}};

// sections x lines, every key repeated `repeats` times in its section.
std::string ScriptText(int sections, int lines, int repeats) {
    std::string text;
    for (int s = 0; s < sections; ++s) {
        text += "[Element" + std::to_string(s) + "]\n";
        for (int l = 0; l < lines; ++l) {
            int frame = (l / repeats) * 10;
            text += std::to_string(frame) + " = MOVE, " + std::to_string(l) + ", -" + std::to_string(s) +
                    ", _1.5, \"menu/item" + std::to_string(l % 7) + ".spr\"\n";
        }
    }
    return text;
}

void BM_Parse(benchmark::State& state) {
    const int repeats = static_cast<int>(state.range(0));
    const std::string text = ScriptText(50, 100, repeats);
    for (auto _ : state) {
        IniFile doc;
        doc.SetKeywordTable(ScriptWords);
        doc.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(doc.SectionCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
// 5,000 lines; keys repeated 1, 10 or 100 times (the last is one key with 100 blocks per section).
BENCHMARK(BM_Parse)->Arg(1)->Arg(10)->Arg(100);

// One key repeated 5,000 times in one section: the block search per line stays logarithmic.
void BM_ParseOneKeyManyBlocks(benchmark::State& state) {
    const std::string text = ScriptText(1, 5000, 5000);
    for (auto _ : state) {
        IniFile doc;
        doc.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(doc.SectionCount());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(text.size()));
}
BENCHMARK(BM_ParseOneKeyManyBlocks);

// GetInt over 50 sections x 100 blocks, the last section and block being the slowest to reach.
void BM_GetInt(benchmark::State& state) {
    const std::string text = ScriptText(50, 100, 100);
    IniFile doc;
    doc.SetKeywordTable(ScriptWords);
    doc.Parse(text.data(), text.size());
    uint32_t block = 0;
    int section = 0;
    std::string names[50];
    for (int s = 0; s < 50; ++s) names[s] = "element" + std::to_string(s);
    for (auto _ : state) {
        benchmark::DoNotOptimize(doc.GetInt(0, "0", names[section].c_str(), block, 1));
        block = (block + 37) % 100;
        section = (section + 13) % 50;
    }
}
BENCHMARK(BM_GetInt);

// Many distinct names: every key (or every section) is new, so each line searches all names so far
// unless names are indexed. Arg: number of names.
void BM_ParseDistinctKeys(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string text = "[one]\n";
    for (int i = 0; i < n; ++i) text += "key" + std::to_string(i) + " = " + std::to_string(i) + "\n";
    for (auto _ : state) {
        IniFile doc;
        doc.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(doc.GetInt(0, "key0", "one"));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_ParseDistinctKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ParseDistinctSections(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::string text;
    for (int i = 0; i < n; ++i) text += "[s" + std::to_string(i) + "]\nx = " + std::to_string(i) + "\n";
    for (auto _ : state) {
        IniFile doc;
        doc.Parse(text.data(), text.size());
        benchmark::DoNotOptimize(doc.GetInt(0, "x", "s0"));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * n);
}
BENCHMARK(BM_ParseDistinctSections)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
