#pragma once

#include "gump/Gump.h"

#include <cstdint>

// The base of the text controls (scroll bar, text log, tiled strip, list panel) and of the HTML view: they
// draw their own pixels and then their children, pass right releases, hover ticks and tooltips on to their
// parent, and report to their parent through the text-view operations below. A parent that is no text
// control does not hear these reports.
class CChatControl : public CGump
{
public:
    // Reports from a child control.
    // A line of a selectable log was clicked; passed on to the parent by default.
    virtual void OnLineClicked(const char16_t* text, CChatControl* source);
    virtual void OnScrollChanged(int32_t position, int32_t range, int32_t controlId);
    // Enter in a log used as an input line; non-zero accepts the line.
    virtual int32_t OnLineEntered(const char16_t* text, CChatControl* source);
    // A scroll bar's thumb was dragged to position out of range.
    virtual void OnThumbScrolled(int32_t position, int32_t range, CChatControl* source);
    // A scroll bar's arrow (or its track) was pressed: direction 0 up, 1 down.
    virtual void OnScrollArrow(int32_t direction, CChatControl* source);
    virtual void OnPromptCancelled(CGump* prompt);
    virtual void OnPromptAnswered(CGump* prompt, const char16_t* first, const char16_t* second);
    virtual void OnFocusLost();

    void Draw(const Rectangle& clip) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnHoverTick() override;
    CWideString& GetToolTipString(CWideString& out, int32_t x, int32_t y) override;
    // Losing the keyboard focus is OnFocusLost.
    void EndKeyboardEdit() override;
    [[nodiscard]] GumpKindSet Kinds() const override { return KindSet(GumpKind::TextView); }

    // The press, release or captured move in the parent's coordinates to the parent; nothing without one.
    void ForwardMouseDown(int32_t x, int32_t y);
    void ForwardMouseUp(int32_t x, int32_t y);
    void ForwardCapturedMouseMove(int32_t x, int32_t y);

    // The parent when it is a text control, else null.
    [[nodiscard]] CChatControl* ParentControl() const;

protected:
    // The point in this control's coordinates as the parent's; false without a live parent.
    [[nodiscard]] bool ToParent(int32_t& x, int32_t& y) const;
};

// Every pixel of the gump's frame 0 inside the rectangle: p becomes its complement under 0x7FFF (0xFFFF
// with 565 pixels), 0 becomes 1.
void InvertGumpRect(CGump& gump, const Rectangle& rect);
