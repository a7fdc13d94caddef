/*
 * Implements an editable text field once for two text kinds, whose static functions forward to the
 * ASCII or the Unicode font engine. Input arrives through HandleKey and the mouse handlers, which
 * change m_text or m_value, keep m_caret and m_scroll in step, and then call Render and tell the
 * parent. RenderField composes background, text and caret into frame 0, and Draw only shows that
 * frame, so a change stays unseen until Render has run. Calls to the parent may destroy the field,
 * so code that goes on afterwards first checks a CLiveRef taken before the call.
 */
#include "gump/controls/TextInputBase.h"

#include "app/CursorState.h"
#include "data/AsciiFont.h"
#include "data/UnicodeFont.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "platform/Clock.h"
#include "platform/Messages.h"
#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <cstdio>

namespace
{

// These control codes reach HandleKey in the same argument as printable characters, so they must
// be dealt with before the glyph test.
constexpr uint32_t kBackspace = 8;
constexpr uint32_t kTab = 9;
constexpr uint32_t kEnter = 13;
constexpr uint32_t kEscape = 27;

// Converts unit by unit, which is right for 7-bit ASCII only: where char is signed, a higher byte
// would be sign-extended in a wide string. The callers here pass printed numbers and an
// underscore.
template <typename String> String FromAscii(const char* text)
{
    String made;
    for (; *text != 0; ++text)
        made.push_back(static_cast<typename String::value_type>(*text));
    return made;
}

// Only the ASCII letters and digits: the UTF-16 field must not hand wide units to the C library.
bool IsAsciiAlphanumeric(uint32_t code)
{
    return (code >= '0' && code <= '9') || (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z');
}

// Measures a sample with a capital and a descender, so the result belongs to the font and not to
// the text in the field. A failed measurement gives 0, which leaves the base line on the top
// margin.
int32_t AsciiAscent(int font)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    if (!MeasureAsciiText(font, "Aq", width, height, ascent))
        return 0;
    return ascent;
}

} // namespace

// The 8-bit engine.

int32_t AsciiTextKind::Ascent(int font)
{
    return AsciiAscent(font);
}

int32_t AsciiTextKind::PrefixWidth(int font, int32_t count, const Char* text)
{
    return AsciiTextWidthN(font, count, text);
}

int32_t AsciiTextKind::CharsThatFit(int font, const Char* text, int32_t width)
{
    return AsciiCharsThatFit(font, text, width);
}

int32_t AsciiTextKind::Advance(int font, Char unit)
{
    // The cast keeps characters above 127 from becoming negative glyph numbers where char is
    // signed.
    return GetAsciiGlyphWidth(font, static_cast<unsigned char>(unit));
}

bool AsciiTextKind::HasGlyph(int font, uint32_t code)
{
    // The upper bound matters because InsertCharacter narrows the code to one byte: without it,
    // 0x141 could be stored as 0x41, the letter A.
    return code >= 32 && code <= 255 && AsciiFontHasGlyph(font, static_cast<int>(code));
}

int32_t AsciiTextKind::WrappedHeight(int font, const Char* text, int32_t wrapWidth)
{
    int32_t widest = 0;
    int32_t total = 0;
    int32_t ascent = 0;
    // A failed measurement counts as height 0, which Overflows takes as fitting in any field of
    // positive height.
    if (!MeasureAsciiTextWrapped(font, text, wrapWidth, widest, total, ascent, 0))
        return 0;
    return total;
}

void AsciiTextKind::CaretPosition(int font, int32_t index, const Char* text, int32_t wrapWidth, int32_t& x,
                                  int32_t& y)
{
    // Both results are zeroed first, so the caller gets the text's start if the engine leaves them
    // unset.
    x = 0;
    y = 0;
    GetAsciiCaretPosition(font, index, text, wrapWidth, x, y);
}

int32_t AsciiTextKind::CharsBeforePoint(int font, const Char* text, int32_t wrapWidth, int32_t x, int32_t y)
{
    return FitAsciiTextInRect(font, text, wrapWidth, x, y);
}

void AsciiTextKind::DrawLine(const CDrawTarget& target, int font, int32_t x, int32_t y, uint16_t paint,
                             const Char* text, const Rectangle& clip)
{
    static_cast<void>(DrawAsciiText(x, y, font, paint, text, target, clip));
}

