/*
 * Imitates a window system with plain members. Window calls change those members and post Size
 * messages or feed focus events to the translator, and Inject feeds scripted events the same way,
 * so everything arrives in the one queue that PeekMessage and WaitMessage read. Resizing, showing
 * and presenting need OpenWindow first and do nothing without a window. The lock covers only the
 * message boxes and the clipboard text; window, cursor and present state is used without it.
 */
#include "platform/headless/HeadlessBackend.h"

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace platform
{

std::unique_ptr<IBackend> CreateHeadlessBackend()
{
    return std::make_unique<headless::CHeadlessBackend>();
}

namespace headless
{

CHeadlessBackend::CHeadlessBackend() = default;

void CHeadlessBackend::ShowMessageBox(const std::string& caption, const std::string& text,
                                      MessageBoxIcon icon)
{
    // Printed before the lock is taken, so slow output does not block other threads that use the
    // records.
    std::fprintf(stderr, "%s\n", MessageBoxLine(caption, text).c_str());
    std::lock_guard guard(m_lock);
    m_messageBoxes.push_back({caption, text, icon});
}

std::vector<RecordedMessageBox> CHeadlessBackend::MessageBoxes() const
{
    std::lock_guard guard(m_lock);
    return m_messageBoxes;
}

void CHeadlessBackend::ClearMessageBoxes()
{
    std::lock_guard guard(m_lock);
    m_messageBoxes.clear();
}

// Refuses a second window and leaves the open one as it was.
bool CHeadlessBackend::OpenWindow(const WindowOptions& options)
{
    if (m_hasWindow)
        return false;
    m_hasWindow = true;
    m_title = options.title;
    m_minimumSize = options.minimumClientSize;
    m_resizable = options.resizable;
    m_fullScreen = options.fullScreen;
    // Reads the minimum stored just above: a 640 x 480 request with an 800 x 600 minimum opens at
    // 800 x 600.
    m_clientSize = HeldToMinimum(options.clientSize);
    m_frame.Resize(m_clientSize);
    m_input.SetDoubleClicks(options.doubleClicks);
    // Posted before ShowWindow feeds the focus event, and without comparing it with the size of an
    // earlier window.
    m_queue.Post({MessageKind::Size, 0, static_cast<uint32_t>(m_clientSize.width),
                  static_cast<uint32_t>(m_clientSize.height)});
    ShowWindow(options.shown);
    return true;
}

void CHeadlessBackend::CloseWindow()
{
    if (!m_hasWindow)
        return;
    // Must run while m_hasWindow is still true, since ShowWindow otherwise returns without feeding
    // the loss of focus.
    ShowWindow(false);
    m_hasWindow = false;
    m_fullScreen = false;
    m_captured = false;
}

Size CHeadlessBackend::HeldToMinimum(Size size) const
{
    // Each axis is held on its own: 300 x 700 with a 640 x 480 minimum gives 640 x 700. The 0
    // keeps negative sizes out, which matters for the casts to unsigned in the Size messages.
    return {std::max({size.width, m_minimumSize.width, 0}), std::max({size.height, m_minimumSize.height, 0})};
}

// An unchanged size posts nothing. The frame keeps its own dimensions; only OpenWindow resizes it
// here.
void CHeadlessBackend::SetClientSize(Size size)
{
    size = HeldToMinimum(size);
    if (!m_hasWindow || size == m_clientSize)
        return;
    m_clientSize = size;
    m_queue.Post(
        {MessageKind::Size, 0, static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height)});
}

void CHeadlessBackend::SetMinimumClientSize(Size size)
{
    m_minimumSize = size;
    // Passing the current size back in grows a window that is now too small and posts one Size
    // message; a lower minimum changes nothing.
    SetClientSize(m_clientSize);
}

bool CHeadlessBackend::SetFullScreen(bool fullScreen)
{
    if (!m_hasWindow)
        return false;
    m_fullScreen = fullScreen;
    return true;
}

void CHeadlessBackend::ShowWindow(bool shown)
{
    if (!m_hasWindow)
        return;
    m_shown = shown;
    // IsWindowActive asks the translator, so this event is what makes it follow the window's
    // visibility.
    m_input.Feed(RawEvent::Of(shown ? RawEventKind::FocusGained : RawEventKind::FocusLost), m_queue);
}

void CHeadlessBackend::Present()
{
    if (!m_hasWindow)
        return;
    m_presents.push_back({true, {}, m_frame.Dimensions()});
}

void CHeadlessBackend::PresentRects(std::span<const Rect> rects)
{
    if (!m_hasWindow)
        return;
    RecordedPresent present{false, {}, m_frame.Dimensions()};
    for (const Rect& rect : rects)
    {
        // Rectangles wholly outside the frame are dropped, but the present is recorded even when
        // none remain, so the count of records matches the calls.
        const Rect clipped = ClipRect(rect, m_frame.Dimensions());
        if (!clipped.IsEmpty())
            present.rects.push_back(clipped);
    }
    m_presents.push_back(std::move(present));
}

bool CHeadlessBackend::PeekMessage(Message& out)
{
    return m_queue.TryTake(out);
}

bool CHeadlessBackend::WaitMessage(Message& out, uint32_t timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    while (true)
    {
        if (m_queue.TryTake(out))
            return true;
        // Checked only after the queue gave nothing. A wait with a timeout does not quit this way,
        // and a pending timer also keeps the loop waiting.
        if (timeoutMs == kWaitForever && m_quitWhenIdle && !m_queue.HasTimers())
        {
            std::fprintf(stderr, "[headless] no input left: quit\n");
            out = Message::Quit(0);
            return true;
        }
        // Measured from the start of the call, so a wake-up that brings no message does not extend
        // the timeout.
        const std::optional<uint32_t> remaining = m_queue.RemainingWait(start, timeoutMs);
        if (!remaining)
            return false;
        const uint32_t wait = *remaining;
        m_queue.WaitForPost(wait);
    }
}

void CHeadlessBackend::SetStandardCursor(StandardCursor cursor)
{
    // The details of an earlier image stay in the record, so kind decides which fields count.
    m_cursor.kind = CursorKind::Standard;
    m_cursor.standard = cursor;
}

bool CHeadlessBackend::SetCursorImage(const CursorImage& image)
{
    if (!IsValidCursorImage(image))
        return false;
    m_cursor.kind = CursorKind::Image;
    m_cursor.imageSize = {image.width, image.height};
    m_cursor.hotSpot = {image.hotX, image.hotY};
    m_cursor.imagePixels.clear();
    for (int32_t y = 0; y < image.height; ++y)
    {
        // The pitch counts pixels, not bytes: with width 3 and pitch 4, row 1 starts at element 4
        // and three pixels are copied, leaving the padding out. The validity check above must come
        // first, because subspan does not check its range.
        const auto row = image.pixels.subspan(static_cast<size_t>(y) * image.pitch, image.width);
        m_cursor.imagePixels.insert(m_cursor.imagePixels.end(), row.begin(), row.end());
    }
    return true;
}

std::string CHeadlessBackend::ClipboardText()
{
    std::lock_guard guard(m_lock);
    return m_clipboard;
}

bool CHeadlessBackend::SetClipboardText(const std::string& utf8)
{
    std::lock_guard guard(m_lock);
    m_clipboard = utf8;
    return true;
}

void CHeadlessBackend::Inject(const RawEvent& event)
{
    if (event.kind == RawEventKind::Resized)
    {
        const Size size = HeldToMinimum({event.width, event.height});
        // A resize to the current size is dropped and feeds no event.
        if (size == m_clientSize)
            return;
        m_clientSize = size;
        m_input.Feed(RawEvent::Resized(size.width, size.height), m_queue);
        return;
    }
    m_input.Feed(event, m_queue);
}

CHeadlessBackend& UseHeadlessBackend()
{
    if (auto* headless = dynamic_cast<CHeadlessBackend*>(&Backend()))
        return *headless;
    auto backend = std::make_unique<CHeadlessBackend>();
    // The reference stays valid after the move, which passes on ownership and leaves the object
    // where it is.
    CHeadlessBackend& result = *backend;
    SetBackend(std::move(backend));
    return result;
}

} // namespace headless
} // namespace platform
