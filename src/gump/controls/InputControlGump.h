#pragma once

#include "gump/Gump.h"

#include <cstdint>
#include <string>
#include <string_view>

// The single-line field for 8-bit text and for numbers. It takes keys while it is the keyboard focus, keeps
// a caret and a horizontal scroll, renders itself into frame 0 and tells its parent about every change. A
// choice field shows its text and asks the parent for its drop-down list on a press.
class CInputControlGump : public CGump
{
public:
    enum Mode : uint8_t
    {
        kTextMode = 0,
        kNumberMode = 1,
        kChoiceMode = 2,
    };
    // The text buffer holds at most this many characters (the creator keeps the maximum below it).
    static constexpr int32_t kTextCapacity = 183;
    static constexpr uint16_t kCaretHue = 902;

    CInputControlGump(int32_t x, int32_t y, int32_t unused, int32_t width, int32_t height, int32_t mode,
                      int32_t maximum, int32_t font, uint16_t hue, bool focusable, bool centred,
                      bool barBackground);
    ~CInputControlGump() override;

    // Owners set the text and call Render; the text is cut to the capacity, and the caret and scroll are
    // kept inside it.
    void SetText(std::string_view text);
    [[nodiscard]] const std::string& Text() const { return m_text; }
    [[nodiscard]] int32_t Length() const { return static_cast<int32_t>(m_text.size()); }

    virtual void Render();

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void MouseLeave() override;
    void OnHoverTick() override;
    void HandleKey(uint32_t code) override;
    [[nodiscard]] GumpKindSet Kinds() const override
    {
        return CGump::Kinds() | KindSet(GumpKind::InputControl);
    }

    int32_t m_held = 0;
    int32_t m_buttonDown = 0;
    uint32_t m_firstClickTime = 0;
    int32_t m_clickState = 0;
    int32_t m_focusable = 0;
    int32_t m_password = 0;
    int32_t m_readOnly = 0;
    int32_t m_centred = 0;
    int32_t m_alphanumericOnly = 0;
    int32_t m_nameFilter = 0;
    int32_t m_barBackground = 0;
    int32_t m_noBackground = 0;
    int32_t m_widthLimit = 0;
    int32_t m_hover = 0;
    int32_t m_highlight = 0;
    uint16_t m_emptyArt = 0;
    uint16_t m_hoverArt = 0;
    uint16_t m_highlightArt = 0;
    uint8_t m_leftMargin = 3;
    uint8_t m_topMargin = 2;
    uint8_t m_mode = kTextMode;
    uint32_t m_value = 0;
    uint16_t m_readOnlyArt = 0;
    int32_t m_maximum = 0;
    int32_t m_caret = 0;
    int32_t m_scroll = 0;
    uint16_t m_font = 0;
    uint16_t m_hue = 0;

protected:
    // The hue the text is drawn in; the styled field changes it with hover and highlight.
    [[nodiscard]] virtual uint16_t TextHue() const { return m_hue; }
    // Draws the background into the block; the styled field always draws its bar.
    virtual void RenderBackground(PixelBlock& block);
    // Whether hovering changes the picture.
    [[nodiscard]] virtual bool HoverChangesPicture() const { return m_hoverArt != 0; }

    std::string m_text;

private:
    // What the field shows: the printed value, the stars of a password, or the text.
    [[nodiscard]] std::string ShownText() const;
    void KeepCaretInView();
    void FixScrollAfterLeftMove();
    void InsertCharacter(uint32_t code);
    void DeleteCharacter(bool forward);
    // False when the parent went in the call (the caller returns at once).
    bool NotifyChanged();
};

// The field of the login and character screens: a fixed bar background (arts 3000-3002), a text hue while
// hovered and another while marked active, and an optional icon at the right end.
class CStyledInputControlGump : public CInputControlGump
{
public:
    static constexpr int32_t kBarArt = 3000;

    CStyledInputControlGump(int32_t x, int32_t y, int32_t unused, int32_t width, int32_t height, int32_t mode,
                            int32_t maximum, int32_t font, uint16_t hue, bool focusable, bool centred,
                            bool barBackground);

    void Render() override;

    int32_t m_iconArt = -1;
    uint16_t m_hoverHue = 0;
    uint16_t m_highlightHue = 0;

protected:
    [[nodiscard]] uint16_t TextHue() const override;
    void RenderBackground(PixelBlock& block) override;
    [[nodiscard]] bool HoverChangesPicture() const override { return m_hoverArt != 0 || m_hoverHue != 0; }
};