void AsciiTextKind::DrawWrapped(const CDrawTarget& target, int font, int32_t x, int32_t y, uint16_t paint,
                                const Char* text, int32_t wrapWidth, const Rectangle& clip)
{
    // The wrapped drawing starts at the block's top; y is the first line's base line.
    static_cast<void>(
        DrawAsciiTextWrapped(x, y - AsciiAscent(font), font, paint, text, wrapWidth, target, clip, 0, 0, 0));
}

void AsciiTextKind::DrawEllipsis(const CDrawTarget& target, int font, int32_t x, int32_t y, uint16_t hue,
                                 const Char* text, const Rectangle& clip)
{
    static_cast<void>(DrawAsciiTextEllipsis(x, y, font, hue, text, target, clip));
}

// The UTF-16 engine, in the currently selected Unicode font.

int32_t UnicodeTextKind::Ascent(int)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t baseline = 0;
    // The result depends on the Unicode font selected at the time of the call, so the same font
    // must be selected for measuring and for drawing.
    MeasureUnicodeLine(u"Aq", width, height, baseline);
    return baseline;
}

int32_t UnicodeTextKind::PrefixWidth(int, int32_t count, const Char* text)
{
    return MeasureUnicodePrefix(count, text);
}

int32_t UnicodeTextKind::CharsThatFit(int, const Char* text, int32_t width)
{
    return CountUnicodeCharsThatFit(text, width);
}

int32_t UnicodeTextKind::Advance(int, Char unit)
{
    return GetUnicodeCharAdvance(unit);
}

bool UnicodeTextKind::HasGlyph(int, uint32_t code)
{
    // The field stores one 16-bit unit per character and the caret steps by units, so a code that
    // would need a surrogate pair is refused. The space is accepted without asking the font for a
    // glyph.
    if (code > 0xFFFF)
        return false;
    return code == ' ' || HasUnicodeGlyph(static_cast<char16_t>(code));
}

int32_t UnicodeTextKind::WrappedHeight(int, const Char* text, int32_t wrapWidth)
{
    int32_t widest = 0;
    int32_t total = 0;
    int32_t baseline = 0;
    MeasureUnicodeTextWrapped(text, wrapWidth, widest, total, baseline);
    return total;
}

void UnicodeTextKind::CaretPosition(int, int32_t index, const Char* text, int32_t wrapWidth, int32_t& x,
                                    int32_t& y)
{
    x = 0;
    y = 0;
    GetUnicodeCaretPosition(index, text, wrapWidth, x, y);
}

int32_t UnicodeTextKind::CharsBeforePoint(int, const Char* text, int32_t wrapWidth, int32_t x, int32_t y)
{
    return FitUnicodeTextInRect(text, wrapWidth, x, y);
}

void UnicodeTextKind::DrawLine(const CDrawTarget& target, int, int32_t x, int32_t y, uint16_t paint,
                               const Char* text, const Rectangle& clip)
{
    DrawUnicodeLine(target, text, x, y, paint, clip);
}

void UnicodeTextKind::DrawWrapped(const CDrawTarget& target, int, int32_t x, int32_t y, uint16_t paint,
                                  const Char* text, int32_t wrapWidth, const Rectangle& clip)
{
    DrawUnicodeTextWrapped(target, wrapWidth, text, x, y, paint, clip, 0);
}

void UnicodeTextKind::DrawEllipsis(const CDrawTarget& target, int font, int32_t x, int32_t y, uint16_t hue,
                                   const Char* text, const Rectangle& clip)
{
    // y is the Unicode line's top; the ASCII engine wants its base line.
    static_cast<void>(
        DrawWideTextEllipsisInAsciiFont(x, y + AsciiAscent(font), font, hue, text, target, clip));
}

// The field.

template <typename Kind>
CTextInputBase<Kind>::CTextInputBase(int32_t x, int32_t y, int32_t width, int32_t height, int32_t mode,
                                     int32_t maximum, int32_t font, bool focusable, bool centred,
                                     bool barBackground)
    : m_focusable(focusable ? 1 : 0), m_centred(centred ? 1 : 0), m_barBackground(barBackground ? 1 : 0),
      m_noBackground(1), m_mode(static_cast<uint8_t>(mode)),
      m_maximum(mode == kNumberMode ? maximum : std::clamp(maximum, 0, kTextCapacity)),
      m_caret(mode == kNumberMode ? 1 : 0), m_font(static_cast<uint16_t>(font))
{
    // The normal and minimized positions start equal to the current one, so all three agree from
    // the beginning.
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    SetSize(width, height);
    // The frame count is set before the frame is made. RenderField returns without drawing if
    // frame 0 does not exist.
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, m_width, m_height));
}

