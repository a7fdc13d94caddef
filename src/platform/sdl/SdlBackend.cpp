/*
 * Runs a single SDL window with its renderer, cursors, clipboard and message queue. SDL video is
 * started on first need by EnsureVideo. PumpEvents and WaitMessage read SDL's events, HandleEvent
 * translates them into RawEvents for m_input, which is handed m_queue, and callers take their
 * messages from that queue. Pictures go from the 16-bit m_frame into a streaming texture and from
 * there to the window, so a repaint needs no new frame. A post to the queue ends a running SDL
 * wait through a registered user event.
 */
#include "platform/sdl/SdlBackend.h"

#include "platform/sdl/SdlKeys.h"

#include <algorithm>
#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace platform
{

std::unique_ptr<IBackend> CreateSdlBackend()
{
    return std::make_unique<sdl::CSdlBackend>();
}

namespace sdl
{
namespace
{

// SDL reports locks and held keys in one mask; held keys such as Shift are left out here.
uint8_t LocksOf(uint16_t modifiers)
{
    uint8_t locks = 0;
    if ((modifiers & KMOD_NUM) != 0)
        locks |= kLockNum;
    if ((modifiers & KMOD_CAPS) != 0)
        locks |= kLockCaps;
    return locks;
}

// 555 to 8-bit channels, the low bits filled from the high ones so that white stays white.
uint32_t ToArgb(uint16_t pixel)
{
    // Each 5-bit value v becomes v << 3 | v >> 2: 31 gives 248 | 7 = 255, and 16 gives 128 | 4 =
    // 132. Bit 15 has no effect.
    const uint32_t red = (pixel >> 10) & 0x1F;
    const uint32_t green = (pixel >> 5) & 0x1F;
    const uint32_t blue = pixel & 0x1F;
    return 0xFF000000u | ((red << 3 | red >> 2) << 16) | ((green << 3 | green >> 2) << 8) |
           (blue << 3 | blue >> 2);
}

bool IsOffscreenDriver(const char* driver)
{
    return driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0 ||
                                 std::strcmp(driver, "evdev") == 0);
}

// A substring search is used because the variable may hold a comma-separated list such as
// "x11,offscreen".
bool IsDriverRequested(const char* driver)
{
    const char* requested = std::getenv("SDL_VIDEODRIVER");
    return requested != nullptr && driver != nullptr && std::strstr(requested, driver) != nullptr;
}

} // namespace

CSdlBackend::CSdlBackend()
{
    // A post from another thread wakes the main thread out of SDL's own event wait.
    m_queue.SetWakeHook(
        [this]
        {
            // When the main thread is not inside SDL's wait, it looks at the queue before it next
            // sleeps there, so no event is needed.
            if (!m_waiting.load())
                return;
            SDL_Event wake{};
            wake.type = m_wakeEventType.load();
            SDL_PushEvent(&wake);
        });
}

CSdlBackend::~CSdlBackend()
{
    // The hook captures this, so it is taken out before the members it reads are gone.
    m_queue.SetWakeHook({});
    // The handles are emptied by hand because SDL_Quit must come after them, while member
    // destructors would run too late. The texture goes before its renderer, and the renderer
    // before its window.
    m_imageCursor.reset();
    m_waitCursor.reset();
    m_arrowCursor.reset();
    m_texture.reset();
    m_renderer.reset();
    m_window.reset();
    if (m_videoReady)
        SDL_Quit();
}

// Tries once and remembers the answer: after a failure, later calls return false without another
// attempt. Methods that need SDL call this first, so a program that shows nothing does not start
// video.
bool CSdlBackend::EnsureVideo() const
{
    if (m_videoTried)
        return m_videoReady;
    m_videoTried = true;
    // The game decides what a closed window or a signal means; SDL must not turn them into its own quit.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    {
        std::fprintf(stderr, "error: SDL video could not start: %s\n", SDL_GetError());
        return false;
    }
    // Without a display SDL falls back on a driver that shows nothing; a window there would be a client
    // that runs unseen and never ends. Only an explicit SDL_VIDEODRIVER may choose one.
    if (IsOffscreenDriver(SDL_GetCurrentVideoDriver()) && !IsDriverRequested(SDL_GetCurrentVideoDriver()))
    {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    const uint32_t wakeType = SDL_RegisterEvents(1);
    if (wakeType == UINT32_MAX)
    {
        std::fprintf(stderr, "error: SDL has no user event left for wake-ups\n");
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return false;
    }
    m_wakeEventType.store(wakeType);
    m_videoReady = true;
    return true;
}

void CSdlBackend::ShowMessageBox(const std::string& caption, const std::string& text, MessageBoxIcon icon)
{
    // Diagnostics belong on stderr too, where a box cannot be shown.
    std::fprintf(stderr, "%s\n", MessageBoxLine(caption, text).c_str());
    Uint32 flags = SDL_MESSAGEBOX_INFORMATION;
    if (icon == MessageBoxIcon::Error)
        flags = SDL_MESSAGEBOX_ERROR;
    else if (icon == MessageBoxIcon::Warning)
        flags = SDL_MESSAGEBOX_WARNING;
    // SDL tries a helper program first (zenity) when the box has no window, then its own X11 box; its error
    // text may name the first attempt even when the second one was tried too.
    if (EnsureVideo() && SDL_ShowSimpleMessageBox(flags, caption.c_str(), text.c_str(), m_window.get()) != 0)
        std::fprintf(stderr, "error: the message box could not be shown: %s\n", SDL_GetError());
}

// Refuses a second window while one is open. The window is created hidden and shown near the end,
// after its minimum size and full-screen state are set.
bool CSdlBackend::OpenWindow(const WindowOptions& options)
{
    if (m_window || !EnsureVideo())
        return false;
    // Has to be stored before HeldToMinimum reads it on the next line.
    m_minimumSize = options.minimumClientSize;
    const Size size = HeldToMinimum(options.clientSize);
    if (size.width <= 0 || size.height <= 0)
    {
        std::fprintf(stderr, "error: window size %dx%d refused\n", size.width, size.height);
        return false;
    }
    Uint32 flags = SDL_WINDOW_HIDDEN;
    if (options.resizable)
        flags |= SDL_WINDOW_RESIZABLE;
    m_window.reset(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_UNDEFINED, SDL_WINDOWPOS_UNDEFINED,
                                    size.width, size.height, flags));
    if (!m_window)
    {
        std::fprintf(stderr, "error: the window could not be created: %s\n", SDL_GetError());
        return false;
    }
    m_renderer.reset(SDL_CreateRenderer(m_window.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!m_renderer)
        m_renderer.reset(SDL_CreateRenderer(m_window.get(), -1, SDL_RENDERER_SOFTWARE));
    if (!m_renderer)
    {
        std::fprintf(stderr, "error: the window has no renderer: %s\n", SDL_GetError());
        // The window goes too, so that an open window has a renderer and a later OpenWindow can
        // start afresh.
        m_window.reset();
        return false;
    }
    if (m_minimumSize.width > 0 && m_minimumSize.height > 0)
        SDL_SetWindowMinimumSize(m_window.get(), m_minimumSize.width, m_minimumSize.height);
    m_clientSize = size;
    m_frame.Resize(size);
    m_input.SetDoubleClicks(options.doubleClicks);
    // Tells the client its first size. An SDL event reporting the same size later is dropped,
    // because m_clientSize already matches.
    m_queue.Post(
        {MessageKind::Size, 0, static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height)});
    if (options.fullScreen && !SetFullScreen(true))
        std::fprintf(stderr, "error: full screen could not be entered; the window stays\n");
    ShowWindow(options.shown);
    // The cursor may have been hidden before there was a window, so the choice is applied again.
    if (m_systemCursorShown == false)
        SDL_ShowCursor(SDL_DISABLE);
    return true;
}

