/*
 * Keeps a scrollable 16-bit picture in a ring of pixels and works out which parts of it must be
 * drawn again. Invalidation, scrolling and full redraws feed a list of dirty rectangles; a draw
 * pass hands each to a drawer and empties the list; a present copies the ring to a target and runs
 * the overlays. The pending-redraw flag, the put-off fill and the cleared mark tie these steps
 * together, so code that writes pixels must settle the fill first and lower the mark. A buffer has
 * to be created before pixels are touched.
 */
#include "render/BackBuffer.h"

#include "render/FlatLandDrawing.h"
#include "render/RectangleCover.h"

#include <algorithm>
#include <cstring>

// Constructed with dimensions but no pixels: until a creation HasBuffer is false, and full
// redraws, scrolling, fading and presenting return early.
CBackBuffer g_backBuffer;

// Subtracting the comparison (0 or 1) stops each channel at 0 without a branch. Channels are
// handled as five bits, so 31 passes turn any colour black.
void DarkenPixels(std::span<uint16_t> pixels, bool use565)
{
    for (uint16_t& pixel : pixels)
    {
        uint32_t p = pixel;
        if (use565)
        {
            uint32_t red = p >> 11 & 31;
            // The sixth, lowest green bit is dropped, so the result has an even green. 0xFFFF
            // becomes 30, 30, 30 in five-bit steps, which packs to 0xF79E.
            uint32_t green = p >> 6 & 31; // the upper five bits of green
            uint32_t blue = p & 31;
            red -= red != 0;
            green -= green != 0;
            blue -= blue != 0;
            p = red << 11 | green << 6 | blue;
        }
        else
        {
            uint32_t red = p >> 10 & 31;
            uint32_t green = p >> 5 & 31;
            uint32_t blue = p & 31;
            red -= red != 0;
            green -= green != 0;
            blue -= blue != 0;
            // Bit 15 is no colour channel in 555 and is carried over unchanged.
            p = (pixel & 0x8000u) | red << 10 | green << 5 | blue;
        }
        pixel = static_cast<uint16_t>(p);
    }
}

// The remainder takes the sign of the index in C++, so a negative one needs the size added: with a
// size of 307200, -1 gives 307199. The size is at least 1, as pitch and rows never fall below 1.
int64_t CBackBuffer::Wrap(int64_t index) const
{
    const int64_t size = RingSize();
    index %= size;
    return index < 0 ? index + size : index;
}

template <typename Visit>
void CBackBuffer::ForViewRow(int32_t y, int32_t left, int32_t right, Visit visit) const
{
    if (right <= left)
        return;
    const int64_t size = RingSize();
    const int64_t start = Wrap(m_ringOffset + int64_t{y} * m_pitch + left);
    const int64_t count = right - left;
    // A row is never longer than the ring, so two pieces are enough. With size 307200, start
    // 307000 and 640 pixels, the visits are (307000, 200) and (0, 440).
    const int64_t first = std::min(count, size - start);
    visit(start, first);
    if (first < count)
        visit(int64_t{0}, count - first);
}

// The caller gets a writable reference, so the put-off fill must run first, or it would later wipe
// out what is written here. The ring stops counting as cleared even if the caller just reads.
uint16_t& CBackBuffer::ViewPixel(int32_t x, int32_t y)
{
    FillIfPending();
    m_ringCleared = false;
    return m_pixels[static_cast<size_t>(Wrap(m_ringOffset + int64_t{y} * m_pitch + x))];
}

void CBackBuffer::SetGameAreaSize(int32_t width, int32_t height)
{
    if (width == 800 && height == 600)
        ResizeGameArea(800, 600);
    else
        ResizeGameArea(640, 480);
}

// Pitch and rows keep any larger value they had: going from 800 x 600 back to 640 x 480 leaves a
// pitch of 800, so view width and pitch must not be taken as equal.
void CBackBuffer::ResizeGameArea(int32_t width, int32_t height)
{
    m_width = std::max(width, 1);
    m_height = std::max(height, 1);
    FreeBackBufferBitmap();
    CreateBackBuffer();
}

