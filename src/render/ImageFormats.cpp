/*
 * Turns raw art records into images that are views of the same bytes, after testing the sizes,
 * offsets and run lengths that drawing will follow. Each reader goes through its record in storage
 * order and stops at the first thing that does not fit, so a caller gets a fully walked image or
 * nothing. Land and static pixels are viewed as 16-bit words in place, while gump and animation
 * data is put together byte by byte. The record must outlive the image made from it. Expanding a
 * gump row does no tests of its own and relies on the gump reader's.
 */
#include "render/ImageFormats.h"

#include "core/Log.h"
#include "render/DecodedFrameCache.h"

#include <bit>
#include <cstdio>
#include <cstring>

static_assert(std::endian::native == std::endian::little,
              "art pixels are read in place as little-endian words");

namespace
{

void LogRefused(const char* kind, const char* why, size_t length)
{
    LogError("render: %s record of %zu bytes refused: %s", kind, length, why);
}

void Refuse(bool report, const char* kind, const char* why, size_t length)
{
    if (report)
        LogRefused(kind, why, length);
}

// A uint16_t may not be read through an odd address, so the readers that use AsWords test this
// first.
bool IsWordAligned(const uint8_t* p)
{
    return reinterpret_cast<uintptr_t>(p) % alignof(uint16_t) == 0;
}

// The size is rounded down to whole words: 2025 bytes give 1012 words and the last byte is left
// out.
std::span<const uint16_t> AsWords(std::span<const uint8_t> bytes)
{
    return {reinterpret_cast<const uint16_t*>(bytes.data()), bytes.size() / 2};
}

} // namespace

std::optional<LandArtImage> ReadLandArt(std::span<const uint8_t> record)
{
    if (record.empty())
        return std::nullopt;
    // 1012 pixels take 2024 bytes. A longer record is accepted and what follows the diamond is
    // ignored.
    if (record.size() < size_t{kLandPixelCount} * 2)
    {
        LogRefused("land art", "shorter than the 1012-pixel diamond", record.size());
        return std::nullopt;
    }
    if (!IsWordAligned(record.data()))
    {
        LogRefused("land art", "pixels not on a 16-bit boundary", record.size());
        return std::nullopt;
    }
    return LandArtImage{std::span<const uint16_t, kLandPixelCount>(AsWords(record).first<kLandPixelCount>())};
}

namespace
{

std::optional<StaticArtImage> CheckStaticArt(std::span<const uint8_t> record, bool report)
{
    if (record.empty())
        return std::nullopt;
    if (record.size() < 8)
    {
        Refuse(report, "static art", "no room for the header", record.size());
        return std::nullopt;
    }
    if (!IsWordAligned(record.data()))
    {
        Refuse(report, "static art", "pixels not on a 16-bit boundary", record.size());
        return std::nullopt;
    }
    StaticArtImage image;
    // Stepping over 4 bytes keeps the 16-bit alignment tested above, and the 8-byte minimum
    // guarantees that the width and height words exist.
    image.words = AsWords(record.subspan(4));
    image.width = image.words[0];
    image.height = image.words[1];
    const size_t size = image.words.size();
    // With height 10 the offset table is words 2 to 11 and the rows start at word 12. Once this is
    // known to fit, the loop can read words[2 + row] without another test.
    const size_t rowsBase = 2u + size_t{image.height};
    if (rowsBase > size)
    {
        Refuse(report, "static art", "row offset table past the end", record.size());
        return std::nullopt;
    }
    for (int row = 0; row < image.height; ++row)
    {
        size_t position = rowsBase + image.words[2u + row];
        uint32_t column = 0;
        for (;;)
        {
            // Every turn moves on by at least two words, so a row without an ending run meets this
            // test instead of looping for ever. It also catches a row offset that points past the
            // data.
            if (position + 2 > size)
            {
                Refuse(report, "static art", "row runs past the end", record.size());
                return std::nullopt;
            }
            const uint32_t skip = image.words[position];
            const uint32_t count = image.words[position + 1];
            position += 2;
            // The ending run's skip is not added, so its value does not matter.
            if (count == 0)
                break;
            column += skip;
            // The skip counts towards the width too: with width 44, column 40, skip 2 and count 3
            // the run would end at 45 and is refused. Column never exceeds the width here, so
            // these 32-bit sums cannot wrap.
            if (column + count > image.width)
            {
                Refuse(report, "static art", "run wider than the image", record.size());
                return std::nullopt;
            }
            if (position + count > size)
            {
                Refuse(report, "static art", "run pixels past the end", record.size());
                return std::nullopt;
            }
            position += count;
            column += count;
        }
    }
    return image;
}

} // namespace

std::optional<StaticArtImage> ReadStaticArt(std::span<const uint8_t> record)
{
    return CheckStaticArt(record, true);
}

bool IsReadableStaticArt(std::span<const uint8_t> record)
{
    return CheckStaticArt(record, false).has_value();
}

// The product is 32 bits wide. CheckGumpArt works out the same offset in 64 bits and refuses a row
// that starts past the record, so for a checked image under 4 GiB with a width above 0 nothing is
// cut off.
uint32_t GumpArtImage::RowOffsetBytes(int row) const
{
    return ReadLe32(record.data() + size_t(row) * 4) * 4u;
}

uint32_t GumpArtImage::RunAt(uint32_t byteOffset) const
{
    return ReadLe32(record.data() + byteOffset);
}

