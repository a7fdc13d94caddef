#pragma once

#include "render/DrawTarget.h"
#include "render/Rectangle.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <vector>

// The coloured bitmap fonts of "fonts.mul" for 8-bit text (codes 32..255). Text is drawn into a 16-bit
// pixel target with a clip rectangle; the clip is also held to the target, so nothing is written outside it.

inline constexpr int kAsciiFontCount = 25;
inline constexpr int kAsciiGlyphCount = 224;
inline constexpr int kFirstAsciiGlyphCode = 32;
inline constexpr size_t kMaxAsciiTextBytes = 254;
inline constexpr size_t kMaxWideEllipsisUnits = 255;

struct AsciiGlyph
{
    uint16_t width = 0;
    uint16_t height = 0;
    std::vector<uint16_t> pixels; // width x height, row by row from the top; 0 is transparent
};

struct AsciiFont
{
    int32_t hueMode = 0; // 1: a hue recolours only grey pixels
    std::array<AsciiGlyph, kAsciiGlyphCount> glyphs{};
    std::array<int32_t, kAsciiGlyphCount> baselineOffsets{};
};

extern std::array<std::unique_ptr<AsciiFont>, kAsciiFontCount> g_asciiFonts;

// Start-up: clears the slots, reads "fonts.mul" (fatal when it cannot be opened) and sets the hue modes.
void InitAsciiFonts();
[[nodiscard]] bool LoadAsciiFonts();
// Reads the fonts from the bytes of "fonts.mul"; a font cut short by the end of the file is dropped with a
// log line, and so are the fonts after it.
void LoadAsciiFontsFromBytes(std::span<const uint8_t> bytes);
// Exit handler.
void FreeAsciiFonts();

[[nodiscard]] bool IsAsciiFontLoaded(int font);
[[nodiscard]] bool AsciiFontHasGlyph(int font, int code);
[[nodiscard]] int32_t GetAsciiGlyphWidth(int font, int code);
// Width, height and ascent of one line; false for an absent font (outputs untouched).
bool MeasureAsciiText(int font, const char* text, int32_t& width, int32_t& height, int32_t& ascent);
[[nodiscard]] int32_t AsciiTextWidthN(int font, int32_t count, const char* text);
[[nodiscard]] int32_t AsciiCharsThatFit(int font, const char* text, int32_t width);
// The index of the last byte of the first line, or -1 when the whole text fits.
[[nodiscard]] int32_t FindAsciiLineBreak(int font, const char* text, int32_t width);
bool MeasureAsciiTextWrapped(int font, const char* text, int32_t width, int32_t& widest, int32_t& totalHeight,
                             int32_t& firstAscent, int32_t indent);
void GetAsciiCaretPosition(int font, int32_t index, const char* text, int32_t width, int32_t& x, int32_t& y);
[[nodiscard]] int32_t FitAsciiTextInRect(int font, const char* text, int32_t wrapWidth, int32_t largestX,
                                         int32_t largestY);

// Pen (x, y): y is the line's top + ascent. Returns the glyph's width, or 0 when nothing was drawn.
int32_t DrawAsciiGlyph(int font, int32_t x, int32_t y, uint16_t hue, int code, const CDrawTarget& target,
                       const Rectangle& clip);
bool DrawAsciiText(int32_t x, int32_t y, int font, uint16_t hue, const char* text, const CDrawTarget& target,
                   const Rectangle& clip);
// Returns the total height; 0 for an absent font or a null text.
int32_t DrawAsciiTextWrapped(int32_t x, int32_t y, int font, uint16_t hue, const char* text, int32_t width,
                             const CDrawTarget& target, const Rectangle& clip, int32_t indent,
                             int32_t lineHeight, int32_t centre);
bool DrawAsciiTextEllipsis(int32_t x, int32_t y, int font, uint16_t hue, const char* text,
                           const CDrawTarget& target, const Rectangle& clip);
bool DrawWideTextEllipsisInAsciiFont(int32_t x, int32_t y, int font, uint16_t hue, const char16_t* text,
                                     const CDrawTarget& target, const Rectangle& clip);

// "Missing Font!" is shown once per run; tests start over with this.
void ResetMissingFontReportForTests();
// "ShadedFonts" as the glyph drawing reads it; tests may set it instead of the option.
void SetShadedFontsForTests(std::optional<bool> on);

// The program's 16-bit bitmaps: words 0 and 1 are width and height, then the pixels row by row. Points
// outside the bitmap are skipped.
bool FillRect16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, std::span<uint16_t> bitmap);
bool DrawLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint16_t colour, std::span<uint16_t> bitmap);
bool DrawTranslucentLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::span<uint16_t> bitmap);
bool CopyLine16(int32_t x1, int32_t y1, int32_t x2, int32_t y2, std::span<uint16_t> destination,
                std::span<const uint16_t> source);
