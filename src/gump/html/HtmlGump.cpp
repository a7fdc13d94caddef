/*
 * Shows an HTML document in a window child's pixels and turns mouse, wheel, key and scroll bar
 * input into scrolling, text editing, dragging and link clicks. Handlers change the scroll
 * position, the selection or the first run's text, and Refresh then redraws frame and text and
 * derives the scroll maximum from the drawn height. Because of that, edits refresh first and bring
 * the caret into view second. The selection is a pair of character indices: equal values are a
 * plain caret, -1 means none. Calls that can destroy the view, such as a parent's button handler
 * or a followed link, are followed by a liveness test before members are used again.
 */
#include "gump/html/HtmlGump.h"

#include "app/MainWindow.h"
#include "comm/ScrollBarControl.h"
#include "core/Log.h"
#include "data/UnicodeFont.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "net/GMSSock.h"
#include "platform/Backend.h"

#include <algorithm>

std::u16string g_htmlClipboard;
HtmlViewSize g_lastHtmlViewSize;
HtmlViewPosition g_lastHtmlViewPos;

namespace
{

// Shift counts for the keys only while neither Ctrl nor Alt is held.
bool ShiftAlone()
{
    const platform::ModifierState modifiers = platform::Backend().Input().Modifiers();
    return modifiers.shift && !modifiers.ctrl && !modifiers.alt;
}

bool ShiftHeld()
{
    return platform::Backend().Input().Modifiers().shift;
}

bool StartsWithNoCase(std::u16string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i)
    {
        const char16_t unit = text[i];
        const char16_t lower = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + 32) : unit;
        if (lower != static_cast<char16_t>(prefix[i]))
            return false;
    }
    return true;
}

} // namespace

// The view starts as a 1 by 1 frame and draws nothing useful until SetRect gives it its size. With
// addToParent false, or without a parent, the caller has to attach it.
CHtmlGump::CHtmlGump(CGump* parent, int32_t buttonId, int32_t flags, int32_t tabToParent, bool addToParent)
    : m_buttonId(buttonId), m_tabToParent(tabToParent), m_flags(flags)
{
    SetSize(1, 1);
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, 1, 1));
    // The bar is made as a child of this view and kept as a plain pointer, which stays null with
    // kHtmlNoScrollBar; later uses test it with IsLiveObject.
    if ((flags & kHtmlNoScrollBar) == 0)
        m_scrollBar = new CScrollBarControl(this);
    const int32_t base = (flags & (kHtmlSingleLine | kHtmlSmallFrame)) != 0 ? kSmallFrameArts : kFrameArts;
    for (size_t i = 0; i < m_frameArts.size(); ++i)
        m_frameArts[i] = base + static_cast<int32_t>(i);
    if (addToParent && parent != nullptr)
        AddGump(this, parent);
}

CHtmlGump::~CHtmlGump() = default;

// The result points into the run's own string, so it goes stale with the next edit or SetText.
std::u16string_view CHtmlGump::EditText() const
{
    if (m_document == nullptr || m_document->m_runs.empty())
        return {};
    return m_document->m_runs[0].text;
}

int32_t CHtmlGump::TextLength() const
{
    return static_cast<int32_t>(EditText().size());
}

// Right and bottom edges are exclusive: with left 10 and right 110, x 109 is inside and 110 is
// not.
bool CHtmlGump::InTextRect(int32_t x, int32_t y) const
{
    return x >= m_textRect.left && x < m_textRect.right && y >= m_textRect.top && y < m_textRect.bottom;
}

