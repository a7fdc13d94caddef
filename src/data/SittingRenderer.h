#pragma once

#include "render/Rectangle.h"

#include <array>
#include <cstdint>
#include <span>

class CMobile;
class CStaticObject;

// A human mobile standing still on a chair is drawn seated: its standing (or riding) frame and the frames
// of its equipment are rendered into a small canvas, which is copied to the screen through a fixed pixel
// map that lowers the upper body and bends the legs. For chairs seen from behind, part of the chair is drawn
// again over the mobile.

// One chair: the facings it allows (0x1 facing 0, 0x2 facing 2, 0x4 facing 4, 0x8 facing 6; 0x10 only while
// the mobile stands), the canvas lifts for facings 2 and 4 (A) and 0 and 6 (B), and how far past the chair's
// centre the chair is drawn again over a mobile facing 0 or 6 (0: not drawn again).
struct ChairRow
{
    int32_t graphic;
    int32_t facingMask;
    int32_t liftA;
    int32_t liftB;
    int32_t backReach;
};
inline constexpr int32_t kChairStandingOnly = 0x10;

// The chair row of a graphic, or null.
[[nodiscard]] const ChairRow* FindChairRow(int32_t graphic);

// The single process-wide record: the chair of the mobile being handled, its canvas and the pixel maps.
class CSittingRenderer
{
public:
    static constexpr int32_t kCanvasWidth = 64;
    static constexpr int32_t kCanvasHeight = 128;
    static constexpr int32_t kAnchorColumn = 32;
    static constexpr int32_t kAnchorRow = 80;

    // The four maps (facings 0, 2, 4, 6): output pixel (row, column) shows canvas pixel map[row][column].
    void BuildSittingMaps();
    [[nodiscard]] uint16_t MapIndex(int32_t facing, int32_t row, int32_t column) const
    {
        return m_maps[static_cast<size_t>((facing >> 1) & 3)]
                     [static_cast<size_t>(row * kCanvasWidth + column)];
    }

    void ClearCanvas() { m_canvas.fill(0); }
    // Renders frame runs anchored at column 32, row 80; hue 0 keeps the palette colours, bit 0x8000 recolours
    // grey pixels only.
    void RenderFrameToSittingCanvas(uint32_t hue, const std::array<uint16_t, 256>& palette,
                                    std::span<const uint8_t> runs);
    // Copies the canvas through the facing's map to the draw target at the canvas corner, inside the clip.
    void BlitSittingCanvas(const Rectangle& clip) const;
    [[nodiscard]] uint16_t CanvasPixel(int32_t index) const { return m_canvas[static_cast<size_t>(index)]; }

    const ChairRow* chair = nullptr;
    const CStaticObject* chairObject = nullptr;
    int32_t left = 0; // the canvas corner in view pixels, before the chair's lift
    int32_t top = 0;
    bool mirrored = false;
    int32_t facing = 0;

private:
    std::array<uint16_t, kCanvasWidth * kCanvasHeight> m_canvas{};
    std::array<std::array<uint16_t, kCanvasWidth * kCanvasHeight>, 4> m_maps{};
};

[[nodiscard]] CSittingRenderer& GetSittingRenderer();

// True when the mobile sits: a human of body 400..999 on foot, alive, not stepping, on a chair of its own
// cell within one unit of its altitude. Remembers the chair in the renderer.
[[nodiscard]] bool CanMobileSit(const CMobile& mobile);
// The facing for the remembered chair: the direction itself, else the nearest allowed one, else its
// opposite.
void ChooseSittingDirection(int32_t& direction);
// The group (frame 0) of a body's sitting frame in a facing; arms the alternate file selector.
[[nodiscard]] int32_t GetSittingAnimationIndex(int32_t body, int32_t facing);
// The canvas lift of a facing on the chair.
[[nodiscard]] int32_t GetChairLift(const ChairRow& chair, int32_t facing);
