#pragma once

#include "gump/Gump.h"
#include "gump/controls/ChoicePress.h"

#include <cstdint>
#include <string>
#include <string_view>

class CDrawTarget;
struct PixelBlock;

// What the 8-bit and the UTF-16 fields do differently: the string, its limit, and the font engine that
// measures and draws it. The ASCII engine measures in the field's own font; the Unicode engine in the
// currently selected Unicode font (the font argument is then only used for the three-dot cut).
struct AsciiTextKind
{
    using Char = char;
    using String = std::string;
    static constexpr int32_t kCapacity = 183;
    // The caret glyph sits this far below the text's base line.
    static constexpr int32_t kCaretDrop = 2;

    [[nodiscard]] static int32_t Ascent(int font);
    [[nodiscard]] static int32_t PrefixWidth(int font, int32_t count, const Char* text);
    [[nodiscard]] static int32_t CharsThatFit(int font, const Char* text, int32_t width);
    [[nodiscard]] static int32_t Advance(int font, Char unit);
    [[nodiscard]] static bool HasGlyph(int font, uint32_t code);
    [[nodiscard]] static int32_t WrappedHeight(int font, const Char* text, int32_t wrapWidth);
    static void CaretPosition(int font, int32_t index, const Char* text, int32_t wrapWidth, int32_t& x,
                              int32_t& y);
    [[nodiscard]] static int32_t CharsBeforePoint(int font, const Char* text, int32_t wrapWidth, int32_t x,
                                                  int32_t y);
    // paint: a hue for the ASCII engine, a colour for the Unicode one.
    static void DrawLine(const CDrawTarget& target, int font, int32_t x, int32_t y, uint16_t paint,
                         const Char* text, const Rectangle& clip);
    static void DrawWrapped(const CDrawTarget& target, int font, int32_t x, int32_t y, uint16_t paint,
                            const Char* text, int32_t wrapWidth, const Rectangle& clip);
    // Always in the ASCII font, with a hue.
    static void DrawEllipsis(const CDrawTarget& target, int font, int32_t x, int32_t y, uint16_t hue,
                             const Char* text, const Rectangle& clip);
};

struct UnicodeTextKind
{
    using Char = char16_t;
    using String = std::u16string;
    static constexpr int32_t kCapacity = 181;
    static constexpr int32_t kCaretDrop = 0;

    [[nodiscard]] static int32_t Ascent(int font);
    [[nodiscard]] static int32_t PrefixWidth(int font, int32_t count, const Char* text);
    [[nodiscard]] static int32_t CharsThatFit(int font, const Char* text, int32_t width);
    [[nodiscard]] static int32_t Advance(int font, Char unit);
    [[nodiscard]] static bool HasGlyph(int font, uint32_t code);
    [[nodiscard]] static int32_t WrappedHeight(int font, const Char* text, int32_t wrapWidth);
    static void CaretPosition(int font, int32_t index, const Char* text, int32_t wrapWidth, int32_t& x,
                              int32_t& y);
    [[nodiscard]] static int32_t CharsBeforePoint(int font, const Char* text, int32_t wrapWidth, int32_t x,
                                                  int32_t y);
    static void DrawLine(const CDrawTarget& target, int font, int32_t x, int32_t y, uint16_t paint,
                         const Char* text, const Rectangle& clip);
    static void DrawWrapped(const CDrawTarget& target, int font, int32_t x, int32_t y, uint16_t paint,
                            const Char* text, int32_t wrapWidth, const Rectangle& clip);
    static void DrawEllipsis(const CDrawTarget& target, int font, int32_t x, int32_t y, uint16_t hue,
                             const Char* text, const Rectangle& clip);
};

// The single-line (or wrapped) text field over one text kind: caret, horizontal scroll, the number and
// choice modes, filters, limits, double-click detection and the notifications to the parent. The 8-bit
// and the UTF-16 fields are this one implementation; each says how it paints its text and caret.
template <typename Kind> class CTextInputBase : public CGump
{
public:
    using Char = typename Kind::Char;
    using String = typename Kind::String;
    using StringView = std::basic_string_view<Char>;

    enum Mode : uint8_t
    {
        kTextMode = 0,
        kNumberMode = 1,
        kChoiceMode = 2,
    };
    // The text buffer holds at most this many characters (the maximum is kept below it).
    static constexpr int32_t kTextCapacity = Kind::kCapacity;
    static constexpr uint16_t kCaretHue = 902;
    static constexpr int32_t kChooserArt = 2445;
    static constexpr int32_t kWideChooserArt = 2446;
    static constexpr int32_t kChooserMarkArt = 2437;
    static constexpr int32_t kDropDownMarkArt = 5009;

    ~CTextInputBase() override;

    // Owners set the text and call Render; the text is cut to the capacity, and the caret and scroll are
    // kept inside it.
    void SetText(StringView text);
    [[nodiscard]] const String& Text() const { return m_text; }
    [[nodiscard]] int32_t Length() const { return static_cast<int32_t>(m_text.size()); }

    virtual void Render() = 0;

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void MouseLeave() override;
    void OnHoverTick() override;
    void HandleKey(uint32_t code) override;

    ChoicePress m_press;
    int32_t m_focusable = 0;
    int32_t m_password = 0;
    int32_t m_readOnly = 0;
    int32_t m_centred = 0;
    int32_t m_alphanumericOnly = 0;
    int32_t m_barBackground = 0;
    int32_t m_noBackground = 0;
    int32_t m_wrapped = 0;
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

protected:
    // A field of the given size drawing no background.
    CTextInputBase(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode, int32_t maximum,
                   int32_t font, bool focusable, bool centred, bool barBackground);
    // A field sized by its background art (one taller); a non-zero width stretches it as a bar.
    CTextInputBase(int32_t x, int32_t y, int32_t backgroundArt, int32_t readOnlyArt, int32_t mode,
                   int32_t maximum, int32_t font, bool focusable, bool centred, int32_t width);

    // The background and the text with its caret, into frame 0.
    void RenderField();
    virtual void RenderBackground(PixelBlock& block);
    // The text's paint (a hue or a colour, as the kind draws) and the caret's.
    [[nodiscard]] virtual uint16_t TextPaint() const = 0;
    [[nodiscard]] virtual uint16_t CaretPaint() const = 0;
    // The hue of a centred text cut with three dots (always drawn by the ASCII engine).
    [[nodiscard]] virtual uint16_t EllipsisHue() const = 0;
    // Whether hovering changes the picture.
    [[nodiscard]] virtual bool HoverChangesPicture() const { return m_hoverArt != 0; }
    // Filters beyond the glyph test and the alphanumeric filter.
    [[nodiscard]] virtual bool AcceptsCharacter(uint32_t code) const;
    // The second click of a double click was released; the parent is told after this.
    virtual void OnDoubleClickReleased() {}
    // False when the parent went in the call (the caller returns at once).
    bool NotifyChanged();

    String m_text;

private:
    // What the field shows: the printed value, the stars of a password, or the text.
    [[nodiscard]] String ShownText() const;
    void KeepCaretInView();
    void FixScrollAfterLeftMove();
    void InsertCharacter(uint32_t code);
    void DeleteCharacter(bool forward);
    // True when the text with a caret glyph after it no longer fits the field's height (wrapped) or width.
    [[nodiscard]] bool Overflows() const;
};

extern template class CTextInputBase<AsciiTextKind>;
extern template class CTextInputBase<UnicodeTextKind>;
