// A page of UTF-16 text, as a journal or a book window shows it: measured and wrapped, then drawn into an
// 800x600 frame, plain and in a bold slanted style; and the same page in an 8-bit font.

#include "data/AsciiFont.h"
#include "data/UnicodeFont.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace
{

// Builds its fonts and text in memory and times the text routines over them. The Unicode
// benchmarks share one fixture, whose constructor installs the generated font in slot 0 and
// selects it; the 8-bit benchmark makes its own font, line and frame and frees the font
// afterwards. The generators have fixed seeds, so every run works on the same glyphs and text and
// its timings can be compared. Setup stays outside the timed loops.
constexpr int32_t kWidth = 800;
constexpr int32_t kHeight = 600;
constexpr int32_t kWrapWidth = 360;

// Glyphs of 7 x 12 random pixels for every printable Latin unit and a block of CJK units.
std::vector<uint8_t> MakeUnicodeFont()
{
    std::vector<uint8_t> bytes(kUnicodeOffsetTableBytes, 0);
    std::mt19937 random(7);
    const auto add = [&](char16_t unit, uint8_t width)
    {
        // The glyph starts at the current end of the buffer, so the size must be taken before the
        // header is appended.
        const auto offset = static_cast<uint32_t>(bytes.size());
        // The unit's table entry holds that offset low byte first: unit 0x21 fills bytes 132 to
        // 135. Units that are not added, the space among them, keep offset 0.
        for (int i = 0; i < 4; ++i)
            bytes[size_t(unit) * 4 + size_t(i)] = static_cast<uint8_t>(offset >> (8 * i));
        bytes.insert(bytes.end(), {0, 2, width, 12});
        // Rows are padded to whole bytes: 7 pixels take one byte and 12 take two, so the bits
        // after the 4-byte header come to 12 or 24 bytes.
        for (int row = 0; row < 12 * ((width + 7) / 8); ++row)
            bytes.push_back(static_cast<uint8_t>(random()));
    };
    for (char16_t unit = 0x21; unit < 0x7F; ++unit)
        add(unit, 7);
    for (char16_t unit = 0x4E00; unit < 0x4F00; ++unit)
        add(unit, 12);
    return bytes;
}

// About 1,800 units: words of 2 to 9 letters, a few CJK runs and line feeds between paragraphs.
std::u16string MakePage()
{
    std::mt19937 random(11);
    std::u16string page;
    for (int word = 0; word < 300; ++word)
    {
        if (word % 60 == 59)
            page += u'\n';
        const int length = 2 + static_cast<int>(random() % 8);
        // Words 5, 22, 39 and so on are the CJK runs. Their units stay within 0x4E00 to 0x4EFF,
        // the block MakeUnicodeFont fills; a wider range here needs more glyphs there.
        for (int i = 0; i < length; ++i)
            page += word % 17 == 5 ? static_cast<char16_t>(0x4E00 + random() % 256)
                                   : static_cast<char16_t>(u'a' + random() % 26);
        page += u' ';
    }
    return page;
}

struct Fixture
{
    Fixture() : font(MakeUnicodeFont()), page(MakePage()), pixels(size_t(kWidth) * kHeight, 0)
    {
        SetUnicodeFontForTests(0, font);
        SelectUnicodeFont(0);
    }
    std::vector<uint8_t> font;
    std::u16string page;
    std::vector<uint16_t> pixels;
};

Fixture& Shared()
{
    // The library may call a benchmark function several times while it settles the iteration
    // count. The static is built on the first call only, so the font and page are not made again.
    static Fixture fixture;
    return fixture;
}

void BM_MeasureUnicodePage(benchmark::State& state)
{
    Fixture& f = Shared();
    for (auto _ : state)
    {
        int32_t widest = 0, height = 0, baseline = 0;
        MeasureUnicodeTextWrapped(f.page.c_str(), kWrapWidth, widest, height, baseline);
        benchmark::DoNotOptimize(height);
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.page.size()));
}
BENCHMARK(BM_MeasureUnicodePage);

void BM_DrawUnicodePage(benchmark::State& state)
{
    Fixture& f = Shared();
    const CDrawTarget target(f.pixels.data(), kWidth, kHeight);
    // The style is pushed once around the whole loop and popped after it, so it does not carry
    // over into the benchmarks that follow.
    PushUnicodeFontStyle(static_cast<uint32_t>(state.range(0)));
    SelectUnicodeFont(0);
    for (auto _ : state)
    {
        DrawUnicodeTextWrapped(target, kWrapWidth, f.page.c_str(), 20, 0, 0x7FFF, {0, 0, kWidth, kHeight}, 0);
        benchmark::ClobberMemory();
    }
    PopUnicodeFontStyle();
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(f.page.size()));
}
// The second argument combines to 0x38, so its run is reported as style:56.
BENCHMARK(BM_DrawUnicodePage)->Arg(0)->Arg(0x10 | 0x8 | 0x20)->ArgName("style");

void BM_FitUnicodeTextEntry(benchmark::State& state)
{
    // A text entry finding how much of a 200-unit line fits its box: one caret position per candidate.
    Fixture& f = Shared();
    const std::u16string line = f.page.substr(0, 200);
    for (auto _ : state)
        benchmark::DoNotOptimize(FitUnicodeTextInRect(line.c_str(), 300, 280, 36));
}
BENCHMARK(BM_FitUnicodeTextEntry);

void BM_DrawAsciiPage(benchmark::State& state)
{
    std::vector<uint8_t> file;
    std::mt19937 random(3);
    file.push_back(1);
    for (int code = 32; code < 256; ++code)
    {
        file.insert(file.end(), {8, 12, 2});
        for (int i = 0; i < 8 * 12; ++i)
        {
            const uint16_t pixel = random() % 3 == 0 ? 0 : static_cast<uint16_t>(0x4210);
            file.push_back(static_cast<uint8_t>(pixel));
            file.push_back(static_cast<uint8_t>(pixel >> 8));
        }
    }
    // Font 0 ends here, after 1 + 224 x (3 + 192) = 43,681 bytes. The zeros add one byte for each
    // of the other fonts, which get no glyphs.
    file.resize(file.size() + kAsciiFontCount - 1, 0);
    LoadAsciiFontsFromBytes(file);
    SetShadedFontsForTests(false);
    std::string line(120, 'a');
    // Six letters and a space in turn give the wrapping places to break: index 6 is a space and
    // index 7 an 'h'.
    for (size_t i = 0; i < line.size(); ++i)
        line[i] = static_cast<char>(i % 7 == 6 ? ' ' : 'a' + i % 26);
    std::vector<uint16_t> pixels(size_t(kWidth) * kHeight, 0);
    const CDrawTarget target(pixels.data(), kWidth, kHeight);
    for (auto _ : state)
    {
        int32_t y = 0;
        // The returned value moves y down, so the copies stack; drawing ends after 12 copies or
        // once y reaches the bottom of the frame.
        for (int n = 0; n < 12 && y < kHeight; ++n)
            y += DrawAsciiTextWrapped(20, y, 0, static_cast<uint16_t>(state.range(0)), line.c_str(),
                                      kWrapWidth, target, {0, 0, kWidth, kHeight}, 0, 0, 0);
        benchmark::ClobberMemory();
    }
    FreeAsciiFonts();
    SetShadedFontsForTests(std::nullopt);
}
BENCHMARK(BM_DrawAsciiPage)->Arg(0)->Arg(0x35)->ArgName("hue");

} // namespace

BENCHMARK_MAIN();
