#include "gump/GumpCovers.h"

#include "gump/Gump.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "render/RectangleCover.h"

#include <algorithm>
#include <array>

namespace
{

// Smaller pictures are not worth a cover; shorter runs of opaque rows neither.
constexpr int64_t kMinimumPixels = 4096;
constexpr int32_t kMinimumRows = 8;
// After a cover failed its check, its gump's picture is not looked at again for this many frames.
constexpr uint32_t kFramesBeforeNewLook = 64;

// What is known of one gump's picture between frames.
struct KnownPicture
{
    const CGump* gump = nullptr;
    const PixelBlock* block = nullptr; // the picture the rows were found on, and its size then
    int32_t width = 0;
    int32_t height = 0;
    int32_t top = 0; // picture rows [top, bottom), every pixel opaque
    int32_t bottom = 0;
    bool looked = false;    // a picture is looked at from its second frame: some are made anew each frame
    uint32_t lookAfter = 0; // no new look before this frame
    uint32_t seen = 0;      // the last frame it was met: a picture not met is forgotten
};

struct FrameCover
{
    const CGump* gump = nullptr;
    KnownPicture* known = nullptr;
    bool checked = false; // drawn whole and opaque
    bool failed = false;  // drawn with a clear pixel or a row missing
    bool reached = false; // its gump's turn to be drawn has come
};

struct CoverState
{
    std::array<KnownPicture, 2 * kMaxCovers> known{};
    std::array<FrameCover, kMaxCovers> covers{};
    std::array<Rectangle, kMaxCovers> rects{};
    size_t count = 0;
    std::array<Rectangle, kMaxCovers> failed{};
    std::array<Rectangle, kMaxCovers> ahead{}; // the covers of gumps still to be drawn
    size_t aheadCount = 0;
    uint32_t frame = 0;
    bool checking = false;
};

CoverState& State()
{
    static CoverState state;
    return state;
}

// The longest run of picture rows whose every pixel is opaque: [top, bottom).
void FindOpaqueRows(const CGump& gump, const PixelBlock& block, KnownPicture& known)
{
    known.top = known.bottom = 0;
    if (!gump.UsesTransparency())
    {
        // Drawn as they are: a clear pixel is copied as black.
        known.bottom = known.height;
        return;
    }
    int32_t runTop = 0;
    for (int32_t y = 0; y <= known.height; ++y)
    {
        const bool opaque = y < known.height && std::find(block.Row(y), block.Row(y) + known.width,
                                                          uint16_t{0}) == block.Row(y) + known.width;
        if (opaque)
            continue;
        if (y - runTop > known.bottom - known.top)
        {
            known.top = runTop;
            known.bottom = y;
        }
        runTop = y + 1;
    }
}

KnownPicture* KnownPictureOf(const CGump* gump)
{
    CoverState& state = State();
    KnownPicture* unused = nullptr;
    for (KnownPicture& known : state.known)
    {
        if (known.gump == gump)
            return &known;
        if (unused == nullptr && known.gump == nullptr)
            unused = &known;
    }
    if (unused != nullptr)
        *unused = KnownPicture{gump};
    return unused;
}

} // namespace

std::span<const Rectangle> CollectGumpCovers(const Rectangle& area)
{
    CoverState& state = State();
    ++state.frame;
    state.count = 0;
    for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump) && state.count < kMaxCovers;
         gump = gump->m_next)
    {
        const PixelBlock* const block = gump->m_visible != 0 ? gump->Frame(gump->m_currentFrame) : nullptr;
        if (block == nullptr || block->pixels.empty())
            continue;
        // The picture as the drawing holds it to the gump's size.
        const Rectangle rect = GumpScreenRect(*gump);
        const int32_t width = std::min<int32_t>(block->width, rect.Width());
        const int32_t height = std::min<int32_t>(block->height, rect.Height());
        if (width <= 0 || height <= 0 || int64_t{width} * height < kMinimumPixels)
            continue;
        KnownPicture* const known = KnownPictureOf(gump);
        if (known == nullptr)
            break;
        known->seen = state.frame;
        if (known->block != block || known->width != width || known->height != height)
        {
            *known = {gump, block, width, height};
            known->seen = state.frame;
            continue;
        }
        if (!known->looked)
        {
            if (state.frame < known->lookAfter)
                continue;
            FindOpaqueRows(*gump, *block, *known);
            known->looked = true;
        }
        if (known->bottom - known->top < kMinimumRows)
            continue;
        const Rectangle cover = IntersectRect(
            {rect.left, rect.top + known->top, rect.left + width, rect.top + known->bottom}, area);
        if (cover.IsEmpty())
            continue;
        state.covers[state.count] = {gump, known};
        state.rects[state.count] = cover;
        ++state.count;
    }
    for (KnownPicture& known : state.known)
        if (known.gump != nullptr && known.seen != state.frame)
            known = {};
    return std::span<const Rectangle>(state.rects.data(), state.count);
}

void BeginCoverChecks(const Rectangle& area)
{
    CoverState& state = State();
    state.checking = true;
    for (size_t i = 0; i < state.count; ++i)
    {
        // Outside the area the world was copied: nothing there to check.
        state.rects[i] = IntersectRect(state.rects[i], area);
        state.covers[i].checked = state.rects[i].IsEmpty();
        state.covers[i].failed = false;
        state.covers[i].reached = false;
    }
}

void EndCoverChecks()
{
    State().checking = false;
}

const Rectangle* CoverToCheck(const CGump& gump)
{
    const CoverState& state = State();
    if (!state.checking)
        return nullptr;
    for (size_t i = 0; i < state.count; ++i)
        if (state.covers[i].gump == &gump)
            return &state.rects[i];
    return nullptr;
}

std::span<const Rectangle> CoversStillToDraw(const CGump& gump)
{
    CoverState& state = State();
    if (!state.checking)
        return {};
    state.aheadCount = 0;
    for (size_t i = 0; i < state.count; ++i)
    {
        FrameCover& cover = state.covers[i];
        cover.reached = cover.reached || cover.gump == &gump;
        if (!cover.reached && !state.rects[i].IsEmpty())
            state.ahead[state.aheadCount++] = state.rects[i];
    }
    return std::span<const Rectangle>(state.ahead.data(), state.aheadCount);
}

void ReportCoverDrawn(const CGump& gump, const Rectangle& clip, const Rectangle& drawn, bool held)
{
    CoverState& state = State();
    for (size_t i = 0; i < state.count; ++i)
    {
        if (state.covers[i].gump != &gump)
            continue;
        const Rectangle& cover = state.rects[i];
        if (IntersectRect(cover, clip).IsEmpty())
            return;
        const bool whole = IntersectRect(cover, drawn) == cover;
        if (!held)
            state.covers[i].failed = true;
        else if (whole)
            state.covers[i].checked = true;
        return;
    }
}

std::span<const Rectangle> TakeFailedCovers()
{
    CoverState& state = State();
    size_t failed = 0;
    for (size_t i = 0; i < state.count; ++i)
    {
        FrameCover& cover = state.covers[i];
        if (cover.checked && !cover.failed)
            continue;
        if (!state.rects[i].IsEmpty())
            state.failed[failed++] = state.rects[i];
        // Found wrong: no cover from this picture until a new look, a while later, finds its rows again.
        cover.known->top = cover.known->bottom = 0;
        cover.known->looked = false;
        cover.known->lookAfter = state.frame + kFramesBeforeNewLook;
    }
    state.count = 0;
    return std::span<const Rectangle>(state.failed.data(), failed);
}