void CSdlBackend::CloseWindow()
{
    if (!m_window)
        return;
    // Capture is given back while the window still exists.
    if (m_captured)
        SDL_CaptureMouse(SDL_FALSE);
    m_captured = false;
    m_texture.reset();
    m_textureSize = {};
    m_renderer.reset();
    m_window.reset();
    m_fullScreen = false;
    m_shown = false;
    // Reports the loss of focus by hand, in the same way as a real focus event, and does not rely
    // on SDL sending one for a window that is gone.
    m_input.Feed(RawEvent::Of(RawEventKind::FocusLost), m_queue);
}

void CSdlBackend::SetWindowTitle(const std::string& utf8)
{
    if (m_window)
        SDL_SetWindowTitle(m_window.get(), utf8.c_str());
}

// Raises each side separately: 640x480 with a minimum of 800x400 becomes 800x480. The 0 keeps
// negative sizes out, but a result of 0 is possible and callers have to check for it.
Size CSdlBackend::HeldToMinimum(Size size) const
{
    return {std::max({size.width, m_minimumSize.width, 0}), std::max({size.height, m_minimumSize.height, 0})};
}

void CSdlBackend::SetClientSize(Size size)
{
    size = HeldToMinimum(size);
    if (!m_window || size == m_clientSize || size.width <= 0 || size.height <= 0)
        return;
    // Stored before SDL reports the change, so that the event which follows equals m_clientSize
    // and does not give the client a second size message.
    m_clientSize = size;
    // In full screen the window keeps the display; the size is applied when full screen is left.
    if (!m_fullScreen)
        SDL_SetWindowSize(m_window.get(), size.width, size.height);
    m_queue.Post(
        {MessageKind::Size, 0, static_cast<uint32_t>(size.width), static_cast<uint32_t>(size.height)});
}

