// The obscenity filter runs the folded search once per listed word over every line of speech.

#include "core/WideSearch.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <string>

namespace
{

int32_t NaiveFoldedFind(const std::u16string& pattern, const std::u16string& text)
{
    if (pattern.empty() || text.size() < pattern.size())
        return -1;
    for (size_t start = 0; start + pattern.size() <= text.size(); ++start)
    {
        size_t k = 0;
        while (k < pattern.size() && FoldWideCase(pattern[k]) == FoldWideCase(text[start + k]))
            ++k;
        if (k == pattern.size())
            return static_cast<int32_t>(start);
    }
    return -1;
}

// A 200-unit line of speech-like text; with matchAtEnd the 10-unit word closes it in other case.
struct Line
{
    std::u16string pattern = u"Obscenitas";
    std::u16string text;

    explicit Line(bool matchAtEnd)
    {
        std::mt19937 random(7);
        const std::u16string letters = u"etaoinshrdlu cmfwypvbgkETAOIN\u00E9\u00FC ";
        while (text.size() < 190)
            text += letters[random() % letters.size()];
        text += matchAtEnd ? u"OBSCENITAS" : u"obscenitys";
    }
};

void BM_FindWideNoCase(benchmark::State& state)
{
    const Line line(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(FindWideNoCase(line.pattern.c_str(), line.text.c_str()));
}

void BM_NaiveFoldedFind(benchmark::State& state)
{
    const Line line(state.range(0) != 0);
    for (auto _ : state)
        benchmark::DoNotOptimize(NaiveFoldedFind(line.pattern, line.text));
}

BENCHMARK(BM_FindWideNoCase)->Arg(0)->Arg(1);
BENCHMARK(BM_NaiveFoldedFind)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