// The steps build on each other: the pixel frame needs the new size, the text rectangle needs size
// and frame arts, the scroll bar needs the text rectangle, and Refresh needs all three.
void CHtmlGump::SetRect(int32_t x, int32_t y, int32_t width, int32_t height)
{
    m_x = m_normalX = m_minimizedX = x;
    m_y = m_normalY = m_minimizedY = y;
    SetSize(width, height);
    static_cast<void>(MakeFrame(0, m_width, m_height));
    const bool framed = (m_flags & kHtmlNoFrame) == 0;
    // The left piece's width and the top piece's height stand for the opposite sides too: with a
    // 10 pixel left piece, a 300 wide view has its text from 10 to 290 before the scroll bar takes
    // its share.
    const int32_t left = framed ? GumpArtWidth(m_frameArts[3]) : 0;
    const int32_t top = framed ? GumpArtHeight(m_frameArts[1]) : 0;
    m_textRect = {left, top, m_width - left, m_height - top};
    if ((m_flags & kHtmlNoScrollBar) == 0)
        m_textRect.right -= GumpArtWidth(CScrollBarControl::kDownArt);
    // The text's right edge is the view width less the border and the bar, so adding the border
    // back puts the bar flush with the view's right edge. A rectangle without height leaves the
    // bar where it was.
    if (IsLiveObject(m_scrollBar) && m_textRect.Height() > 0)
        m_scrollBar->SetGeometry(m_textRect.right + left, 0, m_height);
    Refresh();
}

void CHtmlGump::SetText(std::u16string_view text, int32_t textColour)
{
    // The new document is complete before the old one is freed, so the text may be a view into the
    // current document, as EditText returns.
    m_document = std::make_unique<CHtmlDocument>(std::u16string(text), m_flags, textColour);
    // A provisional range: Refresh replaces it with the real one as soon as the view has pixels to
    // draw into.
    m_scrollMaximum = 100;
    m_scrollPosition = 0;
    SetGumpScrollFraction(m_scrollBar, 0, 100);
    Refresh();
}

// Paints back to front: cleared pixels, frame, text, then the highlight, which inverts what is
// already there and so has to come last.
void CHtmlGump::Refresh()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr || block->pixels.empty())
        return;
    // In a framed view Render does not fill the background, so text from the previous draw would
    // show through without this.
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    const bool framed = (m_flags & kHtmlNoFrame) == 0;
    if (framed)
    {
        int32_t width = m_width;
        if (IsLiveObject(m_scrollBar))
            width -= GumpArtWidth(CScrollBarControl::kDownArt);
        DrawNineSliceRect(0, 0, width, m_height, m_frameArts[0], *block, true);
    }
    if (m_document != nullptr)
    {
        const int32_t height = m_document->Render(*block, &m_textRect, m_scrollPosition, m_selectionStart,
                                                  m_selectionEnd, !framed);
        // The maximum is the part of the content that does not fit: a height of 500 in a text
        // rectangle from 10 to 110 gives 500 + 10 - 110 = 400, and content that fits gives 0.
        m_scrollMaximum = std::max(height + m_textRect.top - m_textRect.bottom, 0);
        SetGumpScrollFraction(m_scrollBar, m_scrollPosition, m_scrollMaximum);
    }
    if (m_highlighted != 0)
        InvertGumpRect(*this, m_textRect);
}

void CHtmlGump::BeginEditing()
{
    DropPlaceholder();
    m_selectionStart = m_selectionEnd = 0;
    Refresh();
    SetKeyboardFocus(this);
}

// The flag starts at 1, so the first edit or click empties the text and later calls return at
// once. The empty document takes over the flags and text colour of the old one.
void CHtmlGump::DropPlaceholder()
{
    if (m_placeholder == 0)
        return;
    m_placeholder = 0;
    if (m_document != nullptr)
        m_document = std::make_unique<CHtmlDocument>(u"", m_flags, m_document->m_textColour);
}

void CHtmlGump::ScrollTo(int32_t position)
{
    m_scrollPosition = std::clamp(position, 0, m_scrollMaximum);
    SetGumpScrollFraction(m_scrollBar, m_scrollPosition, m_scrollMaximum);
    Refresh();
}