void CSdlBackend::SetMinimumClientSize(Size size)
{
    m_minimumSize = size;
    if (!m_window)
        return;
    // SDL refuses a minimum below 1, so 0, meaning no limit on that side, is passed as 1.
    SDL_SetWindowMinimumSize(m_window.get(), std::max(size.width, 1), std::max(size.height, 1));
    // Grows a window that is now too small: 640x480 under a new minimum of 800x600 becomes
    // 800x600. A window that is already large enough returns early there.
    SetClientSize(m_clientSize);
}

void CSdlBackend::SetResizable(bool resizable)
{
    if (m_window)
        SDL_SetWindowResizable(m_window.get(), resizable ? SDL_TRUE : SDL_FALSE);
}

// Returns true when the window is in the wanted state, even if nothing had to change. The desktop
// variant keeps the display's own mode, so the frame is scaled and the resolution is not switched.
bool CSdlBackend::SetFullScreen(bool fullScreen)
{
    if (!m_window)
        return false;
    if (fullScreen == m_fullScreen)
        return true;
    if (SDL_SetWindowFullscreen(m_window.get(), fullScreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0)
    {
        std::fprintf(stderr, "error: the full-screen switch failed: %s\n", SDL_GetError());
        return false;
    }
    // Must be set before Show, which chooses between 1:1 and scaled drawing by it.
    m_fullScreen = fullScreen;
    // Applies any size that SetClientSize stored during full screen.
    if (!fullScreen)
        SDL_SetWindowSize(m_window.get(), m_clientSize.width, m_clientSize.height);
    Show();
    return true;
}

void CSdlBackend::ShowWindow(bool shown)
{
    if (!m_window)
        return;
    if (shown)
    {
        SDL_ShowWindow(m_window.get());
        SDL_RaiseWindow(m_window.get());
    }
    else
    {
        SDL_HideWindow(m_window.get());
    }
    m_shown = shown;
}

// Gives the desktop size of the display the window is on, or of display 0 while there is no
// window. An empty size means it could not be found out.
Size CSdlBackend::DisplaySize() const
{
    if (!EnsureVideo())
        return {};
    int display = m_window ? SDL_GetWindowDisplayIndex(m_window.get()) : 0;
    if (display < 0)
        display = 0;
    SDL_DisplayMode mode{};
    if (SDL_GetDesktopDisplayMode(display, &mode) != 0)
        return {};
    return {mode.w, mode.h};
}

// Returns true only when a new texture was made, whose content is still undefined, so the caller
// has to upload the whole frame. False covers an unchanged texture as well as a failure; after a
// failure m_texture is empty, which Upload and Show check.
bool CSdlBackend::PrepareTexture()
{
    const Size size = m_frame.Dimensions();
    if (m_texture && m_textureSize == size)
        return false;
    m_texture.reset();
    m_textureSize = {};
    if (size.width <= 0 || size.height <= 0)
        return false;
    m_texture.reset(SDL_CreateTexture(m_renderer.get(), SDL_PIXELFORMAT_RGB555, SDL_TEXTUREACCESS_STREAMING,
                                      size.width, size.height));
    if (!m_texture)
    {
        std::fprintf(stderr, "error: no texture for a %dx%d frame: %s\n", size.width, size.height,
                     SDL_GetError());
        return false;
    }
    m_textureSize = size;
    return true;
}

void CSdlBackend::Upload(const Rect& rect)
{
    const Rect clipped = ClipRect(rect, m_frame.Dimensions());
    if (clipped.IsEmpty() || !m_texture)
        return;
    const SDL_Rect area{clipped.x, clipped.y, clipped.width, clipped.height};
    // The frame's pitch counts pixels, while SDL wants bytes. With a pitch of 640, a rectangle at
    // x 10, y 2 starts at pixel 1290, and the row stride passed on is 1280 bytes.
    const uint16_t* first =
        m_frame.Pixels().data() + static_cast<size_t>(clipped.y) * m_frame.Pitch() + clipped.x;
    SDL_UpdateTexture(m_texture.get(), &area, first, m_frame.Pitch() * static_cast<int>(sizeof(uint16_t)));
}

void CSdlBackend::Show()
{
    if (!m_renderer)
        return;
    // Black fills what the frame does not cover: the bars in full screen, or the rest of a window
    // larger than the frame.
    SDL_SetRenderDrawColor(m_renderer.get(), 0, 0, 0, 255);
    SDL_RenderClear(m_renderer.get());
    if (m_texture)
    {
        // In a window the frame is shown 1:1 at the top left (the window is not high-DPI, so its units are
        // the renderer's pixels); in full screen it is scaled to the display.
        Rect shown{0, 0, m_textureSize.width, m_textureSize.height};
        if (m_fullScreen)
        {
            int outputWidth = 0;
            int outputHeight = 0;
            SDL_GetRendererOutputSize(m_renderer.get(), &outputWidth, &outputHeight);
            shown = LetterboxRect(m_textureSize, {outputWidth, outputHeight});
        }
        const SDL_Rect destination{shown.x, shown.y, shown.width, shown.height};
        SDL_RenderCopy(m_renderer.get(), m_texture.get(), nullptr, &destination);
    }
    SDL_RenderPresent(m_renderer.get());
}

void CSdlBackend::Present()
{
    if (!m_renderer)
        return;
    (void)PrepareTexture();
    // The whole frame is copied either way, so it does not matter whether the texture is new.
    Upload({0, 0, m_frame.Width(), m_frame.Height()});
    Show();
}

void CSdlBackend::PresentRects(std::span<const Rect> rects)
{
    if (!m_renderer)
        return;
    // A new texture holds nothing from earlier frames, so the changed rectangles alone would not
    // be enough.
    if (PrepareTexture())
    {
        Upload({0, 0, m_frame.Width(), m_frame.Height()});
    }
    else
    {
        for (const Rect& rect : rects)
            Upload(rect);
    }
    // The renderer's back buffer is undefined after a present, so the whole texture is drawn again; only
    // the changed rectangles were copied into it.
    Show();
}

// Undoes the scaling that Show applies in full screen, so that mouse positions match frame pixels.
// In a window both are the same and the point passes unchanged.
Point CSdlBackend::WindowToClient(int32_t x, int32_t y) const
{
    if (!m_fullScreen || !m_window)
        return {x, y};
    int windowWidth = 0;
    int windowHeight = 0;
    SDL_GetWindowSize(m_window.get(), &windowWidth, &windowHeight);
    Size shown = m_frame.Dimensions();
    // Before the frame has a size, the client size takes its place.
    if (shown.width <= 0 || shown.height <= 0)
        shown = m_clientSize;
    return OutputToFrame({x, y}, shown, {windowWidth, windowHeight});
}

void CSdlBackend::HandleWindowEvent(const SDL_WindowEvent& event)
{
    switch (event.event)
    {
    case SDL_WINDOWEVENT_FOCUS_GAINED:
        m_input.Feed(RawEvent::Of(RawEventKind::FocusGained), m_queue);
        break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
        m_captured = false;
        m_input.Feed(RawEvent::Of(RawEventKind::FocusLost), m_queue);
        break;
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    {
        // In full screen the window has the display's size. Taking that over would lose the size
        // SetFullScreen goes back to.
        if (m_fullScreen)
            break;
        // The window's size now, not the event's: a late event from a full-screen switch is stale.
        int width = 0;
        int height = 0;
        SDL_GetWindowSize(m_window.get(), &width, &height);
        const Size size{width, height};
        if (size == m_clientSize || width <= 0 || height <= 0)
            break;
        m_clientSize = size;
        m_input.Feed(RawEvent::Resized(width, height), m_queue);
        break;
    }
    case SDL_WINDOWEVENT_EXPOSED:
        Show();
        break;
    case SDL_WINDOWEVENT_SHOWN:
        m_shown = true;
        break;
    case SDL_WINDOWEVENT_HIDDEN:
        m_shown = false;
        break;
    // Nothing is closed here; the client gets a request and decides for itself.
    case SDL_WINDOWEVENT_CLOSE:
        m_input.Feed(RawEvent::Of(RawEventKind::CloseRequested), m_queue);
        break;
    default:
        break;
    }
}

void CSdlBackend::HandleEvent(const SDL_Event& event)
{
    // A wake-up carries no data. Its work is done once it has ended SDL's wait, as WaitMessage
    // then looks at the queue again.
    if (event.type == m_wakeEventType.load())
        return;
    switch (event.type)
    {
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    {
        // The scancode names the key's place on the keyboard and the keycode its meaning in the
        // current layout; both are passed on.
        RawEvent raw =
            event.type == SDL_KEYDOWN
                ? RawEvent::KeyPress(KeyFromScancode(event.key.keysym.scancode), event.key.repeat != 0)
                : RawEvent::KeyRelease(KeyFromScancode(event.key.keysym.scancode));
        raw.layoutKey = LayoutKeyFromKeycode(event.key.keysym.sym);
        raw.locks = LocksOf(event.key.keysym.mod);
        m_input.Feed(raw, m_queue);
        break;
    }
    case SDL_TEXTINPUT:
    {
        // The text sits in a fixed array, so the search for its end is bounded by the array's
        // size.
        const size_t length = strnlen(event.text.text, sizeof event.text.text);
        m_input.Feed(RawEvent::Text(std::string(event.text.text, length)), m_queue);
        break;
    }
    case SDL_MOUSEMOTION:
    {
        const Point point = WindowToClient(event.motion.x, event.motion.y);
        m_input.Feed(RawEvent::MouseMove(point.x, point.y), m_queue);
        break;
    }
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
    {
        // Left is the starting value; a button other than these three leaves the switch before
        // anything is fed.
        MouseButton button = MouseButton::Left;
        if (event.button.button == SDL_BUTTON_RIGHT)
            button = MouseButton::Right;
        else if (event.button.button == SDL_BUTTON_MIDDLE)
            button = MouseButton::Middle;
        else if (event.button.button != SDL_BUTTON_LEFT)
            break;
        const Point point = WindowToClient(event.button.x, event.button.y);
        m_input.Feed(RawEvent::Button(button, event.type == SDL_MOUSEBUTTONDOWN, point.x, point.y), m_queue);
        break;
    }
    case SDL_MOUSEWHEEL:
    {
        // With flipped scrolling SDL reports the opposite sign, so -1 becomes 1 and the client
        // sees one direction for both settings.
        int32_t steps = event.wheel.y;
        if (event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED)
            steps = -steps;
        // This position was fed in after conversion by WindowToClient, so it must not be converted
        // again.
        const Point point = m_input.MousePosition();
        m_input.Feed(RawEvent::Wheel(steps, point.x, point.y), m_queue);
        break;
    }
    case SDL_WINDOWEVENT:
        HandleWindowEvent(event.window);
        break;
    case SDL_QUIT:
        m_input.Feed(RawEvent::Of(RawEventKind::CloseRequested), m_queue);
        break;
    default:
        break;
    }
}

// Has to run on the thread that started SDL video, as SDL requires for reading events. Handles
// everything waiting and returns without blocking.
void CSdlBackend::PumpEvents()
{
    if (!m_videoReady)
        return;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0)
        HandleEvent(event);
}

