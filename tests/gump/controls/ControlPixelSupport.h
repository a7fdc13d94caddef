/*
 * Encodes the sample art and fonts once per process, installs them with freshly computed hues
 * before each test, and has the gumps draw into a 640 x 480 buffer of 16-bit pixels held by the
 * fixture. A test builds its gumps, then asks for a picture check, which redraws everything,
 * copies out one rectangle and hashes it. The encoded data is shared by all tests and stays
 * constant, while the hue table, fonts and drawing target are global state that each test sets up
 * again.
 */
#pragma once

// The controls drawn with the sample data's gump art, fonts and hues, compared with stored checksums. The
// fonts are made from the sample generator's built-in letters, so that the pictures do not change with
// the installed Unifont. A mismatch writes the picture beside the build for a person to look at.

#include "../GumpTestSupport.h"
#include "data/AsciiFont.h"
#include "data/Hues.h"
#include "data/UnicodeFont.h"
#include "render/BackBuffer.h"
#include "render/SpanRoutines.h"
#include "sampledata/FontWriter.h"
#include "sampledata/GlyphSource.h"
#include "sampledata/GumpArtWriter.h"
#include "sampledata/HueWriter.h"
#include "sampledata/SampleGumps.h"
#include "support/BmpWriter.h"

#include <filesystem>
#include <iostream>
#include <map>
#include <memory>

namespace controltest
{

// Holds the art and fonts in encoded form, as the loaders take them.
struct SampleResources
{
    std::map<uint32_t, sampledata::GumpArtRecord> arts;
    std::vector<uint8_t> asciiFonts;
    std::vector<uint8_t> unicodeFont;
    std::vector<uint8_t> smallUnicodeFont;
};

inline const SampleResources& Samples()
{
    // Built on the first call and kept until the program ends, so references into it outlive each
    // fixture.
    static const SampleResources resources = []
    {
        SampleResources made;
        for (const auto& [id, picture] : sampledata::SampleGumpArts())
            made.arts[id] = sampledata::EncodeGumpArt(picture);
        const sampledata::CGlyphSource builtIn("");
        made.asciiFonts = sampledata::EncodeAsciiFonts(builtIn);
        made.unicodeFont = sampledata::EncodeUnicodeFont(builtIn);
        made.smallUnicodeFont = sampledata::EncodeSmallUnicodeFont();
        return made;
    }();
    return resources;
}

// FNV-1a over the pixels, row by row.
inline uint64_t PixelChecksum(const std::vector<uint16_t>& pixels)
{
    uint64_t h = 1469598103934665603ull;
    for (const uint16_t p : pixels)
    {
        // The low byte goes in before the high one, whatever the machine's byte order: 0x0C63
        // feeds 0x63, then 0x0C.
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

class ControlPixelFixture : public gumptest::GumpFixture
{
protected:
    static constexpr int32_t kScreenWidth = 640;
    static constexpr int32_t kScreenHeight = 480;
    static constexpr uint16_t kWorldColour = 0x0C63;

    void SetUp() override
    {
        GumpFixture::SetUp();
        const SampleResources& samples = Samples();
        // The lambda may hold a reference because the samples are static. An id without sample art
        // gives nullopt.
        SetGumpArtRecordSource(
            [&samples](uint32_t id) -> std::optional<GumpArtRecord>
            {
                const auto found = samples.arts.find(id);
                if (found == samples.arts.end())
                    return std::nullopt;
                return GumpArtRecord{found->second.bytes, found->second.extra};
            });
        LoadAsciiFontsFromBytes(samples.asciiFonts);
        SetUnicodeFontForTests(0, samples.unicodeFont);
        SetUnicodeFontForTests(2, samples.smallUnicodeFont);
        ResetUnicodeFontStateForTests();
        // Ramps are numbered from 1 and the table from 0, so ramp 33 lands in g_hues[32].
        for (int32_t i = 0; i < kHueCount; ++i)
        {
            const std::array<uint16_t, 32> ramp = sampledata::HueRamp(i + 1);
            std::copy(ramp.begin(), ramp.end(), g_hues[static_cast<size_t>(i)].colours);
        }
        // The span views g_hues itself, and its length counts 16-bit units, not entries.
        SetHueTable(std::span<const uint16_t>(reinterpret_cast<const uint16_t*>(g_hues.data()),
                                              g_hues.size() * sizeof(HueEntry) / sizeof(uint16_t)));
        g_backBuffer.ResizeGameArea(kScreenWidth, kScreenHeight);
        g_backBuffer.SetViewPosition(0, 0);
        // Sized before its address is handed over below; resizing it later would leave the drawing
        // target pointing at freed memory.
        m_frame.assign(size_t{kScreenWidth} * kScreenHeight, 0);
        SelectGumpDC(kScreenWidth, kScreenHeight,
                     {m_frame.data(), kScreenWidth, kScreenWidth, kScreenHeight});
    }
    void TearDown() override
    {
        // The base goes first, while the hues and fonts are still loaded.
        GumpFixture::TearDown();
        SetHueTable({});
        g_hues = {};
        FreeAsciiFonts();
        SetUnicodeFontForTests(0, {});
        SetUnicodeFontForTests(2, {});
        ResetUnicodeFontStateForTests();
    }

    // Draws every gump over a plain world into the screen and gives back the area's pixels.
    std::vector<uint16_t> Snapshot(const Rectangle& area)
    {
        for (int32_t y = 0; y < kScreenHeight; ++y)
            for (int32_t x = 0; x < kScreenWidth; ++x)
                g_backBuffer.ViewPixel(x, y) = kWorldColour;
        DrawGumps({0, 0, kScreenWidth, kScreenHeight});
        std::vector<uint16_t> pixels;
        // Right and bottom are exclusive: {10, 10, 310, 70} gives 300 x 60 = 18000 pixels. Nothing
        // is clipped, so the area must lie within the screen.
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x)
                pixels.push_back(m_frame[size_t(y) * kScreenWidth + size_t(x)]);
        return pixels;
    }

    // Compares the area's picture with the stored checksum; a mismatch writes it as name.bmp.
    void ExpectPicture(const Rectangle& area, uint64_t expected, const std::string& name)
    {
        const std::vector<uint16_t> pixels = Snapshot(area);
        const uint64_t checksum = PixelChecksum(pixels);
        // A failed EXPECT lets the function carry on, so the differing picture still gets written.
        EXPECT_EQ(checksum, expected) << name << ": checksum 0x" << std::hex << checksum;
        // The variable only has to exist; its value is not looked at.
        if (checksum != expected || std::getenv("ZQ_WRITE_PICTURES") != nullptr)
        {
            const std::string path = (std::filesystem::current_path() / (name + ".bmp")).string();
            EXPECT_TRUE(testsupport::WriteBmp555(path, pixels, area.Width(), area.Height()));
            std::cerr << "picture written to " << path << "\n";
        }
    }

    // A plain panel that controls sit on.
    gumptest::CProbeGump* Panel(int32_t x, int32_t y, int32_t width, int32_t height, uint16_t colour)
    {
        auto* panel = new gumptest::CProbeGump(nullptr, "panel", x, y, width, height, colour);
        AddGump(panel, nullptr);
        return panel;
    }

    std::vector<uint16_t> m_frame;
};

} // namespace controltest
