/*
 * Implements the backend interface on SDL2 with one window, its renderer and one texture. Callers
 * draw into a frame held in memory; presenting carries it to the texture and from there to the
 * window. Events are read in PeekMessage and WaitMessage terms, through the message queue and the
 * input translator that the class owns. Most window questions are answered from members instead of
 * by asking SDL, so code that changes the window has to keep those members in step.
 */
#pragma once

#include "platform/Backend.h"

#include <SDL.h>
#include <atomic>
#include <memory>

namespace platform::sdl
{

// One overload for each SDL type, so a single handle template can own them all and overload
// resolution picks the matching free function. unique_ptr doesn't call it for a null pointer.
struct SdlDeleter
{
    void operator()(SDL_Window* window) const { SDL_DestroyWindow(window); }
    void operator()(SDL_Renderer* renderer) const { SDL_DestroyRenderer(renderer); }
    void operator()(SDL_Texture* texture) const { SDL_DestroyTexture(texture); }
    void operator()(SDL_Cursor* cursor) const { SDL_FreeCursor(cursor); }
    void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};

template <typename T> using SdlHandle = std::unique_ptr<T, SdlDeleter>;

// The desktop backend. Video starts only when a window, a message box, a cursor or the clipboard is first
// needed, so that programs that never show anything need no display.
class CSdlBackend : public IBackend
{
public:
    CSdlBackend();
    // Members are destroyed after the destructor's body has run, so any SDL shutdown placed in
    // that body has to come after the handles are reset.
    ~CSdlBackend() override;
    CSdlBackend(const CSdlBackend&) = delete;
    CSdlBackend& operator=(const CSdlBackend&) = delete;

    [[nodiscard]] const char* Name() const override { return "sdl"; }
    // This is more than a plain getter: it goes through EnsureVideo, so asking can itself start
    // video.
    [[nodiscard]] bool HasDisplay() const override { return EnsureVideo(); }
    void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) override;

    [[nodiscard]] bool OpenWindow(const WindowOptions& options) override;
    void CloseWindow() override;
    [[nodiscard]] bool HasWindow() const override { return m_window != nullptr; }
    void SetWindowTitle(const std::string& utf8) override;
    void SetClientSize(Size size) override;
    [[nodiscard]] Size ClientSize() const override { return m_clientSize; }
    void SetMinimumClientSize(Size size) override;
    void SetResizable(bool resizable) override;
    [[nodiscard]] bool SetFullScreen(bool fullScreen) override;
    [[nodiscard]] bool IsFullScreen() const override { return m_fullScreen; }
    void ShowWindow(bool shown) override;
    [[nodiscard]] bool IsWindowShown() const override { return m_shown; }
    [[nodiscard]] bool IsWindowActive() const override { return m_input.IsActive(); }
    [[nodiscard]] Size DisplaySize() const override;

    [[nodiscard]] CFrame& Frame() override { return m_frame; }
    void Present() override;
    void PresentRects(std::span<const Rect> rects) override;

    [[nodiscard]] CMessageQueue& Messages() override { return m_queue; }
    [[nodiscard]] bool PeekMessage(Message& out) override;
    [[nodiscard]] bool WaitMessage(Message& out, uint32_t timeoutMs) override;

    [[nodiscard]] const CInputTranslator& Input() const override { return m_input; }
    void SetCapture(bool captured) override;
    [[nodiscard]] bool HasCapture() const override { return m_captured; }

    void ShowSystemCursor(bool shown) override;
    void SetStandardCursor(StandardCursor cursor) override;
    [[nodiscard]] bool SetCursorImage(const CursorImage& image) override;

    [[nodiscard]] std::string ClipboardText() override;
    [[nodiscard]] bool SetClipboardText(const std::string& utf8) override;

private:
    [[nodiscard]] bool EnsureVideo() const;
    void PumpEvents();
    void HandleEvent(const SDL_Event& event);
    void HandleWindowEvent(const SDL_WindowEvent& event);
    [[nodiscard]] Point WindowToClient(int32_t x, int32_t y) const;
    [[nodiscard]] Size HeldToMinimum(Size size) const;
    // Makes the texture match the frame; true when it was (re)made and must be filled whole.
    [[nodiscard]] bool PrepareTexture();
    void Upload(const Rect& rect);
    // Draws the texture to the window: 1:1 at the top left in a window, scaled with bars in full screen.
    void Show();

    // Mutable because EnsureVideo is const. Two flags can tell three states apart: not tried yet,
    // tried and failed, and ready.
    mutable bool m_videoTried = false;
    mutable bool m_videoReady = false;
    // Atomic, so another thread may read it while it is being set.
    mutable std::atomic<uint32_t> m_wakeEventType{0};
    std::atomic<bool> m_waiting{false};

    CMessageQueue m_queue;
    CInputTranslator m_input;
    CFrame m_frame;

    // The order of these three matters: members are destroyed in reverse, so the texture goes
    // before its renderer and the renderer before its window. SDL frees a renderer's textures
    // along with it, and a texture handle released later would free one twice.
    SdlHandle<SDL_Window> m_window;
    SdlHandle<SDL_Renderer> m_renderer;
    SdlHandle<SDL_Texture> m_texture;
    Size m_textureSize;
    Size m_clientSize;
    Size m_minimumSize;
    bool m_fullScreen = false;
    bool m_shown = false;
    bool m_captured = false;

    bool m_systemCursorShown = true;
    // A cursor's handle has to live as long as the cursor is in use, because SDL falls back to its
    // default cursor when the current one is freed.
    SdlHandle<SDL_Cursor> m_arrowCursor;
    SdlHandle<SDL_Cursor> m_waitCursor;
    SdlHandle<SDL_Cursor> m_imageCursor;
};

} // namespace platform::sdl