bool CSdlBackend::PeekMessage(Message& out)
{
    PumpEvents();
    return m_queue.TryTake(out);
}

// An SDL event need not produce a message, so the loop goes round until the queue has one or the
// time is up. The remaining time is worked out from the fixed start, so unrelated events do not
// lengthen the wait.
bool CSdlBackend::WaitMessage(Message& out, uint32_t timeoutMs)
{
    const auto start = std::chrono::steady_clock::now();
    while (true)
    {
        PumpEvents();
        if (m_queue.TryTake(out))
            return true;
        const std::optional<uint32_t> remaining = m_queue.RemainingWait(start, timeoutMs);
        if (!remaining)
            return false;
        const uint32_t wait = *remaining;
        // Without video there is no SDL wait to wake from, so the message queue itself does the
        // waiting.
        if (!m_videoReady)
        {
            m_queue.WaitForPost(wait);
            continue;
        }
        // Announce the wait before the last look at the queue: a post after the look then pushes a wake-up.
        m_waiting.store(true);
        if (!m_queue.IsEmpty())
        {
            m_waiting.store(false);
            continue;
        }
        // SDL keeps a wake-up that was pushed just before the wait begins, so a post in this gap
        // still ends the wait at once.
        SDL_Event event;
        // SDL takes the timeout as an int. A longer wait is cut to INT_MAX milliseconds, about 24
        // days, and the loop then continues with the rest.
        const int got =
            wait == kWaitForever
                ? SDL_WaitEvent(&event)
                : SDL_WaitEventTimeout(&event, static_cast<int>(std::min<uint32_t>(wait, INT_MAX)));
        // Cleared before the event is handled, so posts made while handling it do not push
        // needless wake-ups.
        m_waiting.store(false);
        if (got != 0)
            HandleEvent(event);
    }
}