// RingSize follows these numbers at once while the pixels keep their old length, so
// CreateBackBuffer has to run before the ring is used again.
void CBackBuffer::SetMinimumBufferSize(int32_t pitch, int32_t rows)
{
    m_pitch = std::max(m_pitch, pitch);
    m_rows = std::max(m_rows, rows);
}

void CBackBuffer::CreateBackBuffer()
{
    m_pitch = std::max(m_pitch, m_width);
    m_rows = std::max(m_rows, m_height);
    const auto size = static_cast<size_t>(RingSize());
    m_pixels.assign(size, 0);
    m_fillPending = false;
    if (m_copyBuffer.size() < size)
        m_copyBuffer.assign(size, 0);
    m_ringOffset = 0;
    m_dirty.clear();
    // Lowered so that RedrawWholeView below does not take the redraw as already arranged and
    // return. During a death fade it still returns, and the new buffer simply stays 0.
    m_fullRedrawPending = false;
    RedrawWholeView();
}

void CBackBuffer::FreeBackBufferBitmap()
{
    m_pixels.clear();
    m_pixels.shrink_to_fit();
    m_ringCleared = false;
    m_fillPending = false;
}

// The order matters. With the offset at 0 the view does not reach the wrap, so it is stored as one
// rectangle, which ClearAndDrawDirtyRects looks for. The flag is raised after that, because
// InvalidateScreenRect and AddDirtyRect refuse everything while it is set. The cleared mark is set
// although the fill is still to come: whoever needs the pixels calls FillIfPending first.
void CBackBuffer::ResetRingAndInvalidateAll()
{
    m_ringOffset = 0;
    m_dirty.clear();
    InvalidateScreenRect({0, 0, m_width, m_height});
    m_fullRedrawPending = true;
    m_fillPending = HasBuffer();
    m_ringCleared = true;
}

void CBackBuffer::FillIfPending()
{
    if (!m_fillPending)
        return;
    std::fill(m_pixels.begin(), m_pixels.end(), uint16_t{0});
    m_fillPending = false;
}

// Keeps the list disjoint by cutting the new rectangle around the first stored one it meets and
// passing the pieces through this method again, since they may meet others. It does not look at
// the ring's wrap: a rectangle must already lie on one side of it, as those from
// InvalidateScreenRect do, and then so do its pieces.
void CBackBuffer::AddDirtyRect(const Rectangle& n)
{
    if (m_fullRedrawPending || n.left >= m_width || n.right <= 0 || n.top >= m_height || n.bottom <= 0 ||
        n.IsEmpty())
        return;
    const auto limit = static_cast<size_t>(m_largeList ? kDirtyListLarge : kDirtyListNormal);
    // Tested before the overlap, so with a full list even a rectangle that is already covered
    // leads to the full redraw. During a death fade or without a buffer the change is dropped
    // instead.
    if (m_dirty.size() >= limit)
    {
        // Too many small changes: one full redraw instead.
        if (m_deathFadeStep == 0 && HasBuffer())
            ResetRingAndInvalidateAll();
        return;
    }
    const auto overlapping =
        std::find_if(m_dirty.begin(), m_dirty.end(),
                     [&n](const Rectangle& s) {
                         return n.right > s.left && n.left < s.right && n.bottom > s.top && n.top < s.bottom;
                     });
    if (overlapping == m_dirty.end())
    {
        m_dirty.push_back(n);
        return;
    }
    // Only the parts outside the stored rectangle are added (the list may change under us, so copy it).
    const Rectangle s = *overlapping;
    // The left and right pieces span just the shared rows, and the ones above and below take the
    // full width, so no piece overlaps another. Cutting {0, 0, 10, 10} around {4, 4, 6, 6} gives
    // {0, 4, 4, 6}, {6, 4, 10, 6}, {0, 0, 10, 4} and {0, 6, 10, 10}. A rectangle inside the stored
    // one gives none.
    const int32_t top = std::max(n.top, s.top);
    const int32_t bottom = std::min(n.bottom, s.bottom);
    if (s.left > n.left)
        AddDirtyRect({n.left, top, s.left, bottom});
    if (s.right < n.right)
        AddDirtyRect({s.right, top, n.right, bottom});
    if (s.top > n.top)
        AddDirtyRect({n.left, n.top, n.right, s.top});
    if (s.bottom < n.bottom)
        AddDirtyRect({n.left, s.bottom, n.right, n.bottom});
}