namespace
{

std::optional<GumpArtImage> CheckGumpArt(std::span<const uint8_t> record, uint32_t extra, bool report)
{
    if (record.empty())
        return std::nullopt;
    GumpArtImage image;
    // An extra of 0x00C80064 gives width 200 and height 100.
    image.width = static_cast<uint16_t>(extra >> 16);
    image.height = static_cast<uint16_t>(extra & 0xFFFF);
    image.record = record;
    if (image.width > kGumpRowPixels)
    {
        Refuse(report, "gump art", "wider than the 1024-pixel row", record.size());
        return std::nullopt;
    }
    if (size_t{image.height} * 4 > record.size())
    {
        Refuse(report, "gump art", "row offset table past the end", record.size());
        return std::nullopt;
    }
    for (int row = 0; row < image.height; ++row)
    {
        const uint64_t rowOffset = uint64_t{ReadLe32(record.data() + size_t(row) * 4)} * 4u;
        uint64_t position = rowOffset;
        uint32_t covered = 0;
        // The last run may reach beyond the width; ExpandGumpArtRow cuts it there. A run of length
        // 0 covers nothing but still moves the position, so the record's end stops the loop. An
        // image of width 0 has no run read at all.
        while (covered < image.width)
        {
            if (position + 4 > record.size())
            {
                Refuse(report, "gump art", "row runs past the end", record.size());
                return std::nullopt;
            }
            covered += image.RunAt(static_cast<uint32_t>(position)) >> 16;
            position += 4;
        }
    }
    return image;
}

} // namespace

std::optional<GumpArtImage> ReadGumpArt(std::span<const uint8_t> record, uint32_t extra)
{
    return CheckGumpArt(record, extra, true);
}

bool IsReadableGumpArt(std::span<const uint8_t> record, uint32_t extra)
{
    return CheckGumpArt(record, extra, false).has_value();
}

void ExpandGumpArtRow(const GumpArtImage& image, int row, std::span<uint16_t> out, uint16_t orBits)
{
    const size_t width = std::min<size_t>(image.width, out.size());
    uint32_t position = image.RowOffsetBytes(row);
    size_t column = 0;
    while (column < width)
    {
        const uint32_t run = image.RunAt(position);
        position += 4;
        uint16_t colour = static_cast<uint16_t>(run & 0xFFFF);
        // 0 stays 0 whatever orBits holds, so callers can still tell it from a colour.
        if (colour != 0)
            colour = static_cast<uint16_t>(colour | orBits);
        const size_t end = std::min<size_t>(column + (run >> 16), width);
        for (; column < end; ++column)
            out[column] = colour;
    }
}

std::optional<AnimationFrameRuns> ReadAnimationFrameRuns(std::span<const uint8_t> data, const char** refusal)
{
    const auto refuse = [&](const char* why)
    {
        if (refusal != nullptr)
            *refusal = why;
        else
            LogRefused("animation frame", why, data.size());
        return std::nullopt;
    };
    // A frame drawn before is checked by comparing its bytes with the drawn copy, not by walking it.
    if (const auto checked = FindCheckedFrameRuns(data))
        return checked;
    size_t position = 0;
    for (;;)
    {
        if (position + 4 > data.size())
            return refuse("runs without an end marker");
        const uint32_t header = ReadLe32(data.data() + position);
        // The marker has to be recognised before the count is taken: its low 12 bits are 0xFFF and
        // would pass for a run of 4095 pixels.
        if (header == kFrameRunsEnd)
            return AnimationFrameRuns{data.first(position)};
        position += 4;
        // One byte per pixel follows, so a count of 5 moves the position by 4 + 5 = 9. Row and
        // column are not tested here.
        const size_t count = header & 0xFFF;
        if (position + count > data.size())
            return refuse("run past the end");
        position += count;
    }
}

std::optional<AnimationFrameImage> ReadAnimationFrame(std::span<const uint8_t> groupRecord,
                                                      uint32_t frameNumber, const char** refusal)
{
    const auto refuse = [&](const char* why)
    {
        if (refusal != nullptr)
            *refusal = why;
        else
            LogRefused("animation group", why, groupRecord.size());
        return std::nullopt;
    };
    if (groupRecord.empty())
        return std::nullopt;
    constexpr size_t kOffsets = 516;
    if (groupRecord.size() < kOffsets)
        return refuse("shorter than its palette and frame count");
    AnimationFrameImage frame;
    // The palette is copied, which needs no alignment; the runs below remain a view into the
    // record.
    std::memcpy(frame.palette.data(), groupRecord.data(), sizeof frame.palette);
    frame.frameCount = ReadLe32(groupRecord.data() + 512) & 0xFFFF;
    // A frame number past the count is treated like offset 0 below: there is no such frame, so
    // nothing is logged and refusal is left as it was.
    if (frameNumber >= frame.frameCount)
        return std::nullopt;
    // Frame 3 has its offset at byte 516 + 12 = 528. The 64-bit sum keeps a huge frame number or
    // offset from wrapping back into the record.
    const uint64_t offsetAt = kOffsets + uint64_t{frameNumber} * 4;
    if (offsetAt + 4 > groupRecord.size())
        return refuse("frame offset table past the end");
    const uint32_t offset = ReadLe32(groupRecord.data() + offsetAt);
    if (offset == 0)
        return std::nullopt;
    const uint64_t headerAt = 512 + uint64_t{offset};
    if (headerAt + 8 > groupRecord.size())
        return refuse("frame header past the end");
    const uint8_t* header = groupRecord.data() + headerAt;
    frame.centreX = static_cast<int16_t>(ReadLe16(header));
    frame.centreY = static_cast<int16_t>(ReadLe16(header + 2));
    frame.width = static_cast<int16_t>(ReadLe16(header + 4));
    frame.height = static_cast<int16_t>(ReadLe16(header + 6));
    const auto runs = ReadAnimationFrameRuns(groupRecord.subspan(static_cast<size_t>(headerAt + 8)), refusal);
    if (!runs)
        return std::nullopt;
    frame.runs = *runs;
    return frame;
}
