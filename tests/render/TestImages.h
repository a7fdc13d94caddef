#pragma once

#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <utility>
#include <vector>

// Small synthetic images in the game's encodings, and heap buffers of exactly a record's size so that
// AddressSanitizer catches any read past the record.
namespace testimages
{

class ExactBuffer
{
public:
    explicit ExactBuffer(const std::vector<uint8_t>& bytes)
        : m_size(bytes.size()), m_data(new uint8_t[bytes.size()])
    {
        if (!bytes.empty())
            std::memcpy(m_data.get(), bytes.data(), bytes.size());
    }
    [[nodiscard]] std::span<const uint8_t> Span() const { return {m_data.get(), m_size}; }

private:
    size_t m_size;
    std::unique_ptr<uint8_t[]> m_data;
};

inline void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

// A 64 x 64 land texture whose texel (u, v) is texel(u, v).
template <typename Texel> std::vector<uint8_t> Texture64(Texel texel)
{
    std::vector<uint8_t> texels;
    for (uint32_t v = 0; v < 64; ++v)
        for (uint32_t u = 0; u < 64; ++u)
            Put16(texels, texel(u, v));
    return texels;
}

inline void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

struct ArtRun
{
    uint16_t skip;
    std::vector<uint16_t> pixels;
};

// Static art: header, width, height, row offsets, rows of {skip, count, pixels} ended by {0, 0}.
inline std::vector<uint8_t> StaticArtBytes(uint16_t width, const std::vector<std::vector<ArtRun>>& rows)
{
    std::vector<uint16_t> rowWords;
    std::vector<uint16_t> offsets;
    for (const auto& row : rows)
    {
        offsets.push_back(static_cast<uint16_t>(rowWords.size()));
        for (const ArtRun& run : row)
        {
            rowWords.push_back(run.skip);
            rowWords.push_back(static_cast<uint16_t>(run.pixels.size()));
            rowWords.insert(rowWords.end(), run.pixels.begin(), run.pixels.end());
        }
        rowWords.push_back(0);
        rowWords.push_back(0);
    }
    std::vector<uint8_t> out;
    Put32(out, static_cast<uint32_t>(rowWords.size() * 2));
    Put16(out, width);
    Put16(out, static_cast<uint16_t>(rows.size()));
    for (const uint16_t offset : offsets)
        Put16(out, offset);
    for (const uint16_t word : rowWords)
        Put16(out, word);
    return out;
}

// Gump art: row offsets in 4-byte units, then {colour, length} runs.
inline std::vector<uint8_t> GumpArtBytes(const std::vector<std::vector<std::pair<uint16_t, uint16_t>>>& rows)
{
    std::vector<uint32_t> words(rows.size());
    for (size_t r = 0; r < rows.size(); ++r)
    {
        words[r] = static_cast<uint32_t>(words.size());
        for (const auto& [colour, length] : rows[r])
            words.push_back(uint32_t{colour} | uint32_t{length} << 16);
    }
    std::vector<uint8_t> out;
    for (const uint32_t word : words)
        Put32(out, word);
    return out;
}

struct FrameRunSpec
{
    int32_t row;
    int32_t column;
    std::vector<uint8_t> indices;
};

inline std::vector<uint8_t> FrameRunBytes(const std::vector<FrameRunSpec>& runs, bool withEnd = true)
{
    std::vector<uint8_t> out;
    for (const FrameRunSpec& run : runs)
    {
        const uint32_t header = (static_cast<uint32_t>(run.column) & 0x3FF) << 22 |
                                (static_cast<uint32_t>(run.row) & 0x3FF) << 12 |
                                static_cast<uint32_t>(run.indices.size());
        Put32(out, header);
        out.insert(out.end(), run.indices.begin(), run.indices.end());
    }
    if (withEnd)
        Put32(out, 0x7FFF7FFF);
    return out;
}

// A small picture of pitch x height pixels, all set to fill.
struct Canvas
{
    Canvas(int32_t width, int32_t height, uint16_t fill = 0)
        : width(width), height(height), pixels(size_t(width) * size_t(height), fill)
    {
    }
    uint16_t& At(int32_t x, int32_t y) { return pixels[size_t(y) * size_t(width) + size_t(x)]; }
    int32_t width;
    int32_t height;
    std::vector<uint16_t> pixels;
};

} // namespace testimages