void CBackBuffer::InvalidateScreenRect(const Rectangle& rectangle)
{
    if (!TakesScreenRect(rectangle))
        return;
    const int32_t l = std::max(rectangle.left, 0);
    const int32_t t = std::max(rectangle.top, 0);
    const int32_t r = std::min(rectangle.right, m_width);
    const int32_t b = std::min(rectangle.bottom, m_height);
    if (r <= l || b <= t)
        return;
    // Distance from the view's first pixel to the end of the buffer, counted along the rows.
    // Pixels below it are stored from the offset on, the others from index 0.
    const int64_t wrap = RingSize() - m_ringOffset;
    const int64_t first = int64_t{t} * m_pitch + l;
    const int64_t last = int64_t{b - 1} * m_pitch + r - 1;
    if (first >= wrap || last < wrap)
    {
        AddDirtyRect({l, t, r, b});
        return;
    }
    // The view pixel (col, row) is the first one stored at index 0. With pitch 640, size 307200
    // and offset 243000, wrap is 64200, so row is 100 and col is 200.
    const auto row = static_cast<int32_t>(wrap / m_pitch);
    const auto col = static_cast<int32_t>(wrap % m_pitch);
    // The wrap falls inside the width, so the columns left of col change sides one row later than
    // the rest. For {100, 50, 300, 150} with row 100 and col 200 the pieces are {100, 50, 200,
    // 101}, {200, 50, 300, 100}, {200, 100, 300, 150} and {100, 101, 200, 150}. Empty pieces are
    // dropped by AddDirtyRect.
    if (l < col && col < r)
    {
        AddDirtyRect({l, t, col, row + 1});
        AddDirtyRect({col, t, r, row});
        AddDirtyRect({col, row, r, b});
        AddDirtyRect({l, row + 1, col, b});
    }
    else if (col <= l)
    {
        AddDirtyRect({l, t, r, row});
        AddDirtyRect({l, row, r, b});
    }
    else
    {
        AddDirtyRect({l, t, r, row + 1});
        AddDirtyRect({l, row + 1, r, b});
    }
}

void CBackBuffer::ClearViewRect(const Rectangle& rectangle)
{
    const Rectangle area = IntersectRect(rectangle, {0, 0, m_width, m_height});
    if (area.IsEmpty())
        return;
    FillIfPending();
    for (int32_t y = area.top; y < area.bottom; ++y)
        ForViewRow(y, area.left, area.right,
                   [this](int64_t start, int64_t count) {
                       std::fill_n(m_pixels.begin() + static_cast<ptrdiff_t>(start),
                                   static_cast<size_t>(count), uint16_t{0});
                   });
}

void CBackBuffer::ScrollBackBuffer(int32_t dx, int32_t dy)
{
    // With a full redraw pending everything is drawn anew anyway, and the offset has to stay 0
    // until then.
    if (m_fullRedrawPending || !HasBuffer() || (dx == 0 && dy == 0))
        return;
    FillIfPending();
    m_ringCleared = false;
    // Normalised into [0, P x Hb): an offset equal to the size would put the view's first row past the end.
    m_ringOffset = Wrap(m_ringOffset - dx - int64_t{dy} * m_pitch);
    // Clear exactly the pixels that now enter the view, wherever the ring has put them. (Clearing fixed
    // buffer columns relative to the old start is only right when the buffer is exactly the size of the
    // view.)
    const int32_t w = m_width;
    const int32_t h = m_height;
    if (dx > 0)
        ClearViewRect({0, 0, dx, h});
    else if (dx < 0)
        ClearViewRect({w + dx, 0, w, h});
    if (dy > 0)
        ClearViewRect({0, 0, w, dy});
    else if (dy < 0)
        ClearViewRect({0, h + dy, w, h});
    // The dirty rectangles move with the picture. Their ring cells stay the same, so each still
    // lies on one side of the wrap. Those pushed out of the view remain in the list and are
    // skipped as empty when drawn.
    for (Rectangle& rectangle : m_dirty)
    {
        rectangle.left = std::max(rectangle.left + dx, 0);
        rectangle.top = std::max(rectangle.top + dy, 0);
        rectangle.right = std::min(rectangle.right + dx, w);
        rectangle.bottom = std::min(rectangle.bottom + dy, h);
    }
}

