// Laying out and drawing a 20 KB HTML page into a 400 x 600 view scrolled to its middle (every refresh of a
// view lays the whole page out again), parsing it, and a memcpy of the view's pixels as the baseline
// measured in the same run.

#include "data/UnicodeFont.h"
#include "gump/html/HtmlDocument.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <string>
#include <vector>

namespace
{

constexpr int32_t kViewWidth = 400;
constexpr int32_t kViewHeight = 600;

// Printable ASCII glyphs of 3 to 7 pixels wide and 10 high, in three identical fonts.
struct Fonts
{
    std::vector<uint8_t> bytes = std::vector<uint8_t>(kUnicodeOffsetTableBytes, 0);
    Fonts()
    {
        for (char16_t unit = u'!'; unit <= u'~'; ++unit)
        {
            const auto offset = static_cast<uint32_t>(bytes.size());
            for (int i = 0; i < 4; ++i)
                bytes[size_t(unit) * 4 + size_t(i)] = static_cast<uint8_t>(offset >> (8 * i));
            const auto width = static_cast<uint8_t>(3 + unit % 5);
            bytes.insert(bytes.end(), {0, 3, width, 10});
            for (int row = 0; row < 10; ++row)
                bytes.push_back(static_cast<uint8_t>((0xFF00 >> width) & (row % 3 == 0 ? 0xAA : 0xFF)));
        }
        for (int n = 0; n < kUnicodeFontCount; ++n)
            SetUnicodeFontForTests(n, n <= 2 ? std::span<const uint8_t>(bytes) : std::span<const uint8_t>());
    }
    ~Fonts() { FreeUnicodeFonts(); }
};

// About 20 KB of text: headings, paragraphs with bold, italic and links, a centred line, quotes.
std::u16string Page()
{
    std::u16string page = u"<HTML><TITLE>Travellers' notes</TITLE><BODY TEXT=#E0E0E0 LEFTMARGIN=4>";
    const std::u16string words[] = {u"the",   u"road",    u"north", u"of",        u"Ashfold",
                                    u"winds", u"through", u"old",   u"stone",     u"and",
                                    u"quiet", u"fields",  u"where", u"shepherds", u"rest"};
    int n = 0;
    while (page.size() < 20000)
    {
        page += u"<H2>Chapter " + std::u16string(1, static_cast<char16_t>(u'A' + n % 26)) + u"</H2><P>";
        for (int w = 0; w < 60; ++w)
        {
            const std::u16string& word = words[(n * 7 + w * 3) % 15];
            if (w % 17 == 5)
                page += u"<B>" + word + u"</B> ";
            else if (w % 23 == 9)
                page += u"<A HREF=\"http://vantor.test/" + word + u"\">" + word + u"</A> ";
            else if (w % 19 == 3)
                page += u"<I>" + word + u"</I> ";
            else
                page += word + u" ";
        }
        page += u"</P><CENTER>* * *</CENTER><BQ>A quoted line from the old book.</BQ>";
        ++n;
    }
    return page + u"</BODY></HTML>";
}

void BM_LayOutAndDrawPage(benchmark::State& state)
{
    const Fonts fonts;
    const std::u16string page = Page();
    CHtmlDocument document(page, 0, 0x7FFF);
    PixelBlock block(kViewWidth, kViewHeight);
    const int32_t height = document.Render(block, nullptr, 0, -1, -1, true);
    for (auto _ : state)
    {
        benchmark::DoNotOptimize(document.Render(block, nullptr, height / 2, -1, -1, true));
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(block.pixels.size() * sizeof(uint16_t)));
    state.counters["height"] = height;
    state.counters["runs"] = static_cast<double>(document.m_runs.size());
}
BENCHMARK(BM_LayOutAndDrawPage);

void BM_ParsePage(benchmark::State& state)
{
    const std::u16string page = Page();
    for (auto _ : state)
    {
        CHtmlDocument document(page, 0, 0x7FFF);
        benchmark::DoNotOptimize(document.m_runs.data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(page.size() * sizeof(char16_t)));
}
BENCHMARK(BM_ParsePage);

// The baseline: copying the pixels that one drawing of the view fills.
void BM_MemcpyPagePixels(benchmark::State& state)
{
    const std::vector<uint16_t> source(size_t(kViewWidth) * size_t(kViewHeight), 0x1234);
    std::vector<uint16_t> target(source.size());
    for (auto _ : state)
    {
        std::memcpy(target.data(), source.data(), source.size() * sizeof(uint16_t));
        benchmark::DoNotOptimize(target.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(source.size() * sizeof(uint16_t)));
}
BENCHMARK(BM_MemcpyPagePixels);

} // namespace

BENCHMARK_MAIN();
