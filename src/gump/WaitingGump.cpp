/*
 * Shows message boxes and undoes their side effects when they close. Build composes an empty
 * background in frame 1; RenderText copies it to frame 0 and prints the text there, so a text can
 * be replaced at any time. The button and the Enter key both end in WaitingGumpOkCallback, which
 * shows the owner again and then deletes the box or logs out. The destructor clears the globals
 * that still point at the box and hands the keyboard focus back. All boxes are listed in
 * g_openBoxes, through which a vanishing owner is removed from them.
 */
#include "gump/WaitingGump.h"

#include "app/CursorState.h"
#include "data/AsciiFont.h"
#include "data/UnicodeFont.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "gump/controls/ButtonGump.h"
#include "net/LoginFlow.h"
#include "render/BackBuffer.h"

#include <algorithm>
#include <vector>

CGump* g_loginMessageBox = nullptr;
CGump* g_errorMessageBox = nullptr;

namespace
{

// The boxes that exist, so that a window going away finds the boxes it owns without a walk of every gump.
std::vector<CWaitingGump*> g_openBoxes;

constexpr int32_t kTextLeft = 44;
constexpr int32_t kTextTop = 44;
constexpr int32_t kLargeTextWidth = 312;
constexpr int32_t kSmallTextWidth = 115;
constexpr int32_t kLargeTextBottom = 244;
constexpr int32_t kSmallTextBottom = 77;
constexpr uint16_t kAsciiHue = 902;
constexpr uint16_t kUnicodeColour = 1;
constexpr int32_t kUnicodeSpaceWidth = 6;
constexpr int32_t kBusyCursorType = 17;

struct ArtSize
{
    int32_t width = 0;
    int32_t height = 0;
};

ArtSize SizeOf(int32_t art)
{
    ArtSize size;
    GetGumpArtSize(art, size.width, size.height);
    return size;
}

} // namespace

CWaitingGump::CWaitingGump(int32_t, int32_t, std::string_view text, CGump* ownerGump, bool altButton,
                           bool large, bool logoutOnOk, bool innerPanel)
{
    m_large = large ? 1 : 0;
    m_logoutOnOk = logoutOnOk ? 1 : 0;
    m_ownerGump = ownerGump;
    m_text8 = text.substr(0, kTextChars);
    // The size flag and the text must be set by now, because Build lays out the box from m_large
    // and ends up drawing the text.
    Build(altButton, innerPanel);
}

CWaitingGump::CWaitingGump(int32_t, int32_t, std::u16string_view text, CGump* ownerGump, bool altButton,
                           bool large, bool logoutOnOk, bool innerPanel)
{
    m_large = large ? 1 : 0;
    m_logoutOnOk = logoutOnOk ? 1 : 0;
    // Set before Build, since RenderText uses this flag to choose between the two strings.
    m_unicode = 1;
    m_ownerGump = ownerGump;
    m_text16 = text.substr(0, kTextUnits);
    Build(altButton, innerPanel);
}

