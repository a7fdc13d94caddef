/*
 * Looks up gump art by number, decodes it on first use and draws it row by row into the screen's
 * memory or into a gump's picture. The size, pixel and draw calls get their image from
 * GetGumpArtImage, which fills one shared cache and remembers failures too. Both draw calls narrow
 * the clip to their destination and hand DrawArtRows a small function that finds the memory for a
 * row. Pointers to cached images hold until ClearGumpArtCache.
 */
#include "gump/GumpArt.h"

#include "core/Log.h"
#include "gump/GumpNeeds.h"
#include "gump/PixelBlock.h"
#include "render/DrawTarget.h"
#include "render/PixelFormat.h"

#include <array>
#include <unordered_map>

namespace
{

// A decoded image, or none for a number that has no usable record.
std::unordered_map<int32_t, std::optional<GumpArtImage>> g_gumpArtCache;

template <typename RowTarget>
void DrawArtRows(SpanRoutine span, const GumpArtImage& image, const Rectangle& clip, int32_t x, int32_t y,
                 RowTarget rowTarget)
{
    // Columns and rows are counted inside the image: with clip.left 10 and x 4, drawing starts at
    // image column 6; a clip that begins left of the art gives 0.
    const int32_t from = std::max(clip.left - x, 0);
    const int32_t to = std::min<int32_t>(clip.right - x, image.width);
    const int32_t firstRow = std::max(clip.top - y, 0);
    const int32_t endRow = std::min<int32_t>(clip.bottom - y, image.height);
    if (from >= to || span == nullptr)
        return;
    const bool convert565 = IsUse565();
    std::array<uint16_t, kGumpRowPixels> row{};
    for (int32_t r = firstRow; r < endRow; ++r)
    {
        int32_t count = to - from;
        int32_t skip = 0;
        // The target may move the start by skip pixels and shorten count; null means that nothing
        // of this row is to be written.
        uint16_t* out = rowTarget(x + from, y + r, count, skip);
        if (out == nullptr)
            continue;
        ExpandGumpArtRow(image, r, row);
        const uint16_t* source = row.data() + from + skip;
        span(out, source, count);
        // Only pixels with a nonzero source are converted: a span that skips pixel 0 leaves the
        // target's old pixel there, and converting that again would change its colour.
        if (convert565)
            for (int32_t i = 0; i < count; ++i)
                if (source[i] != 0)
                    out[i] = Convert555To565(out[i]);
    }
}

} // namespace

const GumpArtImage* GetGumpArtImage(int32_t artId)
{
    if (artId < 0)
        return nullptr;
    auto found = g_gumpArtCache.find(artId);
    if (found == g_gumpArtCache.end())
    {
        std::optional<GumpArtImage> image;
        if (const std::optional<GumpArtRecord> record = FetchGumpArtRecord(static_cast<uint32_t>(artId)))
            image = ReadGumpArt(record->bytes, record->extra);
        if (!image)
            LogError("gump art %d does not exist; drawn as nothing", artId);
        // A failed decode is stored as an empty entry, so the lookup and the log line are not
        // repeated at each draw.
        found = g_gumpArtCache.emplace(artId, image).first;
    }
    return found->second ? &*found->second : nullptr;
}

void GetGumpArtSize(int32_t artId, int32_t& width, int32_t& height)
{
    const GumpArtImage* image = GetGumpArtImage(artId);
    width = image != nullptr ? image->width : 0;
    height = image != nullptr ? image->height : 0;
}

int32_t GumpArtWidth(int32_t artId)
{
    const GumpArtImage* image = GetGumpArtImage(artId);
    return image != nullptr ? image->width : 0;
}

int32_t GumpArtHeight(int32_t artId)
{
    const GumpArtImage* image = GetGumpArtImage(artId);
    return image != nullptr ? image->height : 0;
}

uint16_t GetGumpArtPixel(int32_t artId, int32_t x, int32_t y)
{
    const GumpArtImage* image = GetGumpArtImage(artId);
    if (image == nullptr || x < 0 || y < 0 || x >= image->width || y >= image->height)
        return 0;
    // A row is expanded whole, so reading one pixel costs as much as reading the full row.
    std::array<uint16_t, kGumpRowPixels> row{};
    ExpandGumpArtRow(*image, y, row);
    return row[static_cast<size_t>(x)];
}

void ClearGumpArtCache()
{
    g_gumpArtCache.clear();
}

void DrawGumpArtToTarget(SpanRoutine span, int32_t artId, const Rectangle& clip, int32_t x, int32_t y,
                         const CDrawTarget& target)
{
    const GumpArtImage* image = GetGumpArtImage(artId);
    if (image == nullptr || !target.IsValid())
        return;
    DrawArtRows(span, *image, IntersectRect(clip, target.Bounds()), x, y,
                [&](int32_t px, int32_t py, int32_t& count, int32_t& skip)
                { return target.Run(px, py, count, skip); });
}

void DrawGumpArtToBlock(SpanRoutine span, int32_t artId, const Rectangle& clip, int32_t x, int32_t y,
                        PixelBlock& block)
{
    const GumpArtImage* image = GetGumpArtImage(artId);
    if (image == nullptr || block.pixels.empty())
        return;
    const Rectangle area = IntersectRect(clip, {0, 0, block.width, block.height});
    DrawArtRows(span, *image, area, x, y,
                [&](int32_t px, int32_t py, int32_t&, int32_t& skip) -> uint16_t*
                {
                    skip = 0;
                    return block.Row(py) + px;
                });
}
