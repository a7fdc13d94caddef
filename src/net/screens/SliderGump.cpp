/*
 * Turns a horizontal drag into a bounded value, and a value back into a knob position. The slider
 * paints its track into its own frame once and adds the knob as a child gump. While the knob is
 * dragged, a change of its x goes to the slider's knob listener, which sets m_value and notifies
 * the outer listener. PlaceKnob works the other way and calls neither listener.
 */
#include "net/screens/SliderGump.h"

#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "render/SpanRoutines.h"

#include <algorithm>

CSliderKnobGump::CSliderKnobGump(CSliderGump* slider) : m_slider(slider)
{
    m_debugName = "slidergump";
    SetFrameCount(1);
    SetSize(GumpArtWidth(CSliderGump::kKnobArt), GumpArtHeight(CSliderGump::kKnobArt));
    MakeFrame(0, m_width, m_height);
    Render();
}

void CSliderKnobGump::Render()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    DrawGumpArtToBlock(CopyRow, CSliderGump::kKnobArt, {0, 0, block->width, block->height}, 0, 0, *block);
}

void CSliderKnobGump::Draw(const Rectangle& clip)
{
    if (m_visible != 0)
        DrawOwnPixels(*this, clip);
}

bool CSliderKnobGump::IsPointInside(int32_t x, int32_t y)
{
    return m_visible != 0 && CGump::IsPointInside(x, y);
}

void CSliderKnobGump::OnMouseDown(int32_t x, int32_t)
{
    m_dragging = 1;
    m_dragAnchorX = x;
    // The capture brings later moves to the knob even when the pointer has left it; OnMouseUp
    // gives it back.
    SetCaptureGump(this);
}

void CSliderKnobGump::HandleCapturedMouseMove(int32_t x, int32_t)
{
    if (m_dragging == 0 || m_slider == nullptr)
        return;
    // The last x at which the whole knob fits in the track, or 0 for a knob wider than the track.
    const int32_t right = std::max(0, m_slider->m_width - m_width);
    // The anchor is the press point within the knob, so a knob at 20 pressed at 5 with the pointer
    // now at 12 goes to 27. The sum is 64-bit so that it cannot overflow before the clamp.
    const int32_t newX =
        static_cast<int32_t>(std::clamp<int64_t>(int64_t{m_x} + x - m_dragAnchorX, 0, right));
    const int32_t newY = std::clamp(m_y, 0, std::max(0, m_slider->m_height));
    if (newX == m_x && newY == m_y)
        return;
    // Taken before MoveBy changes the position. A move in y alone does not notify.
    const bool moved = newX != m_x;
    MoveBy(newX - m_x, newY - m_y, false);
    if (moved)
        m_slider->m_knobListener.Notify(newX);
}

void CSliderKnobGump::OnMouseUp(int32_t, int32_t)
{
    m_dragging = 0;
    ReleaseCaptureGump(this);
    Render();
}

CSliderGump::CSliderGump()
{
    m_debugName = "slidergump";
    const int32_t left = GumpArtWidth(kTrackLeftArt);
    const int32_t middle = GumpArtWidth(kTrackMiddleArt);
    const int32_t right = GumpArtWidth(kTrackRightArt);
    SetFrameCount(1);
    // The track is a left end, three middle pieces side by side and a right end.
    SetSize(left + 3 * middle + right, GumpArtHeight(kTrackMiddleArt));
    PixelBlock& block = MakeFrame(0, m_width, m_height);
    const Rectangle whole{0, 0, m_width, m_height};
    DrawGumpArtToBlock(CopyRow, kTrackLeftArt, whole, 0, 0, block);
    for (int32_t i = 0; i < 3; ++i)
        DrawGumpArtToBlock(CopyRow, kTrackMiddleArt, whole, left + i * middle, 0, block);
    DrawGumpArtToBlock(CopyRow, kTrackRightArt, whole, left + 3 * middle, 0, block);

    m_knobWidth = GumpArtWidth(kKnobArt);
    m_knob = new CSliderKnobGump(this);
    AddGump(m_knob, this);
}

void CSliderGump::Draw(const Rectangle& clip)
{
    if (m_visible != 0)
        CGump::Draw(clip);
}

bool CSliderGump::IsPointInside(int32_t x, int32_t y)
{
    if (m_visible == 0 || x < 0 || y < 0 || x >= m_width || y >= m_height)
        return false;
    return CGump::IsPointInside(x, y);
}

void CSliderGump::OnMouseDown(int32_t, int32_t)
{
    // A press on the track outside the knob starts no drag and leaves the value as it is.
    ReleaseCaptureGump(this);
}

void CSliderGump::OnMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

void CSliderGump::PlaceKnob()
{
    if (m_knob == nullptr)
        return;
    // A maximum of 0 would divide by zero: the knob then rests at the start.
    const int32_t x =
        m_maximum > 0 ? static_cast<int32_t>(int64_t{kKnobTravel - m_knobWidth} * m_value / m_maximum) : 0;
    // MoveBy takes a distance, hence the subtraction. With a knob 16 wide, value 50 of 100 belongs
    // at x 40.
    m_knob->MoveBy(x - m_knob->m_x, 0, false);
}

void CSliderGump::CKnobListener::Notify(int32_t x)
{
    CSliderGump& slider = m_slider;
    const int32_t travel = kKnobTravel - slider.m_knobWidth;
    // A knob as wide as the travel leaves no room to move: the value stays at the minimum.
    const int64_t value = travel > 0
                              ? slider.m_minimum + (int64_t{slider.m_maximum} - slider.m_minimum) * x / travel
                              : slider.m_minimum;
    // The track can be longer than the travel, so x may pass its end. For a range of 10 to 60 and
    // a travel of 80, x 40 gives 35, while x 88 gives 65 and is cut to 60.
    slider.m_value = static_cast<int32_t>(std::clamp<int64_t>(value, slider.m_minimum, slider.m_maximum));
    if (slider.m_listener != nullptr)
        slider.m_listener->Notify(slider.m_notifyValue);
}
