/*
 * Composes button art and label into frame 0 and copies that picture to the screen. Draw derives
 * the face from the frame, hover and blink state and composes again only when it differs from
 * m_faceState; the label setters reset that field to force it. Draw also calls Update itself, so
 * each drawing of a visible button advances the blink.
 */
#include "gump/controls/LabelButtonGump.h"

#include "data/Cliloc.h"
#include "data/UnicodeFont.h"
#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"

#include <algorithm>

namespace
{

constexpr int kLabelFont = 1;
constexpr int32_t kLabelLineHeight = 16;

} // namespace

CLabelButtonGump::CLabelButtonGump(int32_t x, int32_t y, int32_t unused, int32_t mode, int32_t initialFrame,
                                   ButtonCallback callback, int32_t normalArt, int32_t pressedArt,
                                   int32_t shownWhileMinimized)
    : CButtonGump(x, y, unused, mode, initialFrame, callback, normalArt, pressedArt, shownWhileMinimized)
{
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(normalArt, width, height);
    // Draw composes into this picture and returns early when there is none.
    if (width > 0 && height > 0)
        MakeFrame(0, width, height);
    m_flashOffCount = 10;
    m_flashOnCount = 5;
}

void CLabelButtonGump::SetLabel(const char16_t* text)
{
    m_label = text != nullptr ? text : u"";
    m_faceState = kFaceNone;
    const CUnicodeFontScope font(kLabelFont);
    const int32_t textWidth = MeasureUnicodeWidth(m_label.GetText() != nullptr ? m_label.GetText() : u"");
    // Text wider than the button starts at 0 instead of left of the picture.
    m_labelX = std::max((m_width - textWidth) / 2, 0);
    const int32_t d = (m_height - kLabelLineHeight) / 2;
    // One pixel above centre, never negative: a height of 22 gives d = 3 and y = 2, while a height
    // of 18 gives 0.
    m_labelY = d < 2 ? 0 : d - 1;
}

void CLabelButtonGump::SetLabelById(int32_t clilocNumber)
{
    CWideString text;
    GetClilocString(text, clilocNumber, false);
    SetLabel(text.GetText());
}

void CLabelButtonGump::Update()
{
    if (m_flashArt == 0)
    {
        m_lit = 0;
        // Leaves the counter at the threshold, so the first update after a flash art is set lights
        // the button.
        m_flashCounter = m_flashOffCount;
        return;
    }
    ++m_flashCounter;
    // With the constructor's counts of 10 and 5 the face is dark for 11 updates and lit for 6.
    if (m_lit == 0 && m_flashCounter > m_flashOffCount)
    {
        m_lit = 1;
        m_flashCounter = 0;
    }
    else if (m_lit != 0 && m_flashCounter > m_flashOnCount)
    {
        m_lit = 0;
        m_flashCounter = 0;
    }
}

void CLabelButtonGump::Draw(const Rectangle& clip)
{
    PixelBlock* const block = Frame(0);
    if (m_visible == 0 || block == nullptr || block->pixels.empty())
        return;
    const CUnicodeFontScope font(kLabelFont);
    // Runs before the clip test so the blink keeps its pace while the button is outside the clip.
    Update();
    if (!MeetsClip(clip))
        return;
    FaceState state = kFaceNormal;
    // Pressed wins over hover and blink; without a hover art, neither of those changes the face.
    if (m_currentFrame == 1)
        state = kFacePressed;
    else if ((m_hover != 0 || m_lit != 0) && m_hoverArt != 0)
        state = kFaceLit;
    if (state != m_faceState)
    {
        m_faceState = state;
        const int32_t art = state == kFacePressed ? m_pressedArt : (state == kFaceLit ? m_hoverArt : m_artId);
        // A face without art keeps the last composed picture, although m_faceState has already
        // moved on.
        if (art != 0)
        {
            std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
            const Rectangle whole{0, 0, block->width, block->height};
            DrawGumpArtToBlock(CopyRowTransparent, art, whole, 0, 0, *block);
            const CDrawTarget target(block->pixels.data(), block->stride, block->height);
            const char16_t* const text = m_label.GetText() != nullptr ? m_label.GetText() : u"";
            // The pressed face moves its label down 2 pixels.
            const int32_t labelY = state == kFacePressed ? m_labelY + 2 : m_labelY;
            const uint16_t colour = state == kFaceNormal ? m_labelColour : kActiveLabelColour;
            DrawUnicodeLine(target, text, m_labelX, labelY, colour, whole);
        }
    }
    DrawOwnPixels(*this, clip);
}