// What maximum means depends on the mode: in number mode it is the largest value and is stored as
// given, otherwise it is a length held between 0 and kTextCapacity. A maximum of 500 thus stays
// 500 for a number but becomes 183 for 8-bit text. A number field starts with its caret at 1,
// behind the single digit of the value 0.
template <typename Kind>
CTextInputBase<Kind>::CTextInputBase(int32_t x, int32_t y, int32_t backgroundArt, int32_t readOnlyArt,
                                     int32_t mode, int32_t maximum, int32_t font, bool focusable,
                                     bool centred, int32_t width)
    : m_focusable(focusable ? 1 : 0), m_centred(centred ? 1 : 0), m_barBackground(width != 0 ? 1 : 0),
      m_mode(static_cast<uint8_t>(mode)), m_readOnlyArt(static_cast<uint16_t>(readOnlyArt)),
      m_maximum(mode == kNumberMode ? maximum : std::clamp(maximum, 0, kTextCapacity)),
      m_caret(mode == kNumberMode ? 1 : 0), m_font(static_cast<uint16_t>(font))
{
    m_artId = backgroundArt;
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    int32_t artWidth = 0;
    int32_t artHeight = 0;
    GetGumpArtSize(backgroundArt, artWidth, artHeight);
    // A given width replaces only the art's width; the height still comes from the art. Art 20
    // high makes a field 21 high.
    SetSize(width != 0 ? width : artWidth, artHeight + 1);
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, m_width, m_height));
}

// g_focusGump is a plain pointer shared by all gumps, so it must be cleared here or it would
// dangle after the field is gone.
template <typename Kind> CTextInputBase<Kind>::~CTextInputBase()
{
    if (g_focusGump == this)
        g_focusGump = nullptr;
}

// Only the capacity is applied here; m_maximum limits typed characters alone. The scroll stops one
// short of the length, so a non-empty text keeps at least one character in view: with caret 5 and
// scroll 3, setting "ab" leaves caret 2 and scroll 1. Nothing is drawn and the parent is not told.
template <typename Kind> void CTextInputBase<Kind>::SetText(StringView text)
{
    m_text.assign(text.substr(0, static_cast<size_t>(kTextCapacity)));
    m_caret = std::clamp(m_caret, 0, Length());
    m_scroll = std::clamp(m_scroll, 0, std::max(Length() - 1, 0));
}

template <typename Kind> typename Kind::String CTextInputBase<Kind>::ShownText() const
{
    if (m_mode == kNumberMode)
    {
        // Sixteen bytes hold any 32-bit value: at most ten digits, a sign and the terminator.
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(m_value));
        return FromAscii<String>(buffer);
    }
    // One star per stored unit keeps m_caret and m_scroll valid as indexes into both the stars and
    // the real text.
    if (m_password != 0)
        return String(m_text.size(), Char('*'));
    return m_text;
}

template <typename Kind> void CTextInputBase<Kind>::RenderBackground(PixelBlock& block)
{
    // The first state that is set and also has an art wins, in the order highlight, hover, empty,
    // read-only. A state whose art is 0 is passed over, so a hovered, empty field without a hover
    // art shows m_emptyArt. With no match the field's own art stays.
    int32_t art = m_artId;
    if (m_highlight != 0 && m_highlightArt != 0)
        art = m_highlightArt;
    else if (m_hover != 0 && m_hoverArt != 0)
        art = m_hoverArt;
    else if (m_text.empty() && m_emptyArt != 0)
        art = m_emptyArt;
    else if (m_readOnly != 0 && m_readOnlyArt != 0)
        art = m_readOnlyArt;
    // Clearing comes before the early return, so a field without a background still loses its
    // previous text and caret.
    std::fill(block.pixels.begin(), block.pixels.end(), uint16_t{0});
    if (m_noBackground != 0)
        return;
    if (m_barBackground != 0)
        DrawThreePieceBar(art, block);
    else
        DrawGumpArtToBlock(CopyRowTransparent, art, {0, 0, block.width, block.height}, 0, 0, block);
}

