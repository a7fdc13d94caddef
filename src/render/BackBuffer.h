#pragma once

#include "render/DrawTarget.h"
#include "render/Rectangle.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>
#include <vector>

// A plain 16-bit destination frame for presentation (the window's frame later).
struct PresentTarget
{
    uint16_t* pixels = nullptr;
    int32_t pitch = 0; // in pixels
    int32_t width = 0;
    int32_t height = 0;
};

// Lowers each non-zero channel of each pixel by one step (555, or 565 with use565).
void DarkenPixels(std::span<uint16_t> pixels, bool use565);

// The 16-bit back buffer held as a ring: view pixel (x, y) lives at linear index (O + y * P + x) mod (P *
// Hb), so scrolling moves O and copies nothing. Changes are collected as a list of disjoint dirty rectangles
// of the view, none of which crosses the ring's wrap point, so each can be drawn through one base pointer.
class CBackBuffer
{
public:
    static constexpr int32_t kDirtyListNormal = 256;
    static constexpr int32_t kDirtyListLarge = 1024;
    static constexpr int32_t kDeathFadeMessageStep = 16;
    static constexpr int32_t kDeathFadeEndStep = 32;

    // The pitch and rows start at 640 x 480 and only grow; tests start smaller.
    explicit CBackBuffer(int32_t initialPitch = 640, int32_t initialRows = 480)
        : m_width(std::clamp(initialPitch, 1, 640)), m_height(std::clamp(initialRows, 1, 480)),
          m_pitch(std::max(initialPitch, 1)), m_rows(std::max(initialRows, 1))
    {
    }

    // Draws the world into one dirty rectangle (view pixels) through a target whose pixel (x, y) is view
    // pixel (x, y); the rectangle is also the clip.
    using DrawRectFunction = std::function<void(const Rectangle& rectangle, const CDrawTarget& target)>;

    enum class DeathFadeEvent
    {
        None,
        ShowMessage, // the step reached 16: show "You are dead."
        Finished     // the step reached 32: the view is redrawn; tell the server
    };

    // Game area: exactly 800 x 600 selects 800 x 600, anything else 640 x 480; the buffer is created again.
    void SetGameAreaSize(int32_t width, int32_t height);
    // Any size (tests and tools); the buffer is created again.
    void ResizeGameArea(int32_t width, int32_t height);
    [[nodiscard]] int32_t GetGameAreaWidth() const { return m_width; }
    [[nodiscard]] int32_t GetGameAreaHeight() const { return m_height; }
    [[nodiscard]] int32_t GetGameAreaHalfWidth() const { return m_width / 2; }
    [[nodiscard]] int32_t GetGameAreaHalfHeight() const { return m_height / 2; }

    // Grows the pitch and rows to at least the game area (they never shrink), makes the pixels and the copy
    // buffer, and asks for a full redraw.
    void CreateBackBuffer();
    // Grows the pitch and rows to at least these before the next creation (a full-screen mode's size).
    void SetMinimumBufferSize(int32_t pitch, int32_t rows);
    void FreeBackBufferBitmap();
    [[nodiscard]] bool HasBuffer() const { return !m_pixels.empty(); }

    void AddDirtyRect(const Rectangle& rectangle);
    void InvalidateScreenRect(const Rectangle& rectangle);
    // Whether InvalidateScreenRect would add anything for the rectangle: not while a full redraw is pending
    // or the death fade runs, nor for a rectangle wholly outside the game area.
    [[nodiscard]] bool TakesScreenRect(const Rectangle& rectangle) const
    {
        return !m_fullRedrawPending && m_deathFadeStep == 0 && rectangle.left < m_width &&
               rectangle.right > 0 && rectangle.top < m_height && rectangle.bottom > 0;
    }
    void ScrollBackBuffer(int32_t dx, int32_t dy);
    void ScrollView(int32_t dx, int32_t dy);
    void RedrawWholeView();
    void RedrawWholeViewNoBackground();
    // The world resets: the ring offset back to 0 and the whole view to be drawn again.
    void ResetRingPosition() { ResetRingAndInvalidateAll(); }
    void SetLargeDirtyList(bool large) { m_largeList = large; }

    // Draws every dirty rectangle (clamped to the view, skipped when empty) with the drawer, then empties the
    // list and ends a pending full redraw.
    void DrawDirtyRects(const DrawRectFunction& drawer);
    // The same with each rectangle first cleared to 0 (nothing drawn). Right after a full redraw's fill,
    // with nothing written into the ring since, the rectangles are 0 already and are not cleared again; nor
    // is a large one that flat land covers whole.
    void ClearAndDrawDirtyRects(const DrawRectFunction& drawer);

