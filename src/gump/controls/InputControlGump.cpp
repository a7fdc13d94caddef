#include "gump/controls/InputControlGump.h"

#include "app/CursorState.h"
#include "data/AsciiFont.h"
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
#include <cctype>
#include <cstdio>

namespace
{

constexpr uint32_t kBackspace = 8;
constexpr uint32_t kTab = 9;
constexpr uint32_t kEnter = 13;
constexpr uint32_t kEscape = 27;

int32_t FontAscent(int font)
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    if (!MeasureAsciiText(font, "Aq", width, height, ascent))
        return 0;
    return ascent;
}

int32_t TextWidth(int font, const std::string& text)
{
    return AsciiTextWidthN(font, static_cast<int32_t>(text.size()), text.c_str());
}

bool IsNameCharacter(uint32_t code)
{
    return std::isalnum(static_cast<int>(code)) != 0 || code == ' ' || code == '\'' || code == '-' ||
           code == '.';
}

} // namespace

CInputControlGump::CInputControlGump(int32_t x, int32_t y, int32_t, int32_t width, int32_t height,
                                     int32_t mode, int32_t maximum, int32_t font, uint16_t hue,
                                     bool focusable, bool centred, bool barBackground)
    : m_focusable(focusable ? 1 : 0), m_centred(centred ? 1 : 0), m_barBackground(barBackground ? 1 : 0),
      m_noBackground(1), m_mode(static_cast<uint8_t>(mode)),
      m_maximum(mode == kNumberMode ? maximum : std::clamp(maximum, 0, kTextCapacity)),
      m_caret(mode == kNumberMode ? 1 : 0), m_font(static_cast<uint16_t>(font)), m_hue(hue)
{
    m_debugName = "InputControl gump";
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    SetSize(width, height);
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, m_width, m_height));
    // The derived constructor renders again with its own looks.
    CInputControlGump::Render();
}

CInputControlGump::~CInputControlGump()
{
    if (g_focusGump == this)
        g_focusGump = nullptr;
}

void CInputControlGump::SetText(std::string_view text)
{
    m_text.assign(text.substr(0, static_cast<size_t>(kTextCapacity)));
    m_caret = std::clamp(m_caret, 0, Length());
    m_scroll = std::clamp(m_scroll, 0, std::max(Length() - 1, 0));
}

std::string CInputControlGump::ShownText() const
{
    if (m_mode == kNumberMode)
    {
        char buffer[16];
        std::snprintf(buffer, sizeof buffer, "%d", static_cast<int>(m_value));
        return buffer;
    }
    if (m_password != 0)
        return std::string(m_text.size(), '*');
    return m_text;
}

void CInputControlGump::RenderBackground(PixelBlock& block)
{
    int32_t art = m_artId;
    if (m_highlight != 0 && m_highlightArt != 0)
        art = m_highlightArt;
    else if (m_hover != 0 && m_hoverArt != 0)
        art = m_hoverArt;
    else if (m_text.empty() && m_emptyArt != 0)
        art = m_emptyArt;
    else if (m_readOnly != 0 && m_readOnlyArt != 0)
        art = m_readOnlyArt;
    std::fill(block.pixels.begin(), block.pixels.end(), uint16_t{0});
    if (m_noBackground != 0)
        return;
    if (m_barBackground != 0)
        DrawThreePieceBar(art, block);
    else
        DrawGumpArtToBlock(CopyRowTransparent, art, {0, 0, block.width, block.height}, 0, 0, block);
}