// Draws in one of three ways. A field with the focus shows its text from the scroll position with
// a caret and is never centred; a centred one without the focus shows the whole text from its
// start; any other shows the text from the scroll position without a caret.
template <typename Kind> void CTextInputBase<Kind>::RenderField()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    RenderBackground(*block);
    const int font = m_font;
    // The margins are taken off both sides: a field of 100 by 20 with margins 3 and 2 clips to x
    // from 3 to 97 and y from 2 to 18.
    const Rectangle clip{m_leftMargin, m_topMargin, m_width - m_leftMargin, m_height - m_topMargin};
    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    const uint16_t paint = TextPaint();
    const String shown = ShownText();
    const int32_t length = static_cast<int32_t>(shown.size());
    // The shown string can be shorter than m_scroll, as the printed value of a number field is
    // unrelated to m_text. The clamp keeps fromScroll inside the string or on its terminator. That
    // pointer refers into shown, which must therefore stay alive and unchanged until drawing is
    // done.
    const int32_t scroll = std::clamp(m_scroll, 0, length);
    const Char* const fromScroll = shown.c_str() + scroll;
    const int32_t baseLine = m_topMargin + Kind::Ascent(font);
    const int32_t wrapWidth = m_width - 2 * m_leftMargin;
    const bool wrapped = m_wrapped != 0 && m_mode != kNumberMode && m_password == 0;
    static const String caretGlyph = FromAscii<String>("_");

    if (g_focusGump == this)
    {
        // The caret is counted from the first visible character: caret 12 with scroll 8 gives 4,
        // and the width of those four characters places it.
        const int32_t caret = std::clamp(m_caret, scroll, length) - scroll;
        int32_t caretX = 0;
        int32_t caretLine = 0;
        if (wrapped)
        {
            Kind::DrawWrapped(target, font, m_leftMargin, baseLine, paint, fromScroll, wrapWidth, clip);
            Kind::CaretPosition(font, caret, fromScroll, wrapWidth, caretX, caretLine);
        }
        else
        {
            Kind::DrawLine(target, font, m_leftMargin, baseLine, paint, fromScroll, clip);
            caretX = Kind::PrefixWidth(font, caret, fromScroll);
        }
        // The caret is an underscore drawn with the field's own font engine after the text, so it
        // lies on top. On a single line caretLine stays 0.
        Kind::DrawLine(target, font, m_leftMargin + caretX, baseLine + caretLine + Kind::kCaretDrop,
                       CaretPaint(), caretGlyph.c_str(), clip);
        return;
    }
    // Passwords are left out and go to the plain drawing at the end.
    if (m_centred != 0 && m_password == 0)
    {
        const int32_t width = Kind::PrefixWidth(font, length, shown.c_str());
        if (m_mode == kNumberMode)
        {
            Kind::DrawLine(target, font, (m_width - width) / 2, baseLine, paint, shown.c_str(), clip);
            return;
        }
        // Either way the text must be narrower than the field less both side margins: a field 100
        // wide with margin 3 centres up to 93 pixels, and 94 or more are cut with dots.
        const bool fits =
            m_readOnly != 0 ? width < clip.right - clip.left : width + 2 * m_leftMargin < m_width;
        if (fits)
            Kind::DrawLine(target, font, (m_width - width) / 2, baseLine, paint, shown.c_str(), clip);
        else
            Kind::DrawEllipsis(target, font, m_leftMargin, baseLine, EllipsisHue(), shown.c_str(), clip);
        if (m_readOnly != 0)
            return;
        // The drop-down mark at the right end.
        const Rectangle whole{0, 0, block->width, block->height};
        // The marks are placed from the right edge and drawn after the text, so they cover
        // whatever lies beneath. In a field 100 wide with margin 3 they start at x 86, 82 and 88
        // in the order of these branches.
        if (m_artId == kChooserArt)
            DrawGumpArtToBlock(CopyRowTransparent, kChooserMarkArt, whole, m_width - m_leftMargin - 11,
                               m_topMargin + 2, *block);
        else if (m_artId == kWideChooserArt)
            DrawGumpArtToBlock(CopyRowTransparent, kChooserMarkArt, whole, m_width - m_leftMargin - 15,
                               m_topMargin + 2, *block);
        else
            DrawGumpArtToBlock(CopyRowTransparent, kDropDownMarkArt, whole, m_width - m_leftMargin - 9, 1,
                               *block);
        return;
    }
    if (wrapped)
        Kind::DrawWrapped(target, font, m_leftMargin, baseLine, paint, fromScroll, wrapWidth, clip);
    else
        Kind::DrawLine(target, font, m_leftMargin, baseLine, paint, fromScroll, clip);
}