    // Death fade: StartDeathFade sets step 1; each StepDeathFade darkens the view one step.
    void StartDeathFade() { m_deathFadeStep = 1; }
    [[nodiscard]] int32_t GetDeathFadeStep() const { return m_deathFadeStep; }
    DeathFadeEvent StepDeathFade(bool use565);

    // The window shows the ring read linearly from O - (vy * P + vx), P pixels per row; the view sits at (vx,
    // vy).
    void SetViewPosition(int32_t x, int32_t y);
    [[nodiscard]] int32_t ViewX() const { return m_viewX; }
    [[nodiscard]] int32_t ViewY() const { return m_viewY; }
    // Draws into the target over what a present copied there, inside one area (window pixels, held to the
    // target).
    using PresentOverlay = std::function<void(const PresentTarget& target, const Rectangle& area)>;
    // Copies the window's pixels inside each rectangle (window pixels; the whole frame when none) to the
    // target, under the present lock; over each area the overlay is drawn (the gumps), then the top overlay
    // (the software cursor). When one rectangle is asked, nothing is copied inside the covered ones: the
    // overlay draws all of them. The ring itself is only read.
    void PresentBackBuffer(const PresentTarget& target, std::span<const Rectangle> rectangles = {},
                           const PresentOverlay& overlay = {}, std::span<const Rectangle> covered = {});
    // The window's pixels inside the rectangle, copied as a present copies them.
    void CopyViewTo(const PresentTarget& target, const Rectangle& rectangle);
    void SetTopOverlay(PresentOverlay overlay);
    // Recursive: the present path enters it again through the cursor code.
    [[nodiscard]] std::recursive_mutex& PresentLock() { return m_presentLock; }

    [[nodiscard]] int32_t Pitch() const { return m_pitch; }
    [[nodiscard]] int32_t Rows() const { return m_rows; }
    [[nodiscard]] int64_t RingOffset() const { return m_ringOffset; }
    // Whoever takes the pixels may write them: the ring no longer counts as cleared.
    [[nodiscard]] std::span<uint16_t> Pixels()
    {
        FillIfPending();
        m_ringCleared = false;
        return m_pixels;
    }
    [[nodiscard]] std::span<uint16_t> CopyBuffer() { return m_copyBuffer; }
    [[nodiscard]] std::span<const Rectangle> DirtyRects() const { return m_dirty; }
    [[nodiscard]] bool IsFullRedrawPending() const { return m_fullRedrawPending; }
    // The buffer pixel holding view pixel (x, y).
    [[nodiscard]] uint16_t& ViewPixel(int32_t x, int32_t y);

private:
    [[nodiscard]] int64_t RingSize() const { return int64_t{m_pitch} * m_rows; }
    // The part of the target a present fills.
    [[nodiscard]] Rectangle PresentFrame(const PresentTarget& target) const;
    void CopyView(const PresentTarget& target, const Rectangle& area) const;
    [[nodiscard]] int64_t Wrap(int64_t index) const;
    void ResetRingAndInvalidateAll();
    // The fill of a full redraw, when it was put off.
    void FillIfPending();
    void ClearViewRect(const Rectangle& rectangle);
    // Calls visit(linear start, count) for the ring pieces of view row y, columns [left, right).
    template <typename Visit> void ForViewRow(int32_t y, int32_t left, int32_t right, Visit visit) const;

    int32_t m_width = 640;
    int32_t m_height = 480;
    int32_t m_pitch = 640;
    int32_t m_rows = 480;
    std::vector<uint16_t> m_pixels;
    std::vector<uint16_t> m_copyBuffer;
    int64_t m_ringOffset = 0;
    int32_t m_viewX = 0;
    int32_t m_viewY = 0;
    std::vector<Rectangle> m_dirty;
    bool m_largeList = false;
    bool m_fullRedrawPending = false;
    bool m_landCovered = false; // land wrote every pixel of the last large rectangle drawn
    bool m_ringCleared = false; // every pixel 0 since the last fill: nothing has written into the ring since
    // A full redraw's fill is put off until the view is drawn, which can leave it out (the ring counts as 0
    // meanwhile: a present shows 0).
    bool m_fillPending = false;
    int32_t m_deathFadeStep = 0;
    std::recursive_mutex m_presentLock;
    PresentOverlay m_topOverlay;
};

// The client's one back buffer and the entry points the rest of the client calls.
extern CBackBuffer g_backBuffer;
void InvalidateScreenRect(const Rectangle& rectangle);
void ScrollView(int32_t dx, int32_t dy);
void RedrawWholeView();
void RedrawWholeViewNoBackground();
[[nodiscard]] int32_t GetGameAreaWidth();
[[nodiscard]] int32_t GetGameAreaHeight();
[[nodiscard]] int32_t GetGameAreaHalfWidth();
[[nodiscard]] int32_t GetGameAreaHalfHeight();
