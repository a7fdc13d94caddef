#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace sampledata
{

// A glyph cell: width x 16 rows, row 13 the last row above the baseline; lit pixels row by row.
struct GlyphBitmap
{
    int width = 0;
    int height = 0;
    int baselineRow = 0;
    std::vector<uint8_t> lit;

    [[nodiscard]] bool At(int x, int y) const { return lit[size_t(y) * size_t(width) + size_t(x)] != 0; }
};

inline constexpr int kCellHeight = 16;
inline constexpr int kCellBaselineRow = 13;

// Where the glyph shapes come from: GNU Unifont's hex file when it is installed, else a small 5x7 font of
// our own drawn at twice its size. Only the code points of the sample ranges are kept.
class CGlyphSource
{
public:
    static constexpr const char* kUnifontHexPath = "/usr/share/unifont/unifont.hex";

    // Reads the hex file at the path; a missing or unreadable file leaves the built-in font.
    explicit CGlyphSource(const std::string& unifontHexPath = kUnifontHexPath);

    [[nodiscard]] bool IsFromUnifont() const { return !m_unifont.empty(); }
    // The shape of a code point, or nothing when the source has none.
    [[nodiscard]] std::optional<GlyphBitmap> Get(char32_t codePoint) const;
    // The code point ranges the Unicode fonts hold.
    [[nodiscard]] const std::vector<std::pair<char32_t, char32_t>>& Ranges() const;

    // The built-in 5x7 font at the given scale (the small Unicode font uses scale 1).
    [[nodiscard]] static std::optional<GlyphBitmap> BuiltIn(char32_t codePoint, int scale);

private:
    std::map<char32_t, GlyphBitmap> m_unifont;
};

} // namespace sampledata
