#pragma once

#include "core/Liveness.h"
#include "gump/GumpKinds.h"
#include "gump/PixelBlock.h"
#include "render/Rectangle.h"

#include <cstdint>
#include <memory>
#include <vector>

class CWideString;
class CWorldObject;

// Every window and control is a gump: a node of the gump tree. Top-level gumps hang in the manager's list
// (GumpManager.h), children under their parent; in both lists the head is the top-most gump. A gump owns its
// children and its pixel frames. Gumps live on the heap and are deleted with Destroy(1); a holder of a raw
// gump pointer tests it with IsLiveObject before use, and a handler that calls out to anything that may
// delete this gump, its parent or its caller tests itself again afterwards and returns at once when gone.
class CGump : public CLiveObject
{
public:
    // Light constructor: the one every derived constructor runs first; the derived one sets its size,
    // frames, art and debug name.
    CGump();
    // Full constructor: position, owner, frame count (zeroed frames, no pictures yet) and size. The third
    // word is not used.
    CGump(int32_t x, int32_t y, int32_t unused, CWorldObject* owner, int32_t frameCount, int32_t width,
          int32_t height);
    ~CGump() override;
    CGump(const CGump&) = delete;
    CGump& operator=(const CGump&) = delete;

    [[nodiscard]] int32_t GetX() const { return m_x; }
    [[nodiscard]] int32_t GetY() const { return m_y; }
    [[nodiscard]] const char* GetDebugName() const { return m_debugName; }

    // Deletes the gump (bit 0 frees it; gumps are always on the heap, so every caller passes 1).
    virtual void Destroy(int32_t flags);
    virtual void BringToFront(int32_t keepFocus);
    // The deepest gump under the point (relative to this gump).
    [[nodiscard]] virtual CGump* HitTest(int32_t x, int32_t y, const CGump* exclude);
    // Frame 0's pixels, null without a picture.
    [[nodiscard]] virtual uint16_t* GetPixels();
    virtual void Draw(const Rectangle& clip);
    [[nodiscard]] virtual bool IsPointInside(int32_t x, int32_t y);
    virtual void OnMouseDown(int32_t x, int32_t y);
    virtual void OnMouseUp(int32_t x, int32_t y);
    virtual void OnRightMouseDown(int32_t x, int32_t y);
    virtual void OnRightMouseUp(int32_t x, int32_t y);
    virtual void OnMouseWheel(int32_t x, int32_t y, int32_t delta);
    virtual void OnMouseOver(int32_t x, int32_t y);
    virtual void MouseLeave();
    virtual void HandleCapturedMouseMove(int32_t x, int32_t y);
    virtual void OnHoverTick();
    virtual void OnThumbMoved(int32_t position, int32_t range, CGump* thumb);
    virtual void OnThumbReleased(int32_t position, int32_t range, CGump* thumb);
    virtual void ResizeTo(int32_t width, int32_t height, int32_t unused);
    [[nodiscard]] virtual CWorldObject* ObjectAtPoint(int32_t x, int32_t y);
    virtual void HandleKey(uint32_t code);
    virtual void OnChildChanged(CGump* child);
    virtual void OnChildTab();
    virtual void OnChildEnter();
    virtual void OnChildEscape();
    virtual void OnChildClicked(CGump* child);
    virtual void OnChildDoubleClicked(CGump* child);
    virtual void Update();
    virtual bool HandleCommand(int32_t command, int32_t a, int32_t b);
    virtual void OpenChoiceList(CGump* child);
    virtual CWideString& GetToolTipString(CWideString& out, int32_t x, int32_t y);
    virtual void HandleButton(int32_t buttonId);
    // The edit a gump finishes when it loses the keyboard focus (text fields, lists, books...).
    virtual void EndKeyboardEdit();

    // Traits.
    [[nodiscard]] virtual bool IsDropTarget() const { return false; }
    [[nodiscard]] virtual bool IsGameAreaRelative() const { return false; }
    [[nodiscard]] virtual bool UsesTransparency() const { return true; }
    [[nodiscard]] virtual bool IsDisposable() const { return true; }

