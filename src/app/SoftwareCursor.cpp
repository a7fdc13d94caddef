/*
 * Decodes the cursor art into pixel buffers and draws the chosen image over each present.
 * LoadCursorImages fills g_images and installs DrawCursorOverPresent as the back buffer's top
 * overlay. PollMouse then compares the wanted cursor with g_shown, stores the new one there and
 * presents the area both cover, and the overlay draws whatever g_shown holds. MouseTimerProc only
 * stores pointer positions between passes. Nothing is polled or drawn until cursor polling is on,
 * nor once g_quitting is set.
 */
#include "app/SoftwareCursor.h"

#include "app/CursorState.h"
#include "app/Startup.h"
#include "core/BusyLock.h"
#include "core/ClientConfig.h"
#include "core/Log.h"
#include "data/ArtLoader.h"
#include "data/Hues.h"
#include "gump/GumpDrawing.h"
#include "platform/Backend.h"
#include "render/BackBuffer.h"
#include "render/ImageFormats.h"
#include "render/SpanRoutines.h"
#include "world/Facets.h"
#include "world/Mobile.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <vector>

namespace
{

constexpr uint16_t kHotSpotMarker = 0x03E0; // pure green in 555
constexpr int32_t kFacetHueIndex = 50;
constexpr int32_t kWarImageCount = 23;

struct CursorImageBuffers
{
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint16_t> normal;
    std::vector<uint16_t> facet;
};

std::array<CursorImageBuffers, kCursorImageCount> g_images;
bool g_facetBuffersMade = false;
// Doubles as the sign that LoadCursorImages has run; HasCursorImages relies on it.
bool g_overlayInstalled = false;
// The timer's re-entry flag.
std::atomic<bool> g_inTimer{false};

// What the screen shows: the cursor's top-left corner and art (-1: none). Other presents draw the cursor at
// this place, so a partial present never leaves a second cursor behind.
struct ShownCursor
{
    int32_t x = 0;
    int32_t y = 0;
    int32_t art = -1;
    bool facet = false;
};
ShownCursor g_shown;

CursorImageBuffers* ImageOf(int32_t artId)
{
    // Ids outside the cursor range, such as the -1 of a cursor not yet shown, give null, so
    // callers must test the result.
    const int32_t index = artId - kFirstCursorArt;
    return index >= 0 && index < kCursorImageCount ? &g_images[index] : nullptr;
}

std::optional<StaticArtImage> FetchCursorArt(int32_t artId)
{
    // Cursor art ids carry an offset of 0x4000 that the static art loader does not expect: id
    // 0x4005 asks for entry 5. A missing or empty record gives nullopt, which callers treat as a
    // missing image.
    const RecordHolder* const holder = GetArtLoader().GetStaticArtEntry(artId - 0x4000);
    if (holder == nullptr || holder->data == nullptr || holder->length <= 0)
        return std::nullopt;
    return ReadStaticArt({holder->data, static_cast<size_t>(holder->length)});
}

} // namespace

void FindCursorHotSpot(const StaticArtImage& image, CursorRecord& record)
{
    if (image.height == 0)
        return;
    {
        const size_t start = image.RowStart(0);
        const uint32_t count = image.words[start + 1];
        // The scan stays within both the run and the image width, and i counts from the start of
        // the run. A marker at the fifth pixel gives hotX 4; positions above 255 are capped to fit
        // the byte.
        const uint32_t limit = std::min<uint32_t>(count, image.width);
        for (uint32_t i = 0; i < limit; ++i)
            if (image.words[start + 2 + i] == kHotSpotMarker)
            {
                record.hotX = static_cast<uint8_t>(std::min<uint32_t>(i, 255));
                break;
            }
    }
    for (int32_t row = 0; row < image.height; ++row)
    {
        const size_t start = image.RowStart(row);
        // The count is tested first because a row without pixels has no word at start + 2 that
        // belongs to it.
        if (image.words[start + 1] != 0 && image.words[start + 2] == kHotSpotMarker)
        {
            record.hotY = static_cast<uint8_t>(std::min(row, 255));
            break;
        }
    }
}