void CSdlBackend::SetCapture(bool captured)
{
    if (m_window && SDL_CaptureMouse(captured ? SDL_TRUE : SDL_FALSE) != 0)
        std::fprintf(stderr, "warning: mouse capture not available: %s\n", SDL_GetError());
    m_captured = captured && m_window != nullptr;
}

void CSdlBackend::ShowSystemCursor(bool shown)
{
    if (shown == m_systemCursorShown)
        return;
    // Remembered even when video is not available, because OpenWindow reads it.
    m_systemCursorShown = shown;
    if (EnsureVideo())
        SDL_ShowCursor(shown ? SDL_ENABLE : SDL_DISABLE);
}

void CSdlBackend::SetStandardCursor(StandardCursor cursor)
{
    if (!EnsureVideo())
        return;
    // Each system cursor is made on first use and kept for later calls. If SDL cannot make it, the
    // slot stays empty, the current cursor remains, and the next call tries again.
    SdlHandle<SDL_Cursor>& slot = cursor == StandardCursor::Wait ? m_waitCursor : m_arrowCursor;
    if (!slot)
        slot.reset(SDL_CreateSystemCursor(cursor == StandardCursor::Wait ? SDL_SYSTEM_CURSOR_WAIT
                                                                         : SDL_SYSTEM_CURSOR_ARROW));
    if (slot)
        SDL_SetCursor(slot.get());
}