    // Kind predicates: a class adds its kinds to those of its base.
    [[nodiscard]] virtual GumpKindSet Kinds() const { return {}; }
    [[nodiscard]] bool HasKind(GumpKind kind) const { return Kinds().test(static_cast<size_t>(kind)); }
#define ZQ_GUMP_KIND_PREDICATE(name)                                                                         \
    [[nodiscard]] bool Is##name() const                                                                      \
    {                                                                                                        \
        return HasKind(GumpKind::name);                                                                      \
    }
    ZQ_GUMP_KINDS(ZQ_GUMP_KIND_PREDICATE)
#undef ZQ_GUMP_KIND_PREDICATE

    // Moving (GumpInput.cpp).
    void MoveBy(int32_t dx, int32_t dy, bool keepOnScreen);
    void MoveTo(int32_t x, int32_t y, bool keepOnScreen);
    void ClampToScreen();
    void ClampChildToParent();
    // Back from minimised: the place it had while minimised is kept for next time and the normal place is
    // taken again.
    void Restore();

    // Nine explicitly given arts (0 = none) into frame 0 inside the rectangle (GumpArtHelpers.cpp).
    void RenderNineSliceFrame(int32_t x, int32_t y, int32_t width, int32_t height, int32_t topLeft,
                              int32_t top, int32_t topRight, int32_t left, int32_t centre, int32_t right,
                              int32_t bottomLeft, int32_t bottom, int32_t bottomRight, bool transparent,
                              uint16_t hue, uint16_t greyHue);

    // Frames: frame i's picture, null when it has none.
    [[nodiscard]] PixelBlock* Frame(int32_t index);
    [[nodiscard]] int32_t FrameCount() const
    {
        return static_cast<int32_t>(m_frames.size());
    }
    void SetFrameCount(int32_t count);
    // Gives frame i a new zeroed picture of the size (and stride from the width).
    PixelBlock& MakeFrame(int32_t index, int32_t width, int32_t height);
    // Current size: the minimised size while minimised.
    [[nodiscard]] int32_t CurrentWidth() const
    {
        return m_minimized ? m_minimizedWidth : m_width;
    }
    [[nodiscard]] int32_t CurrentHeight() const
    {
        return m_minimized ? m_minimizedHeight : m_height;
    }
    void SetSize(int32_t width, int32_t height);

    // Fields (other gumps and the manager read and write them directly).
    const char* m_debugName = "normal gump";
    int32_t m_lastButtonId = 0;
    int32_t m_pressState = 0;
    int32_t m_currentFrame = 0;
    int32_t m_stride = 0;
    int32_t m_width = 0;
    int32_t m_height = 0;
    int32_t m_minimizedWidth = 0;
    int32_t m_minimizedHeight = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    int32_t m_minWidth = -1;
    int32_t m_minHeight = -1;
    int32_t m_maxWidth = -1;
    int32_t m_maxHeight = -1;
    CWorldObject* m_owner = nullptr;
    uint32_t m_ownerSerial = 0;
    CGump* m_next = nullptr;
    CGump* m_prev = nullptr;
    CGump* m_firstChild = nullptr;
    CGump* m_parent = nullptr;
    CGump* m_lastChild = nullptr;
    int32_t m_artId = -1;
    uint8_t m_group = 0;
    int32_t m_minimized = 0;
    int32_t m_visible = 1;
    int32_t m_dragAnchorX = 0;
    int32_t m_dragAnchorY = 0;
    int32_t m_normalX = 0;
    int32_t m_normalY = 0;
    int32_t m_minimizedX = 0;
    int32_t m_minimizedY = 0;
    int32_t m_minimizedSlot = -1;
    int32_t m_toolTipId = -123;
    uint8_t m_hitTestDisabled = 0;
    // Buttons only: shown (and hit) while the parent is minimised.
    int32_t m_shownWhileMinimized = 0;

protected:
    std::vector<std::unique_ptr<PixelBlock>> m_frames;
};

// Tooltip id that means "use the art id as the text id".
inline constexpr int32_t kToolTipFromArt = -123;