void CHtmlGump::ScrollByWheel(int32_t, int32_t, int32_t notches)
{
    // Positive notches scroll up: from position 100, two notches lead to 80. The 64-bit arithmetic
    // keeps a large notch count from overflowing before the clamp.
    ScrollTo(static_cast<int32_t>(
        std::clamp<int64_t>(int64_t{m_scrollPosition} - int64_t{kWheelStep} * notches, 0, m_scrollMaximum)));
}

// Maps a thumb at a of b onto the scroll range: 25 of 100 with a maximum of 400 gives position
// 100. With an empty range or a b of 0 the position stays, though the view is still redrawn.
void CHtmlGump::ScrollToFraction(int32_t a, int32_t b)
{
    int32_t position = m_scrollPosition;
    if (m_scrollMaximum > 0 && b > 0)
        position =
            static_cast<int32_t>(std::clamp<int64_t>(int64_t{a} * m_scrollMaximum / b, 0, m_scrollMaximum));
    ScrollTo(position);
}

void CHtmlGump::ScrollByLine(bool down)
{
    const int32_t position =
        std::clamp(m_scrollPosition + (down ? kLineStep : -kLineStep), 0, m_scrollMaximum);
    // At either end of the range nothing changes, so the redraw is spared.
    if (position != m_scrollPosition)
        ScrollTo(position);
}

void CHtmlGump::OnThumbScrolled(int32_t position, int32_t range, CChatControl*)
{
    ScrollToFraction(position, range);
}

void CHtmlGump::OnScrollArrow(int32_t direction, CChatControl*)
{
    // Direction 1 scrolls down and any other value scrolls up.
    ScrollByLine(direction == 1);
}

void CHtmlGump::OnRightMouseDown(int32_t, int32_t)
{
    // The GM tools menu of a view with the GM-menu flag belongs to the GM tools, which are not built yet.
}

// The first matching use of the press wins: resize with Shift, then move by the body, both of
// which end here without forwarding. Otherwise the press may set the caret and press the button,
// and is then forwarded.
void CHtmlGump::OnLeftDown(int32_t x, int32_t y)
{
    m_pressX = x;
    m_pressY = y;
    if (m_resizable != 0 && ShiftHeld())
    {
        m_resizing = 1;
        return;
    }
    if (m_moveByBody != 0)
    {
        m_moving = 1;
        return;
    }
    if (!IsReadOnly() && InTextRect(x, y))
    {
        DropPlaceholder();
        if (m_document != nullptr)
        {
            const int32_t index = m_document->CharIndexAt(x, y, m_textRect, m_scrollPosition);
            // Both ends go to the pressed character, so a drag that follows extends from there. A
            // press above the first line gives -1 and leaves the selection alone.
            if (index >= 0)
                m_selectionStart = m_selectionEnd = index;
        }
        Refresh();
        ReleaseKeyboardFocus();
        SetKeyboardFocus(this);
    }
    if ((m_flags & kHtmlPressButton) != 0 && InTextRect(x, y) && IsLiveObject(m_parent))
    {
        CGump* const parent = m_parent;
        // The parent's button handler may close the window and this view with it, so the button id
        // is stored before the call and liveness is tested after it.
        parent->m_lastButtonId = m_buttonId;
        parent->HandleButton(m_buttonId);
        if (!IsLiveObject(this))
            return;
    }
    ForwardMouseDown(x, y);
}