bool CSdlBackend::SetCursorImage(const CursorImage& image)
{
    if (!IsValidCursorImage(image) || !EnsureVideo())
        return false;
    SdlHandle<SDL_Surface> surface(
        SDL_CreateRGBSurfaceWithFormat(0, image.width, image.height, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!surface)
        return false;
    for (int32_t y = 0; y < image.height; ++y)
    {
        // The surface's pitch is in bytes and may include padding, while the image's pitch counts
        // 16-bit pixels; hence the byte pointer on one side and the plain offset on the other.
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(surface->pixels) +
                                                static_cast<size_t>(y) * surface->pitch);
        const auto source = image.pixels.subspan(static_cast<size_t>(y) * image.pitch, image.width);
        // A pixel of 0 is transparent and all others are opaque. Black can still be drawn as
        // 0x8000, since ToArgb ignores bit 15.
        for (int32_t x = 0; x < image.width; ++x)
            row[x] = source[x] == 0 ? 0 : ToArgb(source[x]);
    }
    SdlHandle<SDL_Cursor> cursor(SDL_CreateColorCursor(surface.get(), image.hotX, image.hotY));
    if (!cursor)
    {
        std::fprintf(stderr, "error: the cursor image was refused: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetCursor(cursor.get());
    m_imageCursor = std::move(cursor); // the old one is freed only once it is no longer current
    return true;
}

std::string CSdlBackend::ClipboardText()
{
    if (!EnsureVideo() || SDL_HasClipboardText() != SDL_TRUE)
        return {};
    // SDL hands over a buffer that must be released with SDL_free, which the deleter does after
    // the text has been copied. A null result becomes an empty string.
    std::unique_ptr<char, decltype(&SDL_free)> text(SDL_GetClipboardText(), &SDL_free);
    return text ? std::string(text.get()) : std::string();
}

bool CSdlBackend::SetClipboardText(const std::string& utf8)
{
    return EnsureVideo() && SDL_SetClipboardText(utf8.c_str()) == 0;
}

} // namespace sdl
} // namespace platform
