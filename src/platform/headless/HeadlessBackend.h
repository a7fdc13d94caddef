#pragma once

#include "platform/Backend.h"

#include <mutex>
#include <string>
#include <vector>

namespace platform::headless
{

struct RecordedMessageBox
{
    std::string caption;
    std::string text;
    MessageBoxIcon icon = MessageBoxIcon::None;
};

struct RecordedPresent
{
    bool whole = true;
    std::vector<Rect> rects; // clipped to the frame; empty for a whole present
    Size frameSize;
};

enum class CursorKind : uint8_t
{
    Standard,
    Image,
};

struct CursorRecord
{
    bool systemCursorShown = true;
    CursorKind kind = CursorKind::Standard;
    StandardCursor standard = StandardCursor::Arrow;
    Size imageSize;
    Point hotSpot;
    std::vector<uint16_t> imagePixels; // width x height, rows packed
};

// The test backend: nothing is shown; what would be shown is recorded for tests to read, and input is
// scripted through Inject.
class CHeadlessBackend : public IBackend
{
public:
    CHeadlessBackend();

    [[nodiscard]] const char* Name() const override { return "headless"; }
    [[nodiscard]] bool HasDisplay() const override { return true; }
    void ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon) override;

    [[nodiscard]] bool OpenWindow(const WindowOptions& options) override;
    void CloseWindow() override;
    [[nodiscard]] bool HasWindow() const override { return m_hasWindow; }
    void SetWindowTitle(const std::string& utf8) override { m_title = utf8; }
    void SetClientSize(Size size) override;
    [[nodiscard]] Size ClientSize() const override { return m_clientSize; }
    void SetMinimumClientSize(Size size) override;
    void SetResizable(bool resizable) override { m_resizable = resizable; }
    [[nodiscard]] bool SetFullScreen(bool fullScreen) override;
    [[nodiscard]] bool IsFullScreen() const override { return m_fullScreen; }
    void ShowWindow(bool shown) override;
    [[nodiscard]] bool IsWindowShown() const override { return m_shown; }
    [[nodiscard]] bool IsWindowActive() const override { return m_input.IsActive(); }
    [[nodiscard]] Size DisplaySize() const override { return m_displaySize; }

    [[nodiscard]] CFrame& Frame() override { return m_frame; }
    void Present() override;
    void PresentRects(std::span<const Rect> rects) override;

    [[nodiscard]] CMessageQueue& Messages() override { return m_queue; }
    [[nodiscard]] bool PeekMessage(Message& out) override;
    [[nodiscard]] bool WaitMessage(Message& out, uint32_t timeoutMs) override;

    [[nodiscard]] const CInputTranslator& Input() const override { return m_input; }
    void SetCapture(bool captured) override { m_captured = captured; }
    [[nodiscard]] bool HasCapture() const override { return m_captured; }

    void ShowSystemCursor(bool shown) override { m_cursor.systemCursorShown = shown; }
    void SetStandardCursor(StandardCursor cursor) override;
    [[nodiscard]] bool SetCursorImage(const CursorImage& image) override;

    [[nodiscard]] std::string ClipboardText() override;
    [[nodiscard]] bool SetClipboardText(const std::string& utf8) override;

    // Scripted input: the event goes through the translator into the queue, as a real one would. A resize
    // is held to the minimum size and changes the client size first; focus follows the window's.
    void Inject(const RawEvent& event);

    // A wait without end on an empty queue with no timer means the scripted input is over: it returns a
    // Quit message (code 0) instead of blocking for ever. Off: it blocks until another thread posts.
    void SetQuitWhenIdle(bool quit) { m_quitWhenIdle = quit; }
    void SetDisplaySize(Size size) { m_displaySize = size; }

    [[nodiscard]] std::vector<RecordedMessageBox> MessageBoxes() const;
    void ClearMessageBoxes();
    [[nodiscard]] const std::vector<RecordedPresent>& Presents() const { return m_presents; }
    void ClearPresents() { m_presents.clear(); }
    [[nodiscard]] const std::string& Title() const { return m_title; }
    [[nodiscard]] bool IsResizable() const { return m_resizable; }
    [[nodiscard]] Size MinimumClientSize() const { return m_minimumSize; }
    [[nodiscard]] const CursorRecord& Cursor() const { return m_cursor; }

private:
    [[nodiscard]] Size HeldToMinimum(Size size) const;

    mutable std::mutex m_lock; // message boxes may come from any thread
    std::vector<RecordedMessageBox> m_messageBoxes;

    CMessageQueue m_queue;
    CInputTranslator m_input;
    CFrame m_frame;
    std::vector<RecordedPresent> m_presents;
    std::string m_title;
    Size m_clientSize;
    Size m_minimumSize;
    Size m_displaySize{1920, 1080};
    bool m_hasWindow = false;
    bool m_resizable = false;
    bool m_fullScreen = false;
    bool m_shown = false;
    bool m_captured = false;
    bool m_quitWhenIdle = true;
    CursorRecord m_cursor;
    std::string m_clipboard;
};

// The headless backend in use, installing one when another backend (or none) is current.
CHeadlessBackend& UseHeadlessBackend();

} // namespace platform::headless
