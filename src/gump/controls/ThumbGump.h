#pragma once

#include "gump/Gump.h"

#include <cstdint>
#include <span>

// The draggable knob of a scroll bar. It moves along a straight track, vertical or horizontal, and tells
// its parent where it is as a position out of a range (OnThumbMoved while dragged, OnThumbReleased at the
// end); the parent places it from its own scroll state.
class CThumbGump : public CGump
{
public:
    // The track runs from (x, y) to trackEnd (the far end of the thumb's travel plus its own size). The
    // parent link is set here; the creator adds the thumb to the parent.
    CThumbGump(int32_t x, int32_t y, int32_t vertical, int32_t trackEnd, CGump* parent, int32_t art);

    // Places the thumb at a out of b along its axis (at the start when b is 0), held to the track. Nothing
    // is redrawn.
    void SetPosition(int32_t a, int32_t b);

    // What a journal-line view tells its vertical thumb: the text area's left and right edges, its lines
    // (8-bit texts), the first line shown and the pixels of it scrolled away.
    struct TextListView
    {
        int32_t left = 0;
        int32_t right = 0;
        std::span<const char* const> lines;
        size_t firstVisible = 0;
        int32_t pixelOffset = 0;
    };
    // Places the thumb by the share of the lines' wrapped height that lies above the view.
    void SyncToTextList(const TextListView& view);

    // Along the thumb's axis: how far it stands from the track's start, and the track's length.
    [[nodiscard]] int32_t Position() const;
    [[nodiscard]] int32_t Range() const;

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void MouseLeave() override;
    void HandleCapturedMouseMove(int32_t x, int32_t y) override;
    [[nodiscard]] GumpKindSet Kinds() const override { return CGump::Kinds() | KindSet(GumpKind::ThumbGump); }

    int32_t m_vertical = 0;
    int32_t m_hover = 0;
    int32_t m_minX = 0;
    int32_t m_maxX = 0;
    int32_t m_minY = 0;
    int32_t m_maxY = 0;
    uint16_t m_hoverArt = 0;
    int32_t m_dragging = 0;
};
