// Arbitrary bytes as a land, static, gump-art and animation record: each reader refuses what it cannot
// read, and what it accepts is drawn into a target of exactly the image's size (clipped and unclipped,
// mirrored, turned), read pixel by pixel and hit-tested, none of which may touch a byte outside.

#include "render/AnimationDrawing.h"
#include "render/ArtDrawing.h"
#include "render/DrawTarget.h"
#include "render/GumpArtDrawing.h"
#include "render/ImageFormats.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace
{

volatile uint32_t g_sink = 0;

// Pixels of exactly width x height (at least one), so a write past the image is a heap overflow. A larger
// image (sizes come from the record) is drawn into a part of that width and as many rows as fit a
// megapixel: the drivers hold every run to the target's memory, so that is exact too.
std::vector<uint16_t> Target(int32_t& width, int32_t& height)
{
    width = std::max(width, 1);
    height = std::max(height, 1);
    height = static_cast<int32_t>(std::min<int64_t>(height, std::max<int64_t>(1, (1 << 20) / width)));
    return std::vector<uint16_t>(size_t(width) * size_t(height), 0);
}

void Land(std::span<const uint8_t> record)
{
    const std::optional<LandArtImage> land = ReadLandArt(record);
    if (!land)
        return;
    int32_t width = kLandSize;
    int32_t height = kLandSize;
    std::vector<uint16_t> pixels = Target(width, height);
    SetDrawTarget(pixels.data(), width, height);
    DrawLandArtClipped(CopyRow, &*land, {0, 0, kLandSize, kLandSize}, 0, 0);
    DrawLandArtClipped(CopyRowTransparent, &*land, {5, 7, 30, 30}, -3, 2);
}

void Static(std::span<const uint8_t> record, uint8_t angle)
{
    const std::optional<StaticArtImage> art = ReadStaticArt(record);
    if (IsReadableStaticArt(record) != art.has_value())
        __builtin_trap();
    if (!art)
        return;
    int32_t width = art->width;
    int32_t height = art->height;
    std::vector<uint16_t> pixels = Target(width, height);
    SetDrawTarget(pixels.data(), width, height);
    // Clipped to the target, so that the turned forms visit only its pixels.
    const Rectangle target{0, 0, width, height};
    DrawArt(CopyRow, &*art, 0, 0);
    DrawArtClipped(CopyRowTransparent, &*art, target, 0, 0);
    DrawArtClipped(CopyRow, &*art, {1, 1, width - 1, height - 1}, -2, 3);
    DrawArtRotated(&*art, target, 0, 0, angle);
    DrawArtRotatedInRect(&*art, RotateRectBounds(angle, {0, 0, art->width, art->height}), 0, 0, angle,
                         target);
    uint32_t sum = 0;
    for (int32_t row = -1; row <= art->height; row += std::max(1, art->height / 7))
        for (int32_t column = -1; column <= art->width; column += std::max(1, art->width / 7))
            sum += GetArtPixel(&*art, column, row);
    g_sink = g_sink + sum;
}

void Gump(std::span<const uint8_t> record, uint32_t extra, uint8_t rotation)
{
    const std::optional<GumpArtImage> gump = ReadGumpArt(record, extra);
    if (IsReadableGumpArt(record, extra) != gump.has_value())
        __builtin_trap();
    if (!gump)
        return;
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(&*gump, width, height);
    int32_t pitch = width;
    int32_t rows = height;
    std::vector<uint16_t> pixels = Target(pitch, rows);
    DrawGumpArt(CopyRow, &*gump, 0, 0, pixels.data(), pitch, rows);
    DrawGumpArtClipped(CopyRowTransparent, &*gump, {0, 0, width, height}, -1, -1, pixels.data(), pitch, rows);
    // A quarter turn needs a square target holding both sides.
    int32_t side = std::max(pitch, rows);
    int32_t sideRows = side;
    std::vector<uint16_t> square = Target(side, sideRows);
    DrawGumpArtRotated(CopyRow, &*gump, {0, 0, side, side}, 0, 0, square.data(), side, sideRows,
                       rotation % 4);
    std::vector<uint16_t> row(size_t(std::max(width, 1)), 0);
    for (int32_t r = 0; r < height; r += std::max(1, height / 5))
        ExpandGumpArtRow(*gump, r, row);
    g_sink = g_sink + GetGumpArtPixel(&*gump, width / 2, height / 2) + GetGumpArtPixel(&*gump, width, height);
}

void Frames(std::span<const uint8_t> record, uint32_t frameNumber, bool mirrored)
{
    const std::optional<AnimationFrameImage> frame = ReadAnimationFrame(record, frameNumber);
    if (frame)
    {
        // The anchor where the frame's own box starts at the target's corner.
        int32_t width = frame->width;
        int32_t height = frame->height;
        std::vector<uint16_t> pixels = Target(width, height);
        SetDrawTarget(pixels.data(), width, height);
        const Rectangle clip{0, 0, width, height};
        DrawAnimationFrame(mirrored, 0, frame->centreX, frame->centreY + frame->height, clip, frame->palette,
                           frame->runs);
        DrawAnimationFrame(!mirrored, kFrameModeDarken, 0, 0, clip, frame->palette, frame->runs);
        DrawAnimationFrameShadow(mirrored, frame->centreX, frame->centreY, clip, frame->runs);
        g_sink = g_sink + HitTestAnimationFrame(width / 2, height / 2, mirrored, 0, 0, frame->runs);
    }
    // The runs alone, as a frame after its header.
    if (const std::optional<AnimationFrameRuns> runs = ReadAnimationFrameRuns(record))
    {
        size_t position = 0;
        FrameRun run;
        uint32_t count = 0;
        while (NextFrameRun(*runs, position, run))
            count += static_cast<uint32_t>(run.count);
        g_sink = g_sink + count;
        std::vector<uint16_t> pixels(64 * 64, 0);
        SetDrawTarget(pixels.data(), 64, 64);
        const std::array<uint16_t, 256> palette{};
        DrawAnimationFrame(mirrored, 0, 32, 32, {0, 0, 64, 64}, palette, *runs);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const std::size_t size)
{
    if (size < 6)
        return 0;
    // The first bytes: the gump's size (extra, as an index entry gives it), a frame number, the angle.
    const uint32_t extra = uint32_t{data[0] & 0x3Fu} << 16 | (data[1] & 0x3Fu);
    const uint32_t frameNumber = data[2] % 8;
    const uint8_t angle = data[3];
    const bool mirrored = (data[4] & 1) != 0;
    const uint8_t rotation = data[5];
    const std::span<const uint8_t> record(data + 6, size - 6);
    Land(record);
    Static(record, angle);
    Gump(record, extra, rotation);
    Frames(record, frameNumber, mirrored);
    return 0;
}