void CWaitingGump::Build(bool altButton, bool innerPanel)
{
    m_debugName = "waiting gump";
    m_artId = kFrameArt;
    g_openBoxes.push_back(this);
    // The old holder is remembered before this box takes the focus; the destructor needs it to
    // give the focus back.
    m_previousFocus = g_focusGump;
    SetKeyboardFocus(this);

    const ArtSize frame = SizeOf(kFrameArt);
    const int32_t width = 2 * frame.width + (m_large != 0 ? 320 : 115);
    const int32_t height = 2 * frame.height + (m_large != 0 ? 200 : 33);
    SetSize(width, height);
    // Outside the world there is no game area to centre in, so 640 x 480 stands for it: a box 400
    // wide lands at 320 - 200 = 120.
    const int32_t areaWidth = IsInGameWorld() ? g_backBuffer.GetGameAreaWidth() : 640;
    const int32_t areaHeight = IsInGameWorld() ? g_backBuffer.GetGameAreaHeight() : 480;
    m_x = m_normalX = m_minimizedX = areaWidth / 2 - m_width / 2;
    m_y = m_normalY = m_minimizedY = areaHeight / 2 - m_height / 2;

    // Frame 0 is the picture shown and hit-tested; frame 1 keeps the background without text and
    // must be finished before RenderText copies it.
    SetFrameCount(2);
    static_cast<void>(MakeFrame(0, m_width, m_height));
    PixelBlock& background = MakeFrame(1, m_width, m_height);
    DrawNineSlice(kFrameArt, background, false);
    if (innerPanel)
        DrawNineSliceRect(frame.width - 15, frame.height - 15, m_large != 0 ? 350 : 145,
                          m_large != 0 ? 230 : 63, kPanelArt, background, true);
    RenderText();

    const int32_t art = altButton ? kAltButtonArt : kButtonArt;
    // The height of the alternative art places both kinds of button, so they share one top edge: a
    // box 260 high with art 20 high puts it at 220.
    const int32_t buttonTop = m_height - 2 * SizeOf(kAltButtonArt).height;
    auto* const button = new CButtonGump(0, buttonTop, 0, CButtonGump::kClickOnRelease, 0,
                                         WaitingGumpOkCallback, art, art + 2, 0);
    button->m_hoverArt = art + 1;
    // The button learns its width from its art during construction, so it can be centred only
    // afterwards.
    button->m_x = button->m_normalX = button->m_minimizedX = (m_width - button->m_width) / 2;
    AddGump(button, this);
    if (m_large != 0 && altButton)
    {
        SetCursorType(kBusyCursorType);
        m_busyCursor = 1;
    }
}

CWaitingGump::~CWaitingGump()
{
    // The box must leave the list before its memory goes, or ForgetMessageBoxOwner would later
    // walk over a dead pointer.
    std::erase(g_openBoxes, this);
    if (m_busyCursor != 0)
        SetCursorType(kBusyCursorType);
    // The comparison matters when boxes overlap: closing an older box must not take the modal
    // place from a newer one.
    if (g_modalGump == this)
        g_modalGump = nullptr;
    if (g_errorMessageBox == this)
        g_errorMessageBox = nullptr;
    if (g_loginMessageBox == this)
        g_loginMessageBox = nullptr;
    // The earlier holder gets the focus back if it still exists. Otherwise the focus is dropped,
    // but only when this box is the one holding it.
    if (m_previousFocus != this && IsLiveObject(m_previousFocus))
        SetKeyboardFocus(m_previousFocus);
    else if (g_focusGump == this)
        ReleaseKeyboardFocus();
}

void CWaitingGump::SetText(std::string_view text)
{
    // The flag and both strings change together, so a box never holds an 8-bit and a UTF-16 text
    // at the same time.
    m_unicode = 0;
    m_text8 = text.substr(0, kTextChars);
    m_text16.clear();
    RenderText();
}

void CWaitingGump::SetText(std::u16string_view text)
{
    m_unicode = 1;
    m_text16 = text.substr(0, kTextUnits);
    m_text8.clear();
    RenderText();
}

void CWaitingGump::RenderText()
{
    PixelBlock* const shown = Frame(0);
    const PixelBlock* const background = Frame(1);
    if (shown == nullptr || background == nullptr)
        return;
    // Copying the whole background wipes the previous text. The draw target is made after this
    // line because it takes the pointer from data(), which the assignment could change.
    shown->pixels = background->pixels;
    const int32_t width = m_large != 0 ? kLargeTextWidth : kSmallTextWidth;
    const Rectangle clip{kTextLeft, kTextTop, kTextLeft + width,
                         m_large != 0 ? kLargeTextBottom : kSmallTextBottom};
    const CDrawTarget target(shown->pixels.data(), shown->stride, shown->height);
    if (m_unicode != 0)
    {
        // Font 0, spaces of 6 and no soft edges for the box; the caller's settings come back afterwards.
        const int savedFont = GetUnicodeFontIndex();
        const uint32_t savedStyle = GetUnicodeFontStyle();
        const int32_t savedSpace = GetUnicodeSpaceWidth();
        const uint8_t savedSoftEdge = GetUnicodeSoftEdge();
        SetUnicodeFontStyle(0);
        static_cast<void>(SelectUnicodeFont(0));
        SetUnicodeSpaceWidth(kUnicodeSpaceWidth);
        SetUnicodeSoftEdge(0);
        DrawUnicodeTextWrapped(target, width, m_text16.c_str(), kTextLeft, kTextTop, kUnicodeColour, clip, 1);
        SetUnicodeSoftEdge(savedSoftEdge);
        SetUnicodeSpaceWidth(savedSpace);
        RestoreUnicodeFontState(savedFont, savedStyle);
        return;
    }
    static_cast<void>(DrawAsciiTextWrapped(kTextLeft, kTextTop, m_large != 0 ? 2 : 1, kAsciiHue,
                                           m_text8.c_str(), width, target, clip, 0, 0, 1));
}

