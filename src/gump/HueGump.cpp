/*
 * Draws and runs a hue picker. Both constructors go through Build, which paints the picture and
 * then adds the slider, arrow and OK controls. A grid press, an arrow or the slider changes the
 * hue or shade and repaints everything through Redraw. The result leaves only in the destructor,
 * as a dye packet, through the stored callback, or both. Two file-wide flags carry the press kind
 * between mouse handlers and the cancel into the destructor.
 */
#include "gump/HueGump.h"

#include "gump/GumpArt.h"
#include "gump/GumpManager.h"
#include "gump/WaitingGump.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/OwnerAction.h"
#include "gump/controls/ThumbGump.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "render/ArtCache.h"
#include "render/ArtDrawing.h"
#include "render/BackBuffer.h"
#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"
#include "world/TileData.h"

#include <algorithm>
#include <array>
#include <vector>

namespace
{

constexpr int32_t kStaticArtBase = 0x4000;
constexpr uint16_t kMarkColour = 0x7FFF;
constexpr int32_t kThumbX = 38;
constexpr int32_t kThumbY = 142;
constexpr int32_t kThumbTrackEnd = 186;
constexpr Rectangle kLeftArrowArea{26, 142, 39, 158};
constexpr Rectangle kRightArrowArea{184, 142, 197, 158};
constexpr int32_t kOkX = 208;
constexpr int32_t kOkY = 138;
constexpr int32_t kMaxShade = CHueGump::kShades - 1;

// Shared by every hue picker: the last press began on the grid, and the picker was cancelled.
bool g_gridPress = false;
bool g_cancelled = false;

// The pickers that exist, so a dye request finds the one open for its serial.
std::vector<CHueGump*> g_hueGumps;

// Moves red and green up one bit and leaves blue in place, so green's new lowest bit is 0: 0x7FFF
// becomes 0xFFDF.
uint16_t To565(const uint16_t pixel)
{
    return static_cast<uint16_t>((pixel & 0xFFE0) << 1 | (pixel & 0x1F));
}

bool InsideGrid(const int32_t x, const int32_t y)
{
    return x >= CHueGump::kGridLeft && x <= CHueGump::kGridRight && y >= CHueGump::kGridTop &&
           y <= CHueGump::kGridBottom;
}

} // namespace

// The preview fields are set before Build because its Redraw already paints the item. The default
// hue 3 agrees with the default shade 1, as (3 - 2) % 5 = 1.
CHueGump::CHueGump(const uint32_t serial, const uint16_t echoValue, const uint16_t graphic)
    : m_previewOn(1), m_dyeAnswer(1), m_serial(serial), m_echoValue(echoValue), m_previewGraphic(graphic)
{
    Build();
    // Centring has to follow Build, which takes the size from the background art.
    m_x = m_normalX = m_minimizedX = (g_backBuffer.GetGameAreaWidth() - m_width) / 2;
    m_y = m_normalY = m_minimizedY = (g_backBuffer.GetGameAreaHeight() - m_height) / 2;
}

// The shade is recovered from the hue so that both name the same swatch: hue 14 gives (14 - 2) % 5
// = 2. Hues 0 and 1 lie before the grid and start at shade 0.
CHueGump::CHueGump(const int32_t x, const int32_t y, const uint16_t startHue)
    : m_selectedHue(startHue),
      m_shade(static_cast<uint16_t>(startHue >= kFirstHue ? (startHue - kFirstHue) % kShades : 0))
{
    Build();
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
}

void CHueGump::Build()
{
    m_debugName = "hue gump";
    m_artId = kBackgroundArt;
    g_hueGumps.push_back(this);
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(kBackgroundArt, width, height);
    SetSize(width, height);
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, m_width, m_height));
    Redraw();

    m_thumb = new CThumbGump(kThumbX, kThumbY, 0, kThumbTrackEnd, this, kThumbArt);
    m_thumb->SetPosition(m_shade, kMaxShade);
    AddGump(m_thumb, this);
    m_leftArrow =
        new CButtonGump(kLeftArrowArea.left, kLeftArrowArea.top, kLeftArrowArea.right, kLeftArrowArea.bottom,
                        0, CButtonGump::kClickOnRelease, 0, OwnerAction<CHueGump, &CHueGump::ShadeLeft>, 0);
    AddGump(m_leftArrow, this);
    m_rightArrow = new CButtonGump(kRightArrowArea.left, kRightArrowArea.top, kRightArrowArea.right,
                                   kRightArrowArea.bottom, 0, CButtonGump::kClickOnRelease, 0,
                                   OwnerAction<CHueGump, &CHueGump::ShadeRight>, 0);
    AddGump(m_rightArrow, this);
    auto* const ok = new CButtonGump(kOkX, kOkY, 0, CButtonGump::kClickOnRelease, 0, CloseParentCallback,
                                     kOkArt, kOkArt + 1, 0);
    ok->m_hoverArt = kOkArt + 2;
    AddGump(ok, this);
}