// The entering strips are invalidated after the scroll, since they are in new view coordinates and
// must be split at the new wrap. The horizontal strip leaves out the corner the vertical one
// holds: in a 640 x 480 view, dx -8 and dy 4 give {632, 0, 640, 480} and {0, 0, 632, 4}.
void CBackBuffer::ScrollView(int32_t dx, int32_t dy)
{
    ScrollBackBuffer(dx, dy);
    if (m_fullRedrawPending)
        return;
    const int32_t w = m_width;
    const int32_t h = m_height;
    if (dx < 0)
    {
        InvalidateScreenRect({w + dx, 0, w, h});
        if (dy < 0)
            InvalidateScreenRect({0, h + dy, w + dx, h});
        else if (dy > 0)
            InvalidateScreenRect({0, 0, w + dx, dy});
    }
    else if (dx == 0)
    {
        if (dy > 0)
            InvalidateScreenRect({0, 0, w, dy});
        else if (dy < 0)
            InvalidateScreenRect({0, h + dy, w, h});
    }
    else
    {
        InvalidateScreenRect({0, 0, dx, h});
        if (dy > 0)
            InvalidateScreenRect({dx, 0, w, dy});
        else if (dy < 0)
            InvalidateScreenRect({dx, h + dy, w, h});
    }
}

void CBackBuffer::RedrawWholeView()
{
    if (m_fullRedrawPending || m_deathFadeStep != 0 || !HasBuffer())
        return;
    ResetRingAndInvalidateAll();
}

void CBackBuffer::RedrawWholeViewNoBackground()
{
    // Lowering the flag first lets a redraw that is already pending be set up afresh.
    m_fullRedrawPending = false;
    RedrawWholeView();
}

void CBackBuffer::DrawDirtyRects(const DrawRectFunction& drawer)
{
    FillIfPending();
    if (HasBuffer())
    {
        const int64_t size = RingSize();
        for (Rectangle& rectangle : m_dirty)
        {
            rectangle.left = std::max(rectangle.left, 0);
            rectangle.top = std::max(rectangle.top, 0);
            rectangle.bottom = std::min(rectangle.bottom, m_height);
            rectangle.right = std::min(rectangle.right, m_width);
            if (rectangle.IsEmpty())
                continue;
            // Every stored rectangle lies wholly on one side of the wrap, so one base serves all of it.
            const int64_t first = int64_t{rectangle.top} * m_pitch + rectangle.left;
            // The base is where view pixel (0, 0) would be, and it is negative for rectangles past
            // the wrap. With size 307200 and offset 243000 it is -64200, so view pixel (200, 100)
            // at pitch 640 lands on index 0.
            const int64_t base = first >= size - m_ringOffset ? m_ringOffset - size : m_ringOffset;
            drawer(rectangle, CDrawTarget(m_pixels, static_cast<ptrdiff_t>(base), m_pitch));
        }
    }
    // After the drawers, so that a fill one of them started does not count as untouched.
    m_ringCleared = false;
    m_dirty.clear();
    m_fullRedrawPending = false;
}