bool CWaitingGump::IsPointInside(int32_t x, int32_t y)
{
    // A large box claims every point, even those beyond its picture. A small one is hit only where
    // the composed picture has a nonzero pixel.
    if (m_large != 0)
        return true;
    const PixelBlock* const block = Frame(0);
    return block != nullptr && block->Contains(x, y) && block->At(x, y) != 0;
}

void CWaitingGump::OnMouseDown(int32_t x, int32_t y)
{
    // A box that is not modal comes to the front first. That call may delete it, so the drag
    // starts only if the box is still there.
    if (g_modalGump != this)
    {
        BringToFront(0);
        if (!IsLiveObject(this))
            return;
    }
    m_dragging = 1;
    m_dragAnchorX = x;
    m_dragAnchorY = y;
}

void CWaitingGump::OnMouseUp(int32_t, int32_t)
{
    // The drag ends with the button: the box lets the mouse go.
    m_dragging = 0;
    ReleaseCaptureGump(this);
}

void CWaitingGump::HandleCapturedMouseMove(int32_t x, int32_t y)
{
    // A large box stays centred; a small one follows the pointer by its distance from the press
    // point: pressed at 10 and now at 25 moves it by 15.
    if (m_dragging != 0 && m_large == 0)
        MoveBy(x - m_dragAnchorX, y - m_dragAnchorY, true);
}

void CWaitingGump::HandleKey(uint32_t code)
{
    if (code == 13)
        Acknowledge();
}

void CWaitingGump::Acknowledge()
{
    WaitingGumpOkCallback(this);
}

void WaitingGumpOkCallback(CGump* gump)
{
    // A button passes its parent here, which may be null or another kind of window; the cast turns
    // both cases into null.
    auto* const box = dynamic_cast<CWaitingGump*>(gump);
    if (box == nullptr || !IsLiveObject(box))
        return;
    // The owner is read from the box, so it has to be shown before the box is destroyed.
    if (IsLiveObject(box->m_ownerGump))
        box->m_ownerGump->m_visible = 1;
    if (g_loginMessageBox == box)
        g_loginMessageBox = nullptr;
    if (box->m_logoutOnOk != 0)
    {
        LogoutToMainMenu();
        // Logging out closes every window; a box it left open goes now.
        if (IsLiveObject(box))
            box->Destroy(1);
    }
    else
        box->Destroy(1);
}

void CloseParentCallback(CGump* gump)
{
    if (IsLiveObject(gump))
        gump->Destroy(1);
}

// The OK callback writes to the owner window, so no box may keep a pointer to one that has been
// deleted.
void ForgetMessageBoxOwner(const CGump* gone)
{
    for (CWaitingGump* const box : g_openBoxes)
        if (box->m_ownerGump == gone)
            box->m_ownerGump = nullptr;
}

namespace
{

// The text type selects the matching constructor. The zeros for the place have no effect, as Build
// centres the box.
template <typename Text>
CWaitingGump* Show(Text text, CGump* ownerGump, bool large, bool logoutOnOk, bool innerPanel)
{
    auto* const box = new CWaitingGump(0, 0, text, ownerGump, false, large, logoutOnOk, innerPanel);
    g_modalGump = box;
    AddGump(box, nullptr);
    return box;
}

} // namespace

CWaitingGump* ShowMessageBox(std::string_view text, CGump* ownerGump, bool large, bool logoutOnOk,
                             bool innerPanel)
{
    return Show(text, ownerGump, large, logoutOnOk, innerPanel);
}

CWaitingGump* ShowMessageBox(std::u16string_view text, CGump* ownerGump, bool large, bool logoutOnOk,
                             bool innerPanel)
{
    return Show(text, ownerGump, large, logoutOnOk, innerPanel);
}