template <typename Kind> void CTextInputBase<Kind>::Draw(const Rectangle& clip)
{
    if (m_visible != 0)
        DrawOwnPixels(*this, clip);
}

template <typename Kind> bool CTextInputBase<Kind>::IsPointInside(int32_t x, int32_t y)
{
    return IsPointInOwnPixels(*this, x, y);
}

template <typename Kind> void CTextInputBase<Kind>::KeepCaretInView()
{
    // A wrapped field shows its text on further lines instead of scrolling it away.
    if (m_widthLimit != 0 || m_wrapped != 0 || m_scroll >= Length())
        return;
    const int font = m_font;
    const String shown = ShownText();
    const int32_t length = static_cast<int32_t>(shown.size());
    const int32_t fitting = Kind::CharsThatFit(font, shown.c_str() + m_scroll, m_width - 12);
    if (m_caret < m_scroll + fitting)
        return;
    // From here the caret lies at or behind the first character that does not fit. The width
    // between the two is the excess, and leading characters are scrolled off until their advances
    // cover it. With scroll 0, ten characters fitting, the caret at 12 and 8 pixels each, the
    // excess is 16 and the scroll becomes 2. The loop leaves at least one character in view.
    const int32_t firstHidden = std::min(m_scroll + fitting, length);
    int32_t excess = Kind::PrefixWidth(font, m_caret - firstHidden, shown.c_str() + firstHidden);
    while (excess > 0 && m_scroll < length - 1)
    {
        excess -= Kind::Advance(font, shown[static_cast<size_t>(m_scroll)]);
        ++m_scroll;
    }
}

template <typename Kind> void CTextInputBase<Kind>::FixScrollAfterLeftMove()
{
    // Scrolling back by up to eight characters at once shows some text before the caret: caret 9
    // with scroll 10 gives scroll 2, and caret 4 with scroll 5 gives 0.
    if (m_caret < m_scroll)
        m_scroll = std::max(m_scroll - 8, 0);
}

// The result says whether this field outlived the callback; without a live parent nothing is
// called, so it is true. Callers that ignore the result must not touch the field afterwards, which
// is why they notify as their last step.
template <typename Kind> bool CTextInputBase<Kind>::NotifyChanged()
{
    if (!IsLiveObject(m_parent))
        return true;
    const CLiveRef<CGump> self(this);
    m_parent->OnChildChanged(this);
    return IsLiveObject(self);
}

template <typename Kind> bool CTextInputBase<Kind>::AcceptsCharacter(uint32_t code) const
{
    return m_alphanumericOnly == 0 || IsAsciiAlphanumeric(code);
}

template <typename Kind> bool CTextInputBase<Kind>::Overflows() const
{
    if (m_wrapped == 0 && m_widthLimit == 0)
        return false;
    const String withCaret = m_text + Char('_');
    if (m_wrapped != 0)
        return Kind::WrappedHeight(m_font, withCaret.c_str(), m_width - 6) >= m_height;
    const auto length = static_cast<int32_t>(withCaret.size());
    return Kind::PrefixWidth(m_font, length, withCaret.c_str()) >= m_width - 6;
}

template <typename Kind> void CTextInputBase<Kind>::DeleteCharacter(bool forward)
{
    if (m_text.empty())
        return;
    // Deleting forward is done as a step to the right followed by a backspace: in "abc" with the
    // caret at 1, the caret goes to 2, "b" is erased and the caret returns to 1. At the end of the
    // text there is nothing to delete.
    if (forward)
    {
        if (m_caret >= Length())
            return;
        ++m_caret;
    }
    if (m_caret > 0)
    {
        m_text.erase(static_cast<size_t>(m_caret - 1), 1);
        --m_caret;
    }
    FixScrollAfterLeftMove();
    Render();
    static_cast<void>(NotifyChanged());
}