void CBackBuffer::ClearAndDrawDirtyRects(const DrawRectFunction& drawer)
{
    // A large rectangle that land covered whole last time is drawn without clearing it first, and the land's
    // pixels are counted: where land wrote every pixel, the clear would not have shown. When it did not, the
    // rectangle is cleared and drawn again, and the next large ones are cleared until land covers one again.
    // A full redraw's fill is then left out too, but for the ring outside the view.
    const bool wholeView =
        m_fillPending && m_dirty.size() == 1 && m_dirty[0] == Rectangle{0, 0, m_width, m_height};
    if (wholeView && m_landCovered)
    {
        for (int32_t y = 0; y < m_rows; ++y)
        {
            const auto row = m_pixels.begin() + ptrdiff_t{y} * m_pitch;
            std::fill(row + (y < m_height ? m_width : 0), row + m_pitch, uint16_t{0});
        }
        m_fillPending = false;
        // Without this the view would pass for cleared, and the drawing below would skip both the
        // land count and the clear.
        m_ringCleared = false;
    }
    FillIfPending();
    // Copied before drawing, because a drawer may change the member while the list is being worked
    // through.
    const bool cleared = m_ringCleared;
    // A quarter of the view's pixels: 76800 for 640 x 480, which a 320 x 240 rectangle just
    // reaches.
    const int64_t large = int64_t{m_width} * m_height / 4;
    DrawDirtyRects(
        [this, cleared, large, &drawer](const Rectangle& rectangle, const CDrawTarget& target)
        {
            const bool counted = int64_t{rectangle.Width()} * rectangle.Height() >= large;
            if (!cleared && counted && m_landCovered)
            {
                BeginLandCoverage(rectangle);
                drawer(rectangle, target);
                // If land left gaps, control falls through to the clear and a second run of the
                // drawer, so a drawer must cope with being called twice for one rectangle.
                if (EndLandCoverage())
                    return;
            }
            if (!cleared)
                ClearTargetRect(rectangle, target);
            if (counted)
                BeginLandCoverage(rectangle);
            drawer(rectangle, target);
            if (counted)
                m_landCovered = EndLandCoverage();
        });
}

// The fade starts at step 1 and ends on reaching 32, which makes 31 darkenings, just enough to
// bring a full channel of 31 to 0. Without a buffer the step does not advance.
CBackBuffer::DeathFadeEvent CBackBuffer::StepDeathFade(bool use565)
{
    if (m_deathFadeStep == 0 || !HasBuffer())
        return DeathFadeEvent::None;
    FillIfPending();
    m_ringCleared = false;
    for (int32_t y = 0; y < m_height; ++y)
        ForViewRow(y, 0, m_width,
                   [this, use565](int64_t start, int64_t count)
                   { DarkenPixels(std::span(m_pixels).subspan(size_t(start), size_t(count)), use565); });
    ++m_deathFadeStep;
    if (m_deathFadeStep == kDeathFadeMessageStep)
        return DeathFadeEvent::ShowMessage;
    if (m_deathFadeStep >= kDeathFadeEndStep)
    {
        // Set to 0 before the redraw, which is refused while a fade runs.
        m_deathFadeStep = 0;
        RedrawWholeView();
        return DeathFadeEvent::Finished;
    }
    return DeathFadeEvent::None;
}

void CBackBuffer::SetViewPosition(int32_t x, int32_t y)
{
    m_viewX = x;
    m_viewY = y;
}

void CBackBuffer::SetTopOverlay(PresentOverlay overlay)
{
    // A present calls the overlay under the same lock, so another thread cannot replace it in the
    // middle of that call.
    const std::lock_guard lock(m_presentLock);
    m_topOverlay = std::move(overlay);
}

void CBackBuffer::PresentBackBuffer(const PresentTarget& target, std::span<const Rectangle> rectangles,
                                    const PresentOverlay& overlay, std::span<const Rectangle> covered)
{
    const std::lock_guard lock(m_presentLock);
    if (!HasBuffer() || target.pixels == nullptr || target.pitch <= 0)
        return;
    const Rectangle frame = PresentFrame(target);
    const Rectangle whole[1] = {frame};
    for (const Rectangle& asked : rectangles.empty() ? std::span<const Rectangle>(whole) : rectangles)
    {
        const Rectangle area = IntersectRect(asked, frame);
        if (area.IsEmpty())
            continue;
        // Covers are known for a present of one rectangle only.
        if (covered.empty() || rectangles.size() != 1)
            CopyView(target, area);
        else
            ForEachUncoveredPiece(area, covered, [&](const Rectangle& piece) { CopyView(target, piece); });
        if (overlay)
            overlay(target, area);
        if (m_topOverlay)
            m_topOverlay(target, area);
    }
}