CHueGump::~CHueGump()
{
    std::erase(g_hueGumps, this);
    // Sending from the destructor means that a dye picker answers with the hue chosen so far
    // however it is destroyed, not just after OK.
    if (m_dyeAnswer != 0)
    {
        std::array<uint8_t, 16> buffer{};
        static_cast<void>(SendPacket(BuildDyeResponsePacket(buffer, m_serial, m_echoValue, m_selectedHue)));
    }
    // The answer may open another picker, which finds the switch cleared.
    const bool cancelled = g_cancelled;
    g_cancelled = false;
    if (m_answer)
    {
        const HueAnswer answer = std::move(m_answer);
        answer(cancelled ? -1 : m_selectedHue);
    }
}

void CHueGump::SetStaticArtPreview(const uint16_t graphic)
{
    m_previewOn = 1;
    m_previewGraphic = graphic;
    Redraw();
}

void CHueGump::SetHueAnswer(HueAnswer answer)
{
    m_answer = std::move(answer);
}

void CHueGump::Redraw()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    // Cleared first, since the transparent copy leaves the pixels under the art's gaps as they
    // were.
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    DrawGumpArtToBlock(CopyRowTransparent, kBackgroundArt, {0, 0, block->width, block->height}, 0, 0, *block);
    const bool use565 = IsUse565();
    for (int32_t r = 0; r < kRows; ++r)
        for (int32_t c = 0; c < kColumns; ++c)
        {
            // The ramp index is one less than the hue: row 1, column 2 at shade 3 reads ramp 114
            // for hue 115.
            const uint16_t colour = HueRamp(static_cast<uint32_t>(1 + 100 * r + 5 * c + m_shade))[16];
            const uint16_t pixel = use565 ? To565(colour) : colour;
            const int32_t left = kGridLeft + kSwatchSide * c;
            const int32_t top = kGridTop + kSwatchSide * r;
            // The block limits matter when the background art gives a picture smaller than the
            // grid.
            for (int32_t y = top; y < top + kSwatchSide && y < block->height; ++y)
                for (int32_t x = left; x < left + kSwatchSide && x < block->width; ++x)
                    block->Row(y)[x] = pixel;
        }
    // A small plus sign on the chosen swatch.
    const int32_t index = std::max(m_selectedHue - kFirstHue, 0);
    // 37 is the grid's edge plus 3, which puts the 3-pixel plus in the middle of an 8-pixel
    // swatch. Hue 115 has index 113, so column 13 / 5 = 2 and row 1, giving (53, 45). Hues below 2
    // mark the first swatch.
    const int32_t x0 = 37 + kSwatchSide * ((index % 100) / kShades);
    const int32_t y0 = 37 + kSwatchSide * (index / 100);
    const auto mark = [&](int32_t x, int32_t y)
    {
        if (block->Contains(x, y))
            block->Row(y)[x] = kMarkColour;
    };
    for (int32_t i = 0; i < 3; ++i)
    {
        mark(x0 + i, y0 + 1);
        mark(x0 + 1, y0 + i);
    }
    if (m_previewOn != 0)
        PaintPreview(*block);
}

void CHueGump::PaintPreview(PixelBlock& block) const
{
    const StaticArtImage* image = GetStaticArtImage(static_cast<uint32_t>(kStaticArtBase + m_previewGraphic));
    // A graphic without an image falls back to the first static art; without that one too, no
    // preview is drawn.
    if (image == nullptr)
        image = GetStaticArtImage(kStaticArtBase);
    if (image == nullptr)
        return;
    const StaticTileData* const tile = GetStaticTileData(m_previewGraphic);
    const SpanRoutine span =
        tile != nullptr && (tile->flags & tileflag::kPartialHue) != 0 ? HueGreyRowOpaque : HueRowOpaque;
    // Centres the image in the space right of the grid, then shifts it 10 pixels left: a block 261
    // wide and an image 44 wide give 12 + 193 - 10 = 195.
    const int32_t x = (block.width - kGridRight - image->width) / 2 + kGridRight - 10;
    const int32_t y = block.height / 2 - image->height / 2;
    // Hue entries count from 0, one below the hue, as in Redraw's ramp index.
    SetCurrentHueEntry(m_selectedHue > 0 ? m_selectedHue - 1u : 0u);
    // The draw target is shared, so it is put back at the end; otherwise later drawing would land
    // in this picture, or in the scratch block after its release.
    const CDrawTarget saved = GetDrawTarget();
    if (!IsUse565())
    {
        SetDrawTarget(block.pixels.data(), block.stride, block.height);
        DrawArtClipped(span, image, kPreviewArea, x, y);
    }
    else
    {
        // The art's colours are 555: drawn apart, then converted into the picture.
        PixelBlock scratch(block.width, block.height, block.stride);
        SetDrawTarget(scratch.pixels.data(), scratch.stride, scratch.height);
        DrawArtClipped(span, image, kPreviewArea, x, y);
        // Both blocks have the same stride and height, so one index fits both. Zero pixels are
        // those the art left untouched, and the background stays there.
        for (size_t i = 0; i < scratch.pixels.size(); ++i)
            if (scratch.pixels[i] != 0)
                block.pixels[i] = To565(scratch.pixels[i]);
    }
    SetDrawTarget(saved);
}