// Pressing or releasing Shift in mid-drag switches between resizing and moving without a new
// press.
void CHtmlGump::OnCapturedMouseMove(int32_t x, int32_t y)
{
    const bool shift = ShiftHeld();
    if (m_resizing != 0 && !shift)
    {
        m_resizing = 0;
        m_moving = 1;
    }
    else if (m_moving != 0 && shift && m_resizable != 0)
    {
        m_moving = 0;
        m_resizing = 1;
    }
    if (m_moving != 0)
    {
        // The view travels with the mouse and the coordinates are relative to it, so the press
        // point stays valid and is not updated here.
        MoveBy(x - m_pressX, y - m_pressY, true);
        return;
    }
    if (m_resizing != 0)
    {
        const int32_t width = m_width + x - m_pressX;
        const int32_t height = m_height + y - m_pressY;
        // A refused size leaves the press point untouched, so a drag back outwards resumes from
        // the last accepted size.
        if (width < kMinimumSide || height < kMinimumSide)
            return;
        SetRect(m_x, m_y, width, height);
        // The top left corner stays put while resizing, so the press point must follow the mouse.
        // Otherwise a 5 pixel drag from 300 to 305 would add the same 5 pixels again at the next
        // move.
        m_pressX = x;
        m_pressY = y;
        g_lastHtmlViewSize = {width, height};
        return;
    }
    if (!IsReadOnly() && InTextRect(x, y))
    {
        DropPlaceholder();
        if (m_document != nullptr)
        {
            const int32_t index = m_document->CharIndexAt(x, y, m_textRect, m_scrollPosition);
            // Only the end follows the mouse; the start is the anchor, and without one (-1) a drag
            // selects nothing.
            if (index >= 0 && m_selectionStart >= 0)
                m_selectionEnd = index;
        }
        Refresh();
        SetKeyboardFocus(this);
    }
    ForwardCapturedMouseMove(x, y);
}

void CHtmlGump::OpenWebLink(const std::u16string& href)
{
    // Only a plain http or https address reaches the browser: the scheme is checked on the text itself,
    // before it is narrowed, and a unit outside printable ASCII would not survive the narrowing.
    const bool web = StartsWithNoCase(href, "http://") || StartsWithNoCase(href, "https://");
    const bool printable =
        std::all_of(href.begin(), href.end(), [](char16_t unit) { return unit >= 0x20 && unit < 0x7F; });
    if (!web || !printable)
    {
        LogError("a link that is no plain http or https address is not opened (%zu characters)", href.size());
        return;
    }
    std::string url;
    url.reserve(href.size());
    for (const char16_t unit : href)
        url.push_back(static_cast<char>(unit & 0xFF));
    LeaveFullScreen();
    OpenUrlInBrowser(url.c_str());
}

void CHtmlGump::OnLeftUp(int32_t x, int32_t y)
{
    SetCaptureGump(nullptr);
    // The position is recorded while the moving flag still tells that this release ends a move;
    // the next lines clear it.
    if (m_moving != 0)
        g_lastHtmlViewPos = {m_x, m_y};
    m_moving = 0;
    m_resizing = 0;
    if ((m_flags & (kHtmlPlainText | kHtmlNoLinks)) == 0 && m_document != nullptr)
    {
        std::u16string href;
        const int32_t result = m_document->LinkAt(x, y, href);
        // Following a help link may have replaced this view's text, or closed its window.
        if (!IsLiveObject(this))
            return;
        // LinkAt's result is read by the href: with one it is a web link (1 in-game, 0 desktop
        // browser), without one the number is the document y of an anchor.
        if (result >= 0 && !href.empty())
        {
            m_selectionStart = m_selectionEnd = -1;
            if (result == 1)
                SendGMSCommand(1, href);
            else
                OpenWebLink(href);
            if (!IsLiveObject(this))
                return;
            Refresh();
        }
        else if (result >= 0)
        {
            // Limited to the maximum, so an anchor near the end shows the last full page instead
            // of scrolling past the content.
            m_scrollPosition = std::min(result, m_scrollMaximum);
            SetGumpScrollFraction(m_scrollBar, m_scrollPosition, m_scrollMaximum);
            Refresh();
        }
    }
    ForwardMouseUp(x, y);
}