void CBackBuffer::CopyViewTo(const PresentTarget& target, const Rectangle& rectangle)
{
    const std::lock_guard lock(m_presentLock);
    if (!HasBuffer() || target.pixels == nullptr || target.pitch <= 0)
        return;
    const Rectangle area = IntersectRect(rectangle, PresentFrame(target));
    if (!area.IsEmpty())
        CopyView(target, area);
}

// Holding the width to the ring's pitch and the target's, and the height to both row counts, keeps
// reads within one turn of the ring and writes within the target's rows.
Rectangle CBackBuffer::PresentFrame(const PresentTarget& target) const
{
    return {0, 0, std::min({m_pitch, target.width, target.pitch}), std::min(m_rows, target.height)};
}

void CBackBuffer::CopyView(const PresentTarget& target, const Rectangle& area) const
{
    // While a full redraw's fill is put off, every pixel of the ring counts as 0.
    const auto copy = [this](uint16_t* out, int64_t from, int64_t count)
    {
        if (m_fillPending)
            std::memset(out, 0, static_cast<size_t>(count) * 2);
        else
            std::memcpy(out, m_pixels.data() + from, static_cast<size_t>(count) * 2);
    };
    // The ring index of window pixel (0, 0), placed so that the view's corner falls on the offset.
    // With offset 0, size 307200, pitch 640 and the view at (10, 5), start is 303990, and window
    // pixel (10, 5) reaches 307200, which wraps to 0.
    const int64_t start = Wrap(m_ringOffset - (int64_t{m_viewY} * m_pitch + m_viewX));
    const int64_t size = RingSize();
    // An area as wide as the pitch begins at column 0, because PresentFrame allows no wider one,
    // so area.left is not needed here.
    if (area.Width() == m_pitch && m_pitch == target.pitch)
    {
        // Whole rows lie one after another in both: one copy up to the ring's end, one after it.
        int64_t from = start + int64_t{area.top} * m_pitch;
        if (from >= size)
            from -= size;
        const int64_t count = int64_t{area.Height()} * m_pitch;
        const int64_t first = std::min(count, size - from);
        uint16_t* const out = target.pixels + ptrdiff_t{area.top} * target.pitch;
        copy(out, from, first);
        if (first < count)
            copy(out + first, 0, count - first);
        return;
    }
    for (int32_t y = area.top; y < area.bottom; ++y)
    {
        uint16_t* out = target.pixels + ptrdiff_t{y} * target.pitch + area.left;
        // start and the row's place are each below the size: one subtraction wraps the sum.
        int64_t from = start + int64_t{y} * m_pitch + area.left;
        if (from >= size)
            from -= size;
        const int64_t count = area.right - area.left;
        const int64_t first = std::min(count, size - from);
        copy(out, from, first);
        if (first < count)
            copy(out + first, 0, count - first);
    }
}

// Callers need not clip: parts outside the game area are cut off, and a rectangle wholly outside
// is ignored.
void InvalidateScreenRect(const Rectangle& rectangle)
{
    g_backBuffer.InvalidateScreenRect(rectangle);
}
void ScrollView(int32_t dx, int32_t dy)
{
    g_backBuffer.ScrollView(dx, dy);
}
void RedrawWholeView()
{
    g_backBuffer.RedrawWholeView();
}
void RedrawWholeViewNoBackground()
{
    g_backBuffer.RedrawWholeViewNoBackground();
}
int32_t GetGameAreaWidth()
{
    return g_backBuffer.GetGameAreaWidth();
}
int32_t GetGameAreaHeight()
{
    return g_backBuffer.GetGameAreaHeight();
}
// Whole-number halves, rounded down: a width of 641 gives 320.
int32_t GetGameAreaHalfWidth()
{
    return g_backBuffer.GetGameAreaHalfWidth();
}
int32_t GetGameAreaHalfHeight()
{
    return g_backBuffer.GetGameAreaHalfHeight();
}
