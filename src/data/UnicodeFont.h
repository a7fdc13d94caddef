#pragma once

#include "render/DrawTarget.h"
#include "render/Rectangle.h"

#include <array>
#include <cstdint>
#include <span>

// The engine for UTF-16 text: 1-bit glyphs of the "unifont" files, drawn in the caller's colour into a
// 16-bit pixel target. The current font, style word, space width and soft-edge switch are process-wide;
// whoever changes them sets them back. Main thread only.

inline constexpr int kUnicodeFontCount = 7;
inline constexpr size_t kUnicodeOffsetTableBytes = 65536 * 4;

// Style bits the engine reads.
inline constexpr uint32_t kUnicodeStyleSmall = 0x2;      // selects font 2
inline constexpr uint32_t kUnicodeStyleFontZero = 0x704; // selects font 0 (without 0x2)
inline constexpr uint32_t kUnicodeStyleBold = 0xB90;
inline constexpr uint32_t kUnicodeStyleSlant = 0x1048;
inline constexpr uint32_t kUnicodeStyleUnderline = 0x10120;
inline constexpr int32_t kUnicodeUnderlineRow = 14;

extern std::array<const uint8_t*, kUnicodeFontCount> g_unicodeFonts;

void LoadUnicodeFonts();
// Exit handler: unmaps every font file.
void FreeUnicodeFonts();
[[nodiscard]] bool AreUnicodeFontsLoaded();
// Tests: serve a font from bytes held by the caller (null clears the slot) and mark the fonts loaded.
void SetUnicodeFontForTests(int font, std::span<const uint8_t> bytes);

const uint8_t* SelectUnicodeFont(int font);
[[nodiscard]] int GetUnicodeFontIndex();
// Selects a font for a scope and selects the one that was current again at its end.
class CUnicodeFontScope
{
public:
    explicit CUnicodeFontScope(int font) : m_saved(GetUnicodeFontIndex()) { SelectUnicodeFont(font); }
    ~CUnicodeFontScope() { SelectUnicodeFont(m_saved); }
    CUnicodeFontScope(const CUnicodeFontScope&) = delete;
    CUnicodeFontScope& operator=(const CUnicodeFontScope&) = delete;

private:
    int m_saved;
};
int PushUnicodeFontStyle(uint32_t style);
void PopUnicodeFontStyle();
// Sets the style and the font it chooses without touching what PushUnicodeFontStyle saved, and puts a font
// and style taken before back as they were: for code that changes the style many times within one call.
void SetUnicodeFontStyle(uint32_t style);
void RestoreUnicodeFontState(int font, uint32_t style);
[[nodiscard]] uint32_t GetUnicodeFontStyle();
[[nodiscard]] bool IsUnicodeStyleBold();
[[nodiscard]] bool IsUnicodeStyleItalic();
[[nodiscard]] bool IsUnicodeStyleUnderline();
[[nodiscard]] bool IsUnicodeStyleBit14();
[[nodiscard]] bool IsUnicodeStyleBit15();
[[nodiscard]] int32_t GetUnicodeSpaceWidth();
void SetUnicodeSpaceWidth(int32_t width);
[[nodiscard]] uint8_t GetUnicodeSoftEdge();
void SetUnicodeSoftEdge(uint8_t on);
// Font 0, no style, space width 8, no soft edge (tests).
void ResetUnicodeFontStateForTests();

// The glyph's rows, or null; the four outputs are 0 for a unit without a glyph.
const uint8_t* GetUnicodeGlyph(char16_t unit, int32_t& xOffset, int32_t& yOffset, int32_t& width,
                               int32_t& height);
[[nodiscard]] bool HasUnicodeGlyph(char16_t unit);
[[nodiscard]] int32_t GetUnicodeCharAdvance(char16_t unit);
[[nodiscard]] int32_t MeasureUnicodeWidth(const char16_t* text);
[[nodiscard]] int32_t MeasureUnicodePrefix(int32_t count, const char16_t* text);
[[nodiscard]] int32_t CountUnicodeCharsThatFit(const char16_t* text, int32_t width);
void MeasureUnicodeLine(const char16_t* text, int32_t& width, int32_t& height, int32_t& baseline);
// The index of the last unit of the first line, or -2 when the whole text fits.
[[nodiscard]] int32_t FindUnicodeLineBreak(const char16_t* text, int32_t width);
void MeasureUnicodeTextWrapped(const char16_t* text, int32_t wrapWidth, int32_t& widest, int32_t& totalHeight,
                               int32_t& baseline);
void GetUnicodeCaretPosition(int32_t index, const char16_t* text, int32_t wrapWidth, int32_t& x, int32_t& y);
[[nodiscard]] int32_t FitUnicodeTextInRect(const char16_t* text, int32_t wrapWidth, int32_t largestX,
                                           int32_t largestY);

// (x, y) is the line's top-left pen position; colour is in the target's pixel format.
void DrawUnicodeLine(const CDrawTarget& target, const char16_t* text, int32_t x, int32_t y, uint16_t colour,
                     const Rectangle& clip);
void DrawUnicodeLineHighlighted(const CDrawTarget& target, const char16_t* text, int32_t x, int32_t y,
                                uint16_t colour, const Rectangle& clip, uint16_t highlightColour,
                                int32_t first, int32_t last);
void DrawUnicodeLineEllipsis(const CDrawTarget& target, const char16_t* text, int32_t x, int32_t y,
                             uint16_t colour, const Rectangle& clip);
void DrawUnicodeTextWrapped(const CDrawTarget& target, int32_t wrapWidth, const char16_t* text, int32_t x,
                            int32_t y, uint16_t colour, const Rectangle& clip, int32_t centre);
void DrawUnicodeTextWrappedHighlighted(const CDrawTarget& target, int32_t wrapWidth, const char16_t* text,
                                       int32_t x, int32_t y, uint16_t colour, const Rectangle& clip,
                                       uint16_t highlightColour, int32_t first, int32_t last);

// HTML colours as 15-bit values, or -1.
[[nodiscard]] int32_t ParseHtmlColorName(const char16_t* text);
[[nodiscard]] int32_t ParseHtmlColorValue(const char16_t* text);