// Caret keys change the indices and share the redraw at the bottom. Editing keys return early
// because the helpers they call redraw for themselves. With Shift alone only the end moves and the
// start stays as the anchor.
void CHtmlGump::OnKey(uint32_t code)
{
    const bool readOnly = IsReadOnly();
    const bool singleLine = (m_flags & kHtmlSingleLine) != 0;
    const bool shift = ShiftAlone();
    const int32_t length = TextLength();
    int32_t& start = m_selectionStart;
    int32_t& end = m_selectionEnd;
    // Moves a line up or down by asking for the character 18 pixels above or below the caret's pen
    // position. Above the first line the index is -1, and below the last it is the text length;
    // without Shift both leave the caret where it is and drop the selection.
    const auto vertical = [&](int32_t dy)
    {
        if (m_document == nullptr)
            return;
        int32_t x = 0;
        int32_t y = 0;
        if (shift)
        {
            if (m_document->CaretPosition(end, x, y, m_textRect, m_scrollPosition))
            {
                const int32_t index = m_document->CharIndexAt(x, y + dy, m_textRect, m_scrollPosition);
                if (index >= 0)
                    end = index;
            }
            return;
        }
        if (!m_document->CaretPosition(start, x, y, m_textRect, m_scrollPosition))
            return;
        const int32_t index = m_document->CharIndexAt(x, y + dy, m_textRect, m_scrollPosition);
        if (index >= 0 && index < length)
            start = end = index;
        else
            end = start;
    };
    bool moved = false;
    switch (code)
    {
    case kGumpKeyLeft:
        if (readOnly)
            return;
        if (shift)
        {
            if (end > 0)
                --end;
        }
        else if (start > 0)
            end = --start;
        else if (start == 0)
            end = 0;
        moved = true;
        break;
    case kGumpKeyRight:
        if (readOnly)
            return;
        if (shift)
        {
            if (end >= 0 && end < length)
                ++end;
        }
        else if (start >= 0 && start < length)
            end = ++start;
        else if (start == length)
            end = length;
        moved = true;
        break;
    case kGumpKeyUp:
    case kGumpKeyDown:
        if (singleLine || readOnly)
            return;
        vertical(code == kGumpKeyUp ? -kLineStep : kLineStep);
        moved = true;
        break;
    case kGumpKeyHome:
        if (readOnly)
            return;
        if (shift)
        {
            // Home and End go to the ends of the whole text, not of the current line.
            if (end >= 0)
                end = 0;
        }
        else if (start >= 0)
            start = end = 0;
        moved = true;
        break;
    case kGumpKeyEnd:
        if (readOnly)
            return;
        if (shift)
        {
            if (end >= 0)
                end = length;
        }
        else if (start >= 0)
            start = end = length;
        moved = true;
        break;
    case kGumpKeyInsert:
        if (readOnly || !shift)
            return;
        {
            const std::u16string pasted = g_htmlClipboard;
            DeleteSelection(false);
            InsertText(pasted);
        }
        return;
    case kGumpKeyDelete:
        if (readOnly)
            return;
        // Without a selection Delete removes the character behind the caret. With one, Shift alone
        // also copies the removed text to the shared clipboard.
        if (start == end)
            DeleteCharAtCaret();
        else
            DeleteSelection(shift);
        return;
    case 27:
        if (g_focusGump == this)
            ReleaseKeyboardFocus();
        // Setting both ends to -1 removes caret and selection, in read-only views too.
        start = end = -1;
        Refresh();
        return;
    case 8:
        if (readOnly)
            return;
        if (start != end)
            DeleteSelection(false);
        else if (start > 0)
        {
            // Backspace steps back first and then deletes at the caret: in "abc" with the caret at
            // 2, the caret goes to 1 and "ac" remains.
            end = --start;
            DeleteCharAtCaret();
        }
        return;
    case 9:
        if (readOnly)
            return;
        if (m_tabToParent != 0 && IsLiveObject(m_parent))
            m_parent->OnChildTab();
        else
            ReplaceSelection(u"    ");
        return;
    case 13:
        if (singleLine || readOnly)
            return;
        ReplaceSelection(u"\n");
        return;
    default:
        // A larger code would be cut to 16 bits below and come out as some other character.
        if (code > 0xFFFF)
            return;
        // Space is accepted without asking for a glyph, as layout gives it its own width; other
        // characters the font cannot show are dropped.
        if (code == u' ' || HasUnicodeGlyph(static_cast<char16_t>(code)))
        {
            const char16_t unit = static_cast<char16_t>(code);
            ReplaceSelection(std::u16string_view(&unit, 1));
        }
        return;
    }
    if (moved)
    {
        Refresh();
        EnsureCaretVisible();
    }
}

