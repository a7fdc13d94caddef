#pragma once

#include <cstdint>
#include <cstring>
#include <span>

// A span routine writes one run of count pixels, left to right, with one colour rule.
using SpanRoutine = void (*)(uint16_t* destination, const uint16_t* source, int count);

// Hue entries are 44 16-bit words, the first 32 of which are the colour ramp.
inline constexpr int kHueEntryWords = 44;
inline constexpr int kHueRampSize = 32;
inline constexpr uint32_t kHueEntryCount = 3000;

// The hue table the hue routines read (owned by the data layer); an empty table hues every pixel to 1.
void SetHueTable(std::span<const uint16_t> entryWords);
// Makes entry E the current hue; an entry past the table (or above 2999) reads entry 0.
void SetCurrentHueEntry(uint32_t entry);
[[nodiscard]] std::span<const uint16_t, kHueRampSize> HueRamp(uint32_t entry);
[[nodiscard]] std::span<const uint16_t, kHueRampSize> CurrentHueRamp();

// "CensoredBloodColor": a 555 colour.
void SetCensoredBloodColor(uint16_t colour);
// "use565": the back buffer holds 565 pixels; the glyph routine then tests grey by the three fields and the
// gump drivers convert what they wrote.
void SetUse565(bool on);
[[nodiscard]] bool IsUse565();
// The dithered routine's phase: the next call starts with the second pixel.
void ResetDitherPhase();

void CopyRow(uint16_t* destination, const uint16_t* source, int count);
// A run of a few dozen pixels at most, copied in pieces of one size, the last one overlapping the one
// before: a call to memcpy would cost more than the copy itself.
inline void CopyShortRun(uint16_t* destination, const uint16_t* source, int32_t count)
{
    const auto inPieces = [&](auto piece)
    {
        constexpr auto kPixels = static_cast<int32_t>(sizeof piece / sizeof(uint16_t));
        for (int32_t i = 0; i + kPixels < count; i += kPixels)
        {
            std::memcpy(&piece, source + i, sizeof piece);
            std::memcpy(destination + i, &piece, sizeof piece);
        }
        std::memcpy(&piece, source + count - kPixels, sizeof piece);
        std::memcpy(destination + count - kPixels, &piece, sizeof piece);
    };
    struct Wide
    {
        uint64_t low, high;
    };
    if (count >= 8)
        inPieces(Wide{});
    else if (count >= 4)
        inPieces(uint64_t{});
    else if (count >= 2)
        inPieces(uint32_t{});
    else if (count == 1)
        *destination = *source;
}
// Zero pixels are transparent. Thirty-two pixels a step with masked stores where the processor has
// AVX-512, sixteen where it has AVX2, else the baseline's eight (SSE2) or one.
void CopyRowTransparent(uint16_t* destination, const uint16_t* source, int count);
// The same copy, answering whether every pixel of the row was opaque (a row of none is).
[[nodiscard]] bool CopyRowTransparentOpaque(uint16_t* destination, const uint16_t* source, int count);
using TransparentRowCopy = bool (*)(uint16_t* destination, const uint16_t* source, int count);
struct SpanForm
{
    const char* name;
    TransparentRowCopy routine;
};
// Every form of the transparent copy this processor can run, the one CopyRowTransparent uses first.
[[nodiscard]] std::span<const SpanForm> TransparentCopyForms();
void CopyRowDithered(uint16_t* destination, const uint16_t* source, int count);
void BlendRowHalf(uint16_t* destination, const uint16_t* source, int count);
void BlendRow75(uint16_t* destination, const uint16_t* source, int count);
void BlendRow75Opaque(uint16_t* destination, const uint16_t* source, int count);
void BlendRow25Opaque(uint16_t* destination, const uint16_t* source, int count);
void HueRow(uint16_t* destination, const uint16_t* source, int count);
void HueRowOpaque(uint16_t* destination, const uint16_t* source, int count);
void HueGreyRow(uint16_t* destination, const uint16_t* source, int count);
void HueGreyRowOpaque(uint16_t* destination, const uint16_t* source, int count);
void HueBlendRow75(uint16_t* destination, const uint16_t* source, int count);
void HueBlendRow75Opaque(uint16_t* destination, const uint16_t* source, int count);
void HueGreyBlendRow75(uint16_t* destination, const uint16_t* source, int count);
void HueGreyBlendRow75Opaque(uint16_t* destination, const uint16_t* source, int count);
void HueRowByGreen(uint16_t* destination, const uint16_t* source, int count);
void HueRowByGreenBlendTable(uint16_t* destination, const uint16_t* source, int count);
void BlendRowTable(uint16_t* destination, const uint16_t* source, int count);
void CensorBloodRow(uint16_t* destination, const uint16_t* source, int count);
void HueGlyphRow(uint16_t* destination, const uint16_t* source, int count);

// The pixel rules behind the routines, shared with the per-pixel drivers.
[[nodiscard]] constexpr uint16_t BlendHalf(uint16_t d, uint16_t s)
{
    return static_cast<uint16_t>(((((d & 0x7BDE) + (s & 0x7BDE)) >> 1)) | 1);
}
[[nodiscard]] constexpr uint16_t Blend75(uint16_t d, uint16_t s)
{
    return static_cast<uint16_t>((((((d & 0x739C) + (s & 0x739C)) >> 1) + (s & 0x7BDE)) >> 1) | 1);
}
[[nodiscard]] constexpr uint16_t Blend25(uint16_t d, uint16_t s)
{
    return static_cast<uint16_t>((((((s & 0x739C) + (d & 0x739C)) >> 1) + (d & 0x7BDE)) >> 1) | 1);
}
// Darkens each channel of the destination by shade level.
[[nodiscard]] uint16_t ShadePixel(uint16_t destination, uint32_t level);
