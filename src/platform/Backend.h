#pragma once

#include "platform/Cursor.h"
#include "platform/Frame.h"
#include "platform/Geometry.h"
#include "platform/InputTranslator.h"
#include "platform/MessageBox.h"
#include "platform/MessageQueue.h"
#include "platform/Window.h"

#include <memory>
#include <span>
#include <string>

namespace platform
{

// What differs between a real desktop and the test backend. Everything the game needs of the window system
// is reached through the one backend chosen at start-up. All calls but Messages().Post, Input() and the
// message box belong to the main thread.
class IBackend
{
public:
    virtual ~IBackend() = default;

    [[nodiscard]] virtual const char* Name() const = 0;
    // Whether windows and message boxes can be shown: a desktop (or a virtual one) answers. The off-screen
    // drivers of a toolkit never count, unless the environment asks for one by name.
    [[nodiscard]] virtual bool HasDisplay() const = 0;
    virtual void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) = 0;

    // The one top-level window. Opening it sizes the frame to the client size and posts a Size message,
    // then an Activate message when it is shown.
    [[nodiscard]] virtual bool OpenWindow(const WindowOptions& options) = 0;
    virtual void CloseWindow() = 0;
    [[nodiscard]] virtual bool HasWindow() const = 0;
    virtual void SetWindowTitle(const std::string& utf8) = 0;
    // Posts a Size message when the size changes. In full screen it is the size the frame is shown at
    // when full screen is left, and stays the client size meanwhile.
    virtual void SetClientSize(Size size) = 0;
    [[nodiscard]] virtual Size ClientSize() const = 0;
    virtual void SetMinimumClientSize(Size size) = 0;
    virtual void SetResizable(bool resizable) = 0;
    // Full screen shows the same frame scaled to the display; the client size does not change. False
    // when the switch failed.
    [[nodiscard]] virtual bool SetFullScreen(bool fullScreen) = 0;
    [[nodiscard]] virtual bool IsFullScreen() const = 0;
    virtual void ShowWindow(bool shown) = 0;
    [[nodiscard]] virtual bool IsWindowShown() const = 0;
    // Whether the window has the keyboard focus.
    [[nodiscard]] virtual bool IsWindowActive() const = 0;
    [[nodiscard]] virtual Size DisplaySize() const = 0;

    // The frame the game draws into; it keeps its size until the game resizes it (after a Size message).
    [[nodiscard]] virtual CFrame& Frame() = 0;
    virtual void Present() = 0;
    // Shows the changed rectangles of the frame (clipped to it); the rest of the window keeps what it showed.
    virtual void PresentRects(std::span<const Rect> rects) = 0;

    [[nodiscard]] virtual CMessageQueue& Messages() = 0;
    // Takes the next message, after moving the system's pending events into the queue.
    [[nodiscard]] virtual bool PeekMessage(Message& out) = 0;
    // The same, waiting up to timeoutMs (kWaitForever: no limit) for input, a post or a due timer.
    [[nodiscard]] virtual bool WaitMessage(Message& out, uint32_t timeoutMs) = 0;

    // Keys, modifiers, buttons and the pointer in client coordinates (any thread).
    [[nodiscard]] virtual const CInputTranslator& Input() const = 0;
    // Keeps the mouse reporting to the window while a button is held outside it.
    virtual void SetCapture(bool captured) = 0;
    [[nodiscard]] virtual bool HasCapture() const = 0;

    virtual void ShowSystemCursor(bool shown) = 0;
    virtual void SetStandardCursor(StandardCursor cursor) = 0;
    // False when the image is not valid or the system refused it; the cursor is unchanged then.
    [[nodiscard]] virtual bool SetCursorImage(const CursorImage& image) = 0;

    // The clipboard's text as UTF-8; empty when it holds none.
    [[nodiscard]] virtual std::string ClipboardText() = 0;
    [[nodiscard]] virtual bool SetClipboardText(const std::string& utf8) = 0;
};

// The backend in use: created on first use, headless when ZQ_PLATFORM=headless, else SDL.
IBackend& Backend();

// Tests install a backend of their own (nullptr goes back to the default choice on next use).
void SetBackend(std::unique_ptr<IBackend> backend);

std::unique_ptr<IBackend> CreateSdlBackend();
std::unique_ptr<IBackend> CreateHeadlessBackend();

} // namespace platform