void CHtmlGump::ReplaceSelection(std::u16string_view text)
{
    DeleteSelection(false);
    InsertText(text);
}

void CHtmlGump::DeleteSelection(bool copy)
{
    const int32_t length = TextLength();
    // Passing these tests also proves that a first run exists: without one the length is 0, and
    // two different indices cannot both lie from 0 to 0.
    if (m_selectionStart == m_selectionEnd || m_selectionStart < 0 || m_selectionEnd < 0 ||
        m_selectionStart > length || m_selectionEnd > length || m_document == nullptr)
        return;
    // A selection dragged backwards has its end before its start: 5 and 2 remove three characters
    // from index 2, and the caret lands at 2.
    const int32_t low = std::min(m_selectionStart, m_selectionEnd);
    const int32_t high = std::max(m_selectionStart, m_selectionEnd);
    std::u16string& text = m_document->m_runs[0].text;
    if (copy)
        g_htmlClipboard = text.substr(size_t(low), size_t(high - low));
    text.erase(size_t(low), size_t(high - low));
    m_selectionStart = m_selectionEnd = low;
    Refresh();
    EnsureCaretVisible();
}

void CHtmlGump::DeleteCharAtCaret()
{
    if (IsReadOnly() || m_document == nullptr || m_document->m_runs.empty() || m_selectionStart < 0 ||
        m_selectionStart >= TextLength())
        return;
    m_document->m_runs[0].text.erase(size_t(m_selectionStart), 1);
    Refresh();
    EnsureCaretVisible();
}

// Inserts all or nothing at the start index and does not remove a selection; ReplaceSelection does
// that first. With 98 characters in a single-line view, three more are refused as a whole.
void CHtmlGump::InsertText(std::u16string_view inserted)
{
    if (IsReadOnly() || m_document == nullptr || m_document->m_runs.empty() || m_selectionStart < 0)
        return;
    std::u16string& text = m_document->m_runs[0].text;
    // The limit holds for the text with the insertion, so no paste can carry it past.
    const size_t limit = (m_flags & kHtmlSingleLine) != 0 ? kSingleLineLimit : kTextLimit;
    if (text.size() + inserted.size() > limit)
        return;
    // Inserting past the end of a string throws, so an index left beyond a shorter text is pulled
    // back to its end.
    const size_t at = std::min(static_cast<size_t>(m_selectionStart), text.size());
    text.insert(at, inserted);
    const auto added = static_cast<int32_t>(inserted.size());
    m_selectionStart = static_cast<int32_t>(at) + added;
    m_selectionEnd = m_selectionEnd < 0 ? m_selectionStart
                                        : std::min(m_selectionEnd + added, static_cast<int32_t>(text.size()));
    Refresh();
    EnsureCaretVisible();
}

// Relies on an up-to-date scroll maximum, which is why callers refresh before calling it. The
// caret's y already has the scroll taken off, so the overhang is added to the position directly: a
// line ending at 118 over a rectangle bottom of 110 scrolls 8 further.
void CHtmlGump::EnsureCaretVisible()
{
    if (m_document == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    if (!m_document->CaretPosition(m_selectionEnd, x, y, m_textRect, m_scrollPosition))
        return;
    int32_t position = m_scrollPosition;
    const int32_t top = m_textRect.top + m_document->m_topMargin;
    const int32_t bottom = y + kLineStep + m_document->m_bottomMargin;
    if (y < top)
        position -= top - y;
    else if (bottom > m_textRect.bottom)
        position += bottom - m_textRect.bottom;
    m_scrollPosition = std::clamp(position, 0, m_scrollMaximum);
    SetGumpScrollFraction(m_scrollBar, m_scrollPosition, m_scrollMaximum);
    Refresh();
}