namespace
{

void DecodeInto(const StaticArtImage& image, CursorImageBuffers& buffers)
{
    // The width is rounded down to even, so an image 45 wide is stored 44 wide and the column test
    // below drops its last column.
    buffers.width = image.width & ~1;
    buffers.height = image.height;
    const size_t size = static_cast<size_t>(buffers.width) * buffers.height;
    buffers.normal.assign(size, 0);
    for (int32_t row = 0; row < image.height; ++row)
    {
        size_t position = image.RowStart(row);
        uint32_t column = 0;
        // Each row is a chain of runs: a skip, a count, then that many pixels. A count of 0 ends
        // the row. Skipped columns keep the 0 from assign, which means transparent. With a width
        // of 44, column 3 of row 2 lands at index 2 * 44 + 3 = 91.
        for (;;)
        {
            const uint32_t skip = image.words[position];
            const uint32_t count = image.words[position + 1];
            position += 2;
            if (count == 0)
                break;
            column += skip;
            for (uint32_t i = 0; i < count; ++i)
                if (column + i < static_cast<uint32_t>(buffers.width))
                    buffers.normal[static_cast<size_t>(row) * buffers.width + column + i] =
                        image.words[position + i];
            position += count;
            column += count;
        }
    }
    // The facet copy starts untinted; MakeFacetBuffers recolours it later, in place.
    buffers.facet = buffers.normal;
}

// Scales the colour by the pixel's red channel alone, with both values in 555. A red of 16 under
// colour 0x7C00 gives 31 * 16 / 32 = 15, thus 0x3C00. Dividing by 32 leaves even full red slightly
// darker: 31 * 31 / 32 = 30.
uint16_t Tint(uint16_t pixel, uint16_t colour)
{
    const uint32_t red = (pixel >> 10) & 31;
    const uint32_t r = (((colour >> 10) & 31) * red) / 32;
    const uint32_t g = (((colour >> 5) & 31) * red) / 32;
    const uint32_t b = ((colour & 31) * red) / 32;
    return static_cast<uint16_t>((r << 10) | (g << 5) | b);
}

uint16_t To565(uint16_t pixel)
{
    // Red and green move up one bit and blue stays, so the new lowest green bit is 0: 0x03E0
    // becomes 0x07C0.
    return static_cast<uint16_t>(((pixel & 0xFFE0) << 1) | (pixel & 0x1F));
}

// The facet colouring, made the first time it is drawn: the hue's colour numbered by the red channel.
void MakeFacetBuffers()
{
    if (g_facetBuffersMade)
        return;
    // The recolouring overwrites its own input, so it may run only once per load; a second pass
    // would take the red channel of pixels already coloured.
    g_facetBuffersMade = true;
    const HueEntry& hue = g_hues[kFacetHueIndex];
    const bool use565 = IsUse565();
    for (CursorImageBuffers& image : g_images)
        for (uint16_t& pixel : image.facet)
        {
            if (pixel == 0)
                continue;
            // Red sits one bit higher in 565. A pixel without red takes colour 1 instead of 0:
            // 0x8000 in 565 has red 16 and takes colours[16], while 0x001F has red 0 and takes
            // colours[1].
            const uint32_t red = std::max<uint32_t>(pixel >> (use565 ? 11 : 10) & 31, 1);
            const uint16_t colour = hue.colours[red];
            pixel = use565 ? To565(colour) : colour;
        }
}

// The frame that presents show: the client area within the back buffer.
Rectangle ClientClip()
{
    const platform::CFrame& frame = platform::Backend().Frame();
    return {0, 0, std::min(g_backBuffer.Pitch(), frame.Width()),
            std::min(g_backBuffer.Rows(), frame.Height())};
}

Rectangle ShownRect()
{
    const CursorImageBuffers* const image = ImageOf(g_shown.art);
    if (image == nullptr || image->width == 0)
        return {};
    return {g_shown.x, g_shown.y, g_shown.x + image->width, g_shown.y + image->height};
}

Rectangle Union(const Rectangle& a, const Rectangle& b)
{
    // An empty rectangle must not take part, or its zero corner would stretch the result to the
    // top left of the screen.
    if (a.IsEmpty())
        return b;
    if (b.IsEmpty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

} // namespace

void LoadCursorImages()
{
    for (int32_t index = 0; index < kCursorRecordCount; ++index)
    {
        CursorRecord& record = CursorRecordAt(index);
        // A negative firstArt marks a record without art and skips the loop. A record that spans
        // several images ends up with the largest width and height among them.
        for (int32_t art = record.firstArt; art >= 0 && art <= record.lastArt; ++art)
        {
            const std::optional<StaticArtImage> image = FetchCursorArt(art);
            if (!image)
                continue;
            FindCursorHotSpot(*image, record);
            record.loaded = true;
            record.width = std::max<int32_t>(record.width, image->width & ~1);
            record.height = std::max<int32_t>(record.height, image->height);
        }
    }
    int32_t missing = 0;
    for (int32_t index = 0; index < kCursorImageCount; ++index)
    {
        g_images[index] = {};
        const std::optional<StaticArtImage> image = FetchCursorArt(kFirstCursorArt + index);
        if (image)
            DecodeInto(*image, g_images[index]);
        else
            ++missing;
    }
    if (missing > 0)
        LogError("%d of the %d cursor images are missing from the art; those cursors are not drawn", missing,
                 kCursorImageCount);
    // Tinting comes before the 565 conversion because Tint reads 555 channels. Only the first 23
    // images change, and only their normal pixels; the facet pixels are used in peace mode alone.
    // A colour of 0 leaves the art as it is.
    if (const int32_t colour = g_clientConfig.combatHueColor; colour != 0)
        for (int32_t index = 0; index < kWarImageCount; ++index)
            for (uint16_t& pixel : g_images[index].normal)
                if (pixel != 0)
                    pixel = Tint(pixel, static_cast<uint16_t>(colour));
    if (IsUse565())
        for (CursorImageBuffers& image : g_images)
        {
            for (uint16_t& pixel : image.normal)
                pixel = pixel != 0 ? To565(pixel) : 0;
            for (uint16_t& pixel : image.facet)
                pixel = pixel != 0 ? To565(pixel) : 0;
        }
    // The buffers are fresh, so the facet colouring has to be made again, and clearing g_shown
    // makes the next PollMouse treat the cursor as new.
    g_facetBuffersMade = false;
    g_shown = {};
    g_backBuffer.SetTopOverlay(DrawCursorOverPresent);
    g_overlayInstalled = true;
}

void FreeCursorImages()
{
    // The overlay goes before the images, so no present calls into buffers being freed.
    if (g_overlayInstalled)
        g_backBuffer.SetTopOverlay(nullptr);
    g_overlayInstalled = false;
    for (CursorImageBuffers& image : g_images)
        image = {};
    g_shown = {};
}

bool HasCursorImages()
{
    // Both stances need their pointer image. One alone is not enough, because the system cursor
    // would be hidden in the other stance too.
    const CursorImageBuffers* const pointer = ImageOf(CursorRecordAt(kCursorTypeNormal).firstArt);
    const CursorImageBuffers* const peacePointer =
        ImageOf(CursorRecordAt(kCursorTypeNormal + kCursorTypesPerStance).firstArt);
    return g_overlayInstalled && pointer != nullptr && pointer->width > 0 && peacePointer != nullptr &&
           peacePointer->width > 0;
}

bool UsesFacetCursor()
{
    const CPlayerMobile* const player = g_playerMobile;
    // Without a player object the stance counts as peace.
    const bool peace = player == nullptr || !player->IsWarMode();
    return peace && g_currentFacet != 0;
}

CursorPixels GetCursorPixels(int32_t artId, bool facet)
{
    const CursorImageBuffers* const image = ImageOf(artId);
    if (image == nullptr || image->width == 0)
        return {};
    // The returned span points into g_images, so it holds only until the images are loaded again
    // or freed.
    if (facet)
        MakeFacetBuffers();
    return {image->width, image->height, facet ? image->facet : image->normal};
}

void PollMouse()
{
    if (!IsCursorPolling() || g_quitting)
        return;
    const platform::Point point = platform::Backend().Input().MousePosition();
    int32_t x = 0;
    int32_t y = 0;
    GetMousePos(x, y);
    if (point.x != x || point.y != y)
        StoreMousePos(point.x, point.y);
    ChooseCursor();
    const bool changed = TakeCursorChanged();
    ShownCursor next;
    GetStoredMousePos(next.x, next.y);
    next.art = GetChosenCursorArt();
    next.facet = UsesFacetCursor();
    if (!changed && next.x == g_shown.x && next.y == g_shown.y && next.art == g_shown.art &&
        next.facet == g_shown.facet)
        return;
    // The old rectangle must be read before g_shown is replaced, and g_shown must be replaced
    // before the present, because the overlay draws from it. A cursor moving from (10,10)-(42,42)
    // to (20,15)-(52,47) redraws (10,10)-(52,47), which wipes the old image as well.
    const Rectangle old = ShownRect();
    g_shown = next;
    const Rectangle area = IntersectRect(Union(old, ShownRect()), ClientClip());
    if (area.IsEmpty())
        return;
    // The gumps are drawn again over the area; the present puts the cursor in at its new place.
    DrawGumps(area);
    const platform::Rect rects[1] = {{area.left, area.top, area.Width(), area.Height()}};
    platform::Backend().PresentRects(rects);
}

void DrawCursorOverPresent(const PresentTarget& target, const Rectangle& area)
{
    if (!IsCursorPolling() || g_quitting)
        return;
    const CursorPixels image = GetCursorPixels(g_shown.art, g_shown.facet);
    if (image.width == 0)
        return;
    const Rectangle whole{g_shown.x, g_shown.y, g_shown.x + image.width, g_shown.y + image.height};
    const Rectangle rect = IntersectRect(IntersectRect(whole, ClientClip()), area);
    if (rect.IsEmpty())
        return;
    // Source offsets count from the unclipped corner: a cursor at x = -5 is clipped to 0 and
    // starts at its sixth column.
    for (int32_t y = rect.top; y < rect.bottom; ++y)
        CopyRowTransparent(target.pixels + ptrdiff_t{y} * target.pitch + rect.left,
                           image.pixels.data() + size_t(y - whole.top) * size_t(image.width) +
                               size_t(rect.left - whole.left),
                           rect.Width());
}

void MouseTimerProc()
{
    // When the lock is taken this tick is dropped; the next tick or PollMouse picks the position
    // up.
    if (!TryEnterBusyLock())
        return;
    if (!g_inTimer.exchange(true))
    {
        if (IsCursorPolling())
        {
            const platform::Point point = platform::Backend().Input().MousePosition();
            int32_t x = 0;
            int32_t y = 0;
            GetMousePos(x, y);
            // The choice reads the world: it is left to the main thread's next pass.
            if (point.x != x || point.y != y)
                StoreMousePos(point.x, point.y);
        }
        g_inTimer = false;
    }
    LeaveBusyLock();
}