void CInputControlGump::Render()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    RenderBackground(*block);
    const int font = m_font;
    const int32_t ascent = FontAscent(font);
    const Rectangle clip{m_leftMargin, m_topMargin, m_width - m_leftMargin, m_height - m_topMargin};
    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    const uint16_t hue = TextHue();
    const std::string shown = ShownText();
    const int32_t scroll = std::clamp(m_scroll, 0, static_cast<int32_t>(shown.size()));
    const char* const fromScroll = shown.c_str() + scroll;
    const int32_t baseLine = m_topMargin + ascent;
    if (g_focusGump == this)
    {
        static_cast<void>(DrawAsciiText(m_leftMargin, baseLine, font, hue, fromScroll, target, clip));
        const int32_t caret = std::clamp(m_caret, scroll, static_cast<int32_t>(shown.size()));
        const int32_t caretX = AsciiTextWidthN(font, caret - scroll, fromScroll);
        static_cast<void>(
            DrawAsciiText(m_leftMargin + caretX, baseLine + 2, font, kCaretHue, "_", target, clip));
        return;
    }
    if (m_centred != 0 && m_password == 0)
    {
        const int32_t width = TextWidth(font, shown);
        const bool fits = m_readOnly != 0 || m_mode == kNumberMode ? width < clip.right - clip.left
                                                                   : width + 2 * m_leftMargin < m_width;
        if (fits)
            static_cast<void>(
                DrawAsciiText((m_width - width) / 2, baseLine, font, hue, shown.c_str(), target, clip));
        else
            static_cast<void>(
                DrawAsciiTextEllipsis(m_leftMargin, baseLine, font, hue, shown.c_str(), target, clip));
        return;
    }
    static_cast<void>(DrawAsciiText(m_leftMargin, baseLine, font, hue, fromScroll, target, clip));
}

void CInputControlGump::Draw(const Rectangle& clip)
{
    if (m_visible != 0)
        DrawOwnPixels(*this, clip);
}

bool CInputControlGump::IsPointInside(int32_t x, int32_t y)
{
    return IsPointInOwnPixels(*this, x, y);
}

void CInputControlGump::KeepCaretInView()
{
    if (m_widthLimit != 0 || m_scroll >= Length())
        return;
    const int font = m_font;
    const std::string shown = ShownText();
    const int32_t length = static_cast<int32_t>(shown.size());
    const int32_t fitting = AsciiCharsThatFit(font, shown.c_str() + m_scroll, m_width - 12);
    if (m_caret < m_scroll + fitting)
        return;
    const int32_t firstHidden = std::min(m_scroll + fitting, length);
    int32_t excess = AsciiTextWidthN(font, m_caret - firstHidden, shown.c_str() + firstHidden);
    while (excess > 0 && m_scroll < length - 1)
    {
        excess -= GetAsciiGlyphWidth(font, static_cast<unsigned char>(shown[static_cast<size_t>(m_scroll)]));
        ++m_scroll;
    }
}

void CInputControlGump::FixScrollAfterLeftMove()
{
    if (m_caret < m_scroll)
        m_scroll = std::max(m_scroll - 8, 0);
}

bool CInputControlGump::NotifyChanged()
{
    if (!IsLiveObject(m_parent))
        return true;
    const CLiveRef<CGump> self(this);
    m_parent->OnChildChanged(this);
    return IsLiveObject(self);
}

