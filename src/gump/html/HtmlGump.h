#pragma once

#include "comm/ChatControl.h"
#include "gump/html/HtmlDocument.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

class CScrollBarControl;

// The control that shows an HTML document inside a window: an optional nine-piece frame, the text, a
// vertical scroll bar, wheel and arrow scrolling and link clicks; a view that is not read-only also has a
// caret, a selection with mouse and keys, and editing of its first run. The window owns it as a child.
class CHtmlGump : public CChatControl
{
public:
    static constexpr int32_t kFrameArts = 3500;      // nine pieces from here: the usual frame
    static constexpr int32_t kSmallFrameArts = 3000; // with kHtmlSingleLine or kHtmlSmallFrame
    static constexpr int32_t kLineStep = 18;         // the arrows' scroll
    static constexpr int32_t kWheelStep = 10;        // pixels per wheel notch
    static constexpr int32_t kMinimumSide = 30;      // a resize drag stops here
    static constexpr size_t kSingleLineLimit = 100;
    static constexpr size_t kTextLimit = 30000;

    CHtmlGump(CGump* parent, int32_t buttonId, int32_t flags, int32_t tabToParent, bool addToParent);
    ~CHtmlGump() override;

    void SetRect(int32_t x, int32_t y, int32_t width, int32_t height);
    // Replaces the document with one parsed from the text.
    void SetText(std::u16string_view text, int32_t textColour);
    // Draws the frame and the text into the view's pixels and recomputes the scroll maximum.
    void Refresh();
    void BeginEditing();

    void ScrollByWheel(int32_t x, int32_t y, int32_t notches);
    void ScrollToFraction(int32_t a, int32_t b);
    void ScrollByLine(bool down);

    // View coordinates.
    void OnLeftDown(int32_t x, int32_t y);
    void OnCapturedMouseMove(int32_t x, int32_t y);
    void OnLeftUp(int32_t x, int32_t y);
    void OnKey(uint32_t code);

    void DeleteSelection(bool copy);
    void DeleteCharAtCaret();
    void InsertText(std::u16string_view text);
    void EnsureCaretVisible();

    void OnMouseDown(int32_t x, int32_t y) override { OnLeftDown(x, y); }
    void OnMouseUp(int32_t x, int32_t y) override { OnLeftUp(x, y); }
    void OnRightMouseDown(int32_t x, int32_t y) override;
    void OnMouseWheel(int32_t x, int32_t y, int32_t notches) override { ScrollByWheel(x, y, notches); }
    void HandleCapturedMouseMove(int32_t x, int32_t y) override { OnCapturedMouseMove(x, y); }
    void HandleKey(uint32_t code) override { OnKey(code); }
    void OnThumbScrolled(int32_t position, int32_t range, CChatControl* source) override;
    void OnScrollArrow(int32_t direction, CChatControl* source) override;
    // The whole rectangle takes the mouse, transparent pixels included.
    [[nodiscard]] bool UsesTransparency() const override { return false; }

    [[nodiscard]] CHtmlDocument* Document() const { return m_document.get(); }
    [[nodiscard]] CScrollBarControl* ScrollBar() const { return m_scrollBar; }
    [[nodiscard]] const Rectangle& TextRect() const { return m_textRect; }
    // The first run's text: what an editable view holds.
    [[nodiscard]] std::u16string_view EditText() const;

    int32_t m_buttonId = 0;
    int32_t m_tabToParent = 0;
    uint8_t m_highlighted = 0;
    uint8_t m_placeholder = 1;
    uint8_t m_moveByBody = 0;
    uint8_t m_resizable = 0;
    uint8_t m_resizing = 0;
    uint8_t m_moving = 0;
    uint8_t m_gmMenu = 0;
    int32_t m_pressX = 0;
    int32_t m_pressY = 0;
    int32_t m_scrollMaximum = 0;
    int32_t m_scrollPosition = 0;
    int32_t m_selectionStart = -1;
    int32_t m_selectionEnd = -1;
    std::array<int32_t, 9> m_frameArts{};
    int32_t m_flags = 0;

private:
    [[nodiscard]] bool IsReadOnly() const { return (m_flags & kHtmlReadOnly) != 0; }
    [[nodiscard]] bool InTextRect(int32_t x, int32_t y) const;
    [[nodiscard]] int32_t TextLength() const;
    // Empties the text the first time the player starts editing it.
    void DropPlaceholder();
    void ScrollTo(int32_t position);
    void ReplaceSelection(std::u16string_view text);
    // Opens a clicked web link through the desktop's browser: http and https only.
    static void OpenWebLink(const std::u16string& href);

    Rectangle m_textRect{0, 0, 1, 1};
    std::unique_ptr<CHtmlDocument> m_document;
    CScrollBarControl* m_scrollBar = nullptr;
};

// Shared by every view: the text cut with Shift+Delete, and the size and place of the last view the player
// resized or moved (the windows that open new views start from them).
struct HtmlViewSize
{
    int32_t width = 300;
    int32_t height = 170;
};
struct HtmlViewPosition
{
    int32_t x = 10;
    int32_t y = 10;
};
extern std::u16string g_htmlClipboard;
extern HtmlViewSize g_lastHtmlViewSize;
extern HtmlViewPosition g_lastHtmlViewPos;