template <typename Kind> void CTextInputBase<Kind>::InsertCharacter(uint32_t code)
{
    // The glyph test also bounds the code to the width of Char, so the narrowing cast below loses
    // nothing.
    if (!Kind::HasGlyph(m_font, code) || !AcceptsCharacter(code))
        return;
    // m_maximum is a public member that an owner can change after construction, so the capacity is
    // checked separately.
    if (Length() >= m_maximum || Length() >= kTextCapacity)
        return;
    m_text.insert(static_cast<size_t>(m_caret), 1, static_cast<Char>(code));
    ++m_caret;
    KeepCaretInView();
    // The fit is tested after the insertion, because wrapping depends on the whole text. The caret
    // already stands behind the new character, so the backspace removes exactly that one.
    if (Overflows())
    {
        // The character that overfills the field goes again, and the removal tells the parent.
        HandleKey(kBackspace);
        return;
    }
    Render();
    static_cast<void>(NotifyChanged());
}

template <typename Kind> void CTextInputBase<Kind>::HandleKey(uint32_t code)
{
    // A read-only field drops every key, including Tab, Enter and Escape, which then do not reach
    // the parent.
    if (m_readOnly != 0)
        return;
    if (code == kTab || code == kEnter || code == kEscape)
    {
        if (!IsLiveObject(m_parent))
            return;
        if (code == kTab)
            m_parent->OnChildTab();
        else if (code == kEnter)
            m_parent->OnChildEnter();
        else
            m_parent->OnChildEscape();
        return;
    }
    // The length of the shown text serves the End key: in number mode it counts the printed
    // digits, where m_text would give the wrong length.
    const int32_t shownLength = static_cast<int32_t>(ShownText().size());
    switch (code)
    {
    // Home, Left and Right act in text mode only, while End works in every mode. None of them
    // tells the parent, as the content stays the same.
    case kGumpKeyHome:
        if (m_mode == kTextMode && m_caret > 0)
        {
            m_caret = 0;
            m_scroll = 0;
            Render();
        }
        return;
    case kGumpKeyEnd:
        if (m_caret < shownLength)
        {
            m_caret = shownLength;
            KeepCaretInView();
            Render();
        }
        return;
    case kGumpKeyUp:
    case kGumpKeyDown:
        return;
    case kGumpKeyLeft:
        if (m_mode == kTextMode && m_caret > 0)
        {
            --m_caret;
            FixScrollAfterLeftMove();
            Render();
        }
        return;
    case kGumpKeyRight:
        if (m_mode == kTextMode && m_caret < Length())
        {
            ++m_caret;
            KeepCaretInView();
            Render();
        }
        return;
    case kBackspace:
    case kGumpKeyDelete:
        if (m_mode == kNumberMode)
        {
            if (m_value == 0)
                return;
            // Dropping the last digit is a division by ten: 123 becomes 12 and the caret goes from
            // 3 to 2. It stops at 1, because the value 0 still prints one digit.
            m_value /= 10;
            if (m_caret > 1)
                --m_caret;
            FixScrollAfterLeftMove();
            Render();
            static_cast<void>(NotifyChanged());
            return;
        }
        DeleteCharacter(code == kGumpKeyDelete);
        return;
    default:
        break;
    }
    // Key codes from kGumpKeyBase on are not characters, so those without a case above must not
    // reach the glyph test or be inserted.
    if (code >= kGumpKeyBase)
        return;
    if (m_mode != kNumberMode)
    {
        InsertCharacter(code);
        return;
    }
    if (code < '0' || code > '9')
        return;
    // 64 bits, so that ten times a large value cannot wrap past the maximum.
    const uint64_t value = uint64_t{m_value} * 10 + (code - '0');
    // A digit that would pass the maximum is refused as a whole: with maximum 255 and value 25,
    // typing 5 gives 255 but typing 6 changes nothing. A negative maximum counts as 0.
    if (value > static_cast<uint64_t>(std::max(m_maximum, 0)))
        return;
    m_value = static_cast<uint32_t>(value);
    // The caret may run past the printed digits, as when 0 becomes 5 and it goes from 1 to 2.
    // RenderField clamps it to the printed length when drawing.
    ++m_caret;
    Render();
    static_cast<void>(NotifyChanged());
}