uint16_t CHueGump::HueAtPoint(const int32_t x, const int32_t y, const uint16_t shade)
{
    if (!InsideGrid(x, y))
        return 0;
    // Each division drops the remainder before multiplying, which snaps the point to its swatch:
    // (60, 50) at shade 1 gives 2 * 100 + 3 * 5 + 1 + 2 = 218.
    return static_cast<uint16_t>((y - kGridTop) / kSwatchSide * 100 +
                                 (x - kGridLeft) / kSwatchSide * kShades + shade + kFirstHue);
}

// Callers check InsideGrid first; a point outside would set the hue to 0.
void CHueGump::SelectAt(const int32_t x, const int32_t y)
{
    m_selectedHue = HueAtPoint(x, y, m_shade);
    Redraw();
}

// Moves the hue by the shade difference, so the swatch stays the same: hue 115 at shade 3 becomes
// 113 at shade 1. The hue must be computed while m_shade still holds the old shade.
void CHueGump::ChangeShade(const int32_t shade)
{
    m_selectedHue = static_cast<uint16_t>(m_selectedHue + shade - m_shade);
    m_shade = static_cast<uint16_t>(shade);
    Redraw();
}

void CHueGump::ShadeLeft()
{
    if (m_shade > 0)
        ChangeShade(m_shade - 1);
    else
        Redraw();
    // The arrows bypass the slider, so its thumb is moved to match, if it still exists.
    if (IsLiveObject(m_thumb))
        m_thumb->SetPosition(m_shade, kMaxShade);
}

void CHueGump::ShadeRight()
{
    if (m_shade < kMaxShade)
        ChangeShade(m_shade + 1);
    else
        Redraw();
    if (IsLiveObject(m_thumb))
        m_thumb->SetPosition(m_shade, kMaxShade);
}

// The whole rectangle takes the mouse, the transparent parts of the picture included.
bool CHueGump::IsPointInside(const int32_t x, const int32_t y)
{
    const PixelBlock* const block = Frame(0);
    return block != nullptr && block->Contains(x, y);
}

void CHueGump::OnMouseDown(const int32_t x, const int32_t y)
{
    // BringToFront may end this gump's life, so the handle is checked before members are touched.
    const CLiveRef<CGump> self(this);
    BringToFront(0);
    if (!IsLiveObject(self))
        return;
    m_pressed = 1;
    m_dragAnchorX = x;
    m_dragAnchorY = y;
    // Where the press began decides the whole drag: from the grid it picks hues, from elsewhere it
    // moves the window.
    g_gridPress = InsideGrid(x, y);
    if (g_gridPress)
        SelectAt(x, y);
}

void CHueGump::HandleCapturedMouseMove(const int32_t x, const int32_t y)
{
    if (m_pressed == 0)
        return;
    // Points are relative to the gump, so the anchor stays fixed while the window follows the
    // pointer. A grid drag that leaves the grid keeps its last hue.
    if (!g_gridPress)
        MoveBy(x - m_dragAnchorX, y - m_dragAnchorY, true);
    else if (InsideGrid(x, y))
        SelectAt(x, y);
}

void CHueGump::OnMouseUp(int32_t, int32_t)
{
    m_pressed = 0;
    ReleaseCaptureGump(this);
}

void CHueGump::OnRightMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
    // A dye request is always answered: only OK closes its picker.
    if (m_dyeAnswer != 0)
        return;
    // Set before Destroy, because the destructor reads it to report -1.
    g_cancelled = true;
    Destroy(1);
}

void CHueGump::OnThumbMoved(const int32_t position, const int32_t range, CGump*)
{
    // Scales and rounds down, so position 60 of 100 gives 240 / 100 = 2 and shade 4 needs the very
    // end. An empty range means shade 0.
    const int32_t shade = range > 0 ? std::clamp(position * kMaxShade / range, 0, kMaxShade) : 0;
    if (shade != m_shade)
        ChangeShade(shade);
}

CHueGump* FindDyeHueGump(const uint32_t serial)
{
    // A picker stays listed until its destructor runs, hence the extra check that it is still
    // live.
    for (CHueGump* const picker : g_hueGumps)
        if (picker->AnswersDyeRequest() && picker->Serial() == serial && IsLiveObject(picker))
            return picker;
    return nullptr;
}
