#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

// The image encodings as drawn. Every reader checks each size, offset and count against the record before
// anything is drawn from it, and refuses a record that is truncated or points past its data (one log line to
// standard error). A record of length 0 is a missing image and is refused silently.

// Land art: a raw diamond of 1012 pixels, 44 rows of 2, 4, ..., 44, 44, ..., 2 pixels, each row centred.
inline constexpr int kLandSize = 44;
inline constexpr int kLandPixelCount = 1012;
struct LandArtImage
{
    std::span<const uint16_t, kLandPixelCount> pixels;
};
[[nodiscard]] std::optional<LandArtImage> ReadLandArt(std::span<const uint8_t> record);
// Row r of the diamond: its first column and its length; rows are stored one after the other.
[[nodiscard]] constexpr int LandRowColumn(int row)
{
    return row < 22 ? 21 - row : row - 22;
}
[[nodiscard]] constexpr int LandRowLength(int row)
{
    return row < 22 ? 2 * row + 2 : 88 - 2 * row;
}

// Static art: int32 header, uint16 width, uint16 height, height uint16 row offsets, then the rows. Row r
// starts 2 x offset[r] bytes after the offset table; a row is runs of {uint16 skip, uint16 count, count
// pixels}, each starting skip pixels after the previous run's end; a run with count 0 ends the row.
struct StaticArtImage
{
    uint16_t width = 0;
    uint16_t height = 0;
    // The record from its width word on, as 16-bit words (width, height, offsets, rows).
    std::span<const uint16_t> words;

    // Word index of row r's first run.
    [[nodiscard]] size_t RowStart(int row) const { return 2u + height + words[2u + row]; }
};
[[nodiscard]] std::optional<StaticArtImage> ReadStaticArt(std::span<const uint8_t> record);
// The same test without the log line, for a check that counts the bad records of a whole file.
[[nodiscard]] bool IsReadableStaticArt(std::span<const uint8_t> record);

// Gump art: height 32-bit row offsets (in 4-byte units from the record's start), each row 32-bit runs of
// colour (low 16 bits) and length (high 16 bits) covering the width. Width and height come from the index
// entry's extra value (width << 16 | height). Rows are expanded into a row of kGumpRowPixels pixels, so a
// wider image is refused.
inline constexpr int kGumpRowPixels = 1024;
struct GumpArtImage
{
    uint16_t width = 0;
    uint16_t height = 0;
    std::span<const uint8_t> record;

    [[nodiscard]] uint32_t RowOffsetBytes(int row) const;
    [[nodiscard]] uint32_t RunAt(uint32_t byteOffset) const;
};
[[nodiscard]] std::optional<GumpArtImage> ReadGumpArt(std::span<const uint8_t> record, uint32_t extra);
[[nodiscard]] bool IsReadableGumpArt(std::span<const uint8_t> record, uint32_t extra);
// Expands one row into out (at least the image width), ORing orBits into every non-zero colour.
void ExpandGumpArtRow(const GumpArtImage& image, int row, std::span<uint16_t> out, uint16_t orBits = 0);

// Animation frames: runs of a 32-bit header (bits 0-11 count, 12-21 row and 22-31 column, both signed 10-bit
// and relative to the anchor) followed by count palette indices, row by row from the top; 0x7FFF7FFF ends the
// list.
inline constexpr uint32_t kFrameRunsEnd = 0x7FFF7FFF;
struct FrameRun
{
    int32_t row = 0;
    int32_t column = 0;
    int32_t count = 0;
    const uint8_t* indices = nullptr;
};
struct AnimationFrameRuns
{
    // From the first run header up to (not including) the end marker.
    std::span<const uint8_t> data;
};
// With refusal given, a refused record is not logged: the reason is stored there instead.
[[nodiscard]] std::optional<AnimationFrameRuns> ReadAnimationFrameRuns(std::span<const uint8_t> data,
                                                                       const char** refusal = nullptr);
// Walks validated runs: call with position 0, then the returned position, until it returns false.
[[nodiscard]] inline bool NextFrameRun(const AnimationFrameRuns& runs, size_t& position, FrameRun& run);

// A frame from an animation group record: 256 palette colours, a frame count, one int32 offset per frame
// counted from byte 512 (0 = no frame), and at 512 + offset the header int16 centre x, centre y, width,
// height followed by the runs.
struct AnimationFrameImage
{
    std::array<uint16_t, 256> palette{};
    uint32_t frameCount = 0;
    int32_t centreX = 0;
    int32_t centreY = 0;
    int32_t width = 0;
    int32_t height = 0;
    AnimationFrameRuns runs;
};
[[nodiscard]] std::optional<AnimationFrameImage> ReadAnimationFrame(std::span<const uint8_t> groupRecord,
                                                                    uint32_t frameNumber,
                                                                    const char** refusal = nullptr);

// Little-endian reads from bytes the caller has bounded.
[[nodiscard]] inline uint16_t ReadLe16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
[[nodiscard]] inline uint32_t ReadLe32(const uint8_t* p)
{
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Inline: the body drivers take one run per call.
inline bool NextFrameRun(const AnimationFrameRuns& runs, size_t& position, FrameRun& run)
{
    if (position + 4 > runs.data.size())
        return false;
    const uint8_t* const at = runs.data.data() + position;
    const uint32_t header = ReadLe32(at);
    // Row and column are signed 10-bit numbers.
    const auto signExtend10 = [](uint32_t v)
    { return static_cast<int32_t>(v & 0x3FF) - ((v & 0x200) ? 0x400 : 0); };
    run.count = static_cast<int32_t>(header & 0xFFF);
    run.row = signExtend10(header >> 12);
    run.column = signExtend10(header >> 22);
    position += 4;
    if (position + size_t(run.count) > runs.data.size())
        return false;
    run.indices = at + 4;
    position += size_t(run.count);
    return true;
}