void CInputControlGump::DeleteCharacter(bool forward)
{
    if (m_text.empty())
        return;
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

void CInputControlGump::InsertCharacter(uint32_t code)
{
    if (code < 32 || code > 255 || !AsciiFontHasGlyph(m_font, static_cast<int>(code)))
        return;
    if (m_nameFilter != 0 && !IsNameCharacter(code))
        return;
    if (m_alphanumericOnly != 0 && std::isalnum(static_cast<int>(code)) == 0)
        return;
    if (Length() >= m_maximum || Length() >= kTextCapacity)
        return;
    m_text.insert(static_cast<size_t>(m_caret), 1, static_cast<char>(code));
    ++m_caret;
    KeepCaretInView();
    if (m_widthLimit != 0)
    {
        // The character that makes the line reach the edge goes again, and the removal tells the parent.
        const std::string withCaret = ShownText() + "_";
        if (TextWidth(m_font, withCaret) >= m_width - 6)
        {
            HandleKey(kBackspace);
            return;
        }
    }
    Render();
    static_cast<void>(NotifyChanged());
}

void CInputControlGump::HandleKey(uint32_t code)
{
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
    const int32_t shownLength = static_cast<int32_t>(ShownText().size());
    switch (code)
    {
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
    if (code >= kGumpKeyBase)
        return;
    if (m_mode != kNumberMode)
    {
        InsertCharacter(code);
        return;
    }
    if (code < '0' || code > '9')
        return;
    const uint64_t value = uint64_t{m_value} * 10 + (code - '0');
    if (value > static_cast<uint64_t>(std::max(m_maximum, 0)))
        return;
    m_value = static_cast<uint32_t>(value);
    ++m_caret;
    Render();
    static_cast<void>(NotifyChanged());
}

void CInputControlGump::OnMouseDown(int32_t x, int32_t y)
{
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
        ReleaseKeyboardFocus();
        if (!IsLiveObject(self))
            return;
        SetKeyboardFocus(this);
        const std::string shown = ShownText();
        if (m_mode == kNumberMode)
            m_caret = static_cast<int32_t>(shown.size());
        else
        {
            const int32_t scroll = std::clamp(m_scroll, 0, static_cast<int32_t>(shown.size()));
            m_caret = scroll + AsciiCharsThatFit(m_font, shown.c_str() + scroll, x - 1);
            m_caret = std::clamp(m_caret, 0, static_cast<int32_t>(shown.size()));
        }
        Render();
    }
    else if (m_mode == kChoiceMode && m_readOnly == 0 && IsLiveObject(m_parent))
    {
        m_parent->OpenChoiceList(this);
        if (!IsLiveObject(self))
            return;
    }
    m_buttonDown = 1;
    if (m_clickState == 1)
        m_clickState = 2;
    else
    {
        m_clickState = 1;
        m_firstClickTime = platform::Ticks();
    }
    m_dragAnchorX = x;
    m_dragAnchorY = y;
}

void CInputControlGump::OnHoverTick()
{
    if (m_clickState == 1 && platform::Ticks() - m_firstClickTime > platform::DoubleClickTime())
    {
        m_clickState = 0;
        if (m_buttonDown != 0)
            m_held = 1;
    }
}

void CInputControlGump::OnMouseUp(int32_t, int32_t)
{
    m_buttonDown = 0;
    if (m_held != 0)
    {
        m_held = 0;
        m_clickState = 0;
    }
    else if (m_clickState == 2)
    {
        m_clickState = 0;
        if (IsLiveObject(m_parent))
        {
            const CLiveRef<CGump> self(this);
            m_parent->OnChildDoubleClicked(this);
            if (!IsLiveObject(self))
                return;
        }
    }
    ReleaseCaptureGump(this);
}

void CInputControlGump::OnRightMouseUp(int32_t x, int32_t y)
{
    ReleaseCaptureGump(this);
    if (IsLiveObject(m_parent))
        m_parent->OnRightMouseUp(x, y);
}

void CInputControlGump::OnMouseOver(int32_t, int32_t)
{
    ResetCursor(0);
    if (m_hover == 0)
    {
        m_hover = 1;
        if (HoverChangesPicture())
            Render();
    }
}

void CInputControlGump::MouseLeave()
{
    if (m_hover != 0)
    {
        m_hover = 0;
        if (HoverChangesPicture())
            Render();
    }
    m_clickState = 0;
}

CStyledInputControlGump::CStyledInputControlGump(int32_t x, int32_t y, int32_t unused, int32_t width,
                                                 int32_t height, int32_t mode, int32_t maximum, int32_t font,
                                                 uint16_t hue, bool focusable, bool centred,
                                                 bool barBackground)
    : CInputControlGump(x, y, unused, width, height, mode, maximum, font, hue, focusable, centred,
                        barBackground)
{
    CStyledInputControlGump::Render();
}

void CStyledInputControlGump::Render()
{
    CInputControlGump::Render();
    PixelBlock* const block = Frame(0);
    if (block == nullptr || m_iconArt < 0)
        return;
    int32_t iconWidth = 0;
    int32_t iconHeight = 0;
    GetGumpArtSize(m_iconArt, iconWidth, iconHeight);
    DrawGumpArtToBlock(CopyRowTransparent, m_iconArt, {0, 0, block->width, block->height},
                       m_width - iconWidth - 3, 2, *block);
}

uint16_t CStyledInputControlGump::TextHue() const
{
    if (m_highlight != 0 && m_highlightHue != 0)
        return m_highlightHue;
    if (m_hover != 0 && m_hoverHue != 0)
        return m_hoverHue;
    return m_hue;
}

void CStyledInputControlGump::RenderBackground(PixelBlock& block)
{
    std::fill(block.pixels.begin(), block.pixels.end(), uint16_t{0});
    DrawThreePieceBar(kBarArt, block);
}