template <typename Kind> void CTextInputBase<Kind>::OnMouseDown(int32_t x, int32_t y)
{
    // The reference is taken before the first outside call, since afterwards even reading a member
    // could touch a destroyed field.
    const CLiveRef<CGump> self(this);
    if (IsLiveObject(m_parent))
    {
        m_parent->BringToFront(0);
        if (!IsLiveObject(self))
            return;
        m_parent->OnChildClicked(this);
        if (!IsLiveObject(self))
            return;
    }
    if (m_focusable != 0 && m_readOnly == 0)
    {
        // The old focus is given up before the new one is set. That step may run other code, so
        // the field is checked again before it takes the focus.
        ReleaseKeyboardFocus();
        if (!IsLiveObject(self))
            return;
        SetKeyboardFocus(this);
        const String shown = ShownText();
        const auto length = static_cast<int32_t>(shown.size());
        if (m_mode == kNumberMode)
            m_caret = length;
        else
        {
            const int32_t scroll = std::clamp(m_scroll, 0, length);
            const Char* const fromScroll = shown.c_str() + scroll;
            const bool wrapped = m_wrapped != 0 && m_password == 0;
            // The engine counts characters from the first visible one, so the scroll is added
            // back: scroll 5 and three characters before the click give caret 8. The 6 taken off
            // the width equals both side margins at their default of 3, which matches the wrap
            // width used for drawing.
            const int32_t before = wrapped ? Kind::CharsBeforePoint(m_font, fromScroll, m_width - 6, x - 1, y)
                                           : Kind::CharsThatFit(m_font, fromScroll, x - 1);
            m_caret = std::clamp(scroll + before, 0, length);
        }
        Render();
    }
    else if (m_mode == kChoiceMode && m_readOnly == 0 && IsLiveObject(m_parent))
    {
        // Only a choice field that cannot take the focus gets here; a focusable one is edited like
        // text instead.
        m_parent->OpenChoiceList(this);
        if (!IsLiveObject(self))
            return;
    }
    // The press is recorded last, so a field destroyed by one of the calls above is not written
    // to.
    m_press.Press();
    m_dragAnchorX = x;
    m_dragAnchorY = y;
}

template <typename Kind> void CTextInputBase<Kind>::OnHoverTick()
{
    (void)m_press.HoverTick(); // a text field picks nothing while held
}

template <typename Kind> void CTextInputBase<Kind>::OnMouseUp(int32_t, int32_t)
{
    // The field's own hook runs before the parent hears of the double click. Either may destroy
    // the field, and then the capture is left alone.
    if (m_press.Release())
    {
        const CLiveRef<CGump> self(this);
        OnDoubleClickReleased();
        if (!IsLiveObject(self))
            return;
        if (IsLiveObject(m_parent))
        {
            m_parent->OnChildDoubleClicked(this);
            if (!IsLiveObject(self))
                return;
        }
    }
    ReleaseCaptureGump(this);
}

template <typename Kind> void CTextInputBase<Kind>::OnRightMouseUp(int32_t x, int32_t y)
{
    // The capture is given back first, because the parent's handler may destroy this field. The
    // coordinates are passed on unchanged.
    ReleaseCaptureGump(this);
    if (IsLiveObject(m_parent))
        m_parent->OnRightMouseUp(x, y);
}

template <typename Kind> void CTextInputBase<Kind>::OnMouseOver(int32_t, int32_t)
{
    ResetCursor(0);
    // Only the change into hovering redraws, so further pointer moves over the field cost no new
    // picture.
    if (m_hover == 0)
    {
        m_hover = 1;
        if (HoverChangesPicture())
            Render();
    }
}

template <typename Kind> void CTextInputBase<Kind>::MouseLeave()
{
    if (m_hover != 0)
    {
        m_hover = 0;
        if (HoverChangesPicture())
            Render();
    }
    // The click is cancelled even if the field was not marked as hovered.
    m_press.CancelClick();
}

// The member definitions are in this source file and the header declares both instantiations
// extern, so another text kind needs a line here as well as one there.
template class CTextInputBase<AsciiTextKind>;
template class CTextInputBase<UnicodeTextKind>;
