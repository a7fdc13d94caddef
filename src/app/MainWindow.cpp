/*
 * Owns the client's window and turns its messages into game actions. CreateMainWindow installs
 * MainWndProc, which brings the system cursor up to date and hands each message to its handler.
 * Accelerators found by TranslateAccelerator come back as command messages and end in OnCommand.
 * The handlers share g_window, which holds the sizes, the cursor state and the mode-switch flag.
 * The end comes in two parts: DestroyMainWindow posts the quit message, and CloseMainWindow stops
 * the mouse timer and then closes the window itself.
 */
#include "app/MainWindow.h"

#include "app/ClientFrame.h"
#include "app/ConfigFile.h"
#include "app/CursorState.h"
#include "app/GameServices.h"
#include "app/KeyCommands.h"
#include "app/MouseButtons.h"
#include "app/OptionTables.h"
#include "app/SoftwareCursor.h"
#include "app/Startup.h"
#include "comm/CommServices.h"
#include "comm/SpeechEntry.h"
#include "comm/SystemMessages.h"
#include "core/ClientConfig.h"
#include "core/ConfigKeys.h"
#include "core/Log.h"
#include "gump/DesktopLayout.h"
#include "gump/GumpFactory.h"
#include "gump/GumpInput.h"
#include "gump/WaitingGump.h"
#include "media/MediaServices.h"
#include "media/Music.h"
#include "media/SoundEffects.h"
#include "net/GameConnection.h"
#include "net/LoginFlow.h"
#include "platform/Backend.h"
#include "platform/NamedLock.h"
#include "platform/PeriodicTimer.h"
#include "platform/ShellOpen.h"
#include "platform/Text.h"
#include "render/BackBuffer.h"
#include "windows/character/CharacterServices.h"
#include "windows/world/WorldWindowServices.h"

#include <algorithm>
#include <cstdio>
#include <memory>

namespace
{

constexpr uint32_t kMouseTimerPeriodMs = 25;
constexpr size_t kMaxTitleLength = 500;

MainWindowState g_window;
std::unique_ptr<platform::CPeriodicTimer> g_mouseTimer;
// Held while the main window exists: a second client finds it and stops at once.
platform::CNamedLock g_windowLock;

bool InWorld()
{
    return g_inWorld;
}

bool AllowResize()
{
    return g_clientConfig.allowWindowResize;
}

bool IsNavigationKey(uint8_t key)
{
    // The range counts on the order of the Windows key codes, where Page Down, End, Home and the
    // arrows lie between Page Up and Down. Insert and Delete fall outside it.
    return (key >= platform::kVkPageUp && key <= platform::kVkDown) || key == platform::kVkInsert ||
           key == platform::kVkDelete;
}

void StartMouseTimer()
{
    // With the option off no timer object is made, and KillMouseTimer then has nothing to do.
    if (GetToggleOptionInEffect(u"MouseThread$") == 0)
        return;
    g_mouseTimer = std::make_unique<platform::CPeriodicTimer>();
    g_window.mouseTimerRunning = g_mouseTimer->Start(kMouseTimerPeriodMs, MouseTimerProc);
    // The timer object is kept after a failed start; KillMouseTimer still stops and frees it.
    if (!g_window.mouseTimerRunning)
        LogError("the mouse timer could not be started");
}

// Before every message: the system cursor is hidden while the pointer is over the client area of the
// focused window (or in full screen), so that the game's own cursor shows instead.
void UpdateSystemCursor()
{
    platform::IBackend& backend = platform::Backend();
    const platform::Point point = backend.Input().MousePosition();
    const platform::Size size = g_window.clientSize;
    // The far edges are outside: in a client area 640 wide, x runs from 0 to 639.
    const bool inside = point.x >= 0 && point.y >= 0 && point.x < size.width && point.y < size.height;
    // Without the game's cursor images the system's cursor is the only pointer there is.
    const bool hide = (backend.IsFullScreen() || inside) && backend.IsWindowActive() && HasCursorImages();
    // The cursor is already in the wanted state. This runs for every message, so the backend is
    // asked only when something changes.
    if (hide == !g_window.systemCursorShown)
        return;
    g_window.systemCursorShown = !hide;
    backend.ShowSystemCursor(!hide);
}

void OnSize(const platform::Message& message)
{
    const platform::Size proposed{static_cast<int32_t>(message.param1), static_cast<int32_t>(message.param2)};
    if (proposed.width <= 0 || proposed.height <= 0)
        return; // minimised
    const bool allow = AllowResize();
    // The view's own size: the splash and the menus hold it at 640 x 480 whatever the option says.
    const platform::Size view{GetGameAreaWidth(), GetGameAreaHeight()};
    const platform::Size snapped = SnapClientSize(proposed, view, allow);
    if (allow)
        ClampViewPosition();
    else
        ResetViewPosition();
    g_window.clientSize = snapped;
    platform::IBackend& backend = platform::Backend();
    // The layer has no hook before a resize: the snapped size is set afterwards, and a set to the size the
    // window has already is ignored by the layer, so this cannot loop.
    if (snapped != proposed)
        backend.SetClientSize(snapped);
    backend.Frame().Resize(snapped);
    SelectClientGumpDC();
}

void OnActivate(const platform::Message& message)
{
    // Only the cursor type changes; g_targeting.active stays set and IsTargetMode still answers
    // true.
    if (message.param1 != 0 && g_targeting.active)
        SetCursorType(kCursorTypeNormal);
}

void OnKeyDown(const platform::Message& message)
{
    const uint8_t key = message.VirtualKey();
    const uint32_t keyData = message.KeyData();

    // Nothing in this branch returns, so the same Tab press still reaches the key field, the
    // macros and the speech entry below.
    if (key == platform::kVkTab)
    {
        const bool holdMode = GetToggleOption(u"HoldTabForCombat") != 0;
        if (holdMode && InWorld())
        {
            const int32_t pending = GetPendingWarMode();
            // A held Tab repeats, so war is asked for only when it is neither on nor already asked
            // for. A pending 0 means peace was requested but not yet confirmed, so war has to be
            // asked for again.
            if ((pending == -1 && !IsWarMode()) || pending == 0)
                RequestWarMode(1);
        }
        else if (!message.IsRepeat() && InWorld())
            RequestWarMode(-1);
    }

    // Comes before the macros, or pressing a key that is already bound would start its macro
    // instead of filling the field.
    if (IsOptionsKeyFieldFocused())
    {
        SetOptionsKeyField(key, keyData);
        return;
    }

    const platform::ModifierState modifiers = platform::Backend().Input().Modifiers();
    g_window.modifiers = modifiers;

    // Macros are looked up before the fixed keys, so one bound to F1 or Ctrl+V takes that key
    // over.
    if (const auto macro = FindMacroForKey(key, modifiers.ctrl, modifiers.alt, modifiers.shift))
    {
        StartMacro(*macro);
        // Only a character typed by the same press is dropped, so no other input is lost.
        g_window.dropCharAfterAltMacro = modifiers.alt;
        return;
    }

    const bool noModifiers = !modifiers.ctrl && !modifiers.shift && !modifiers.alt;
    if (key == platform::kVkF1 && noModifiers)
    {
        CallService(Services().showContextHelp);
        return;
    }
    if (key == 'V' && modifiers.ctrl && !modifiers.shift && !modifiers.alt)
    {
        PasteClipboardText();
        return;
    }

    // With a focus only the navigation keys are passed on here; text reaches the gump later
    // through the character messages. The speech entry gets the key only when nothing has the
    // focus.
    if (GetFocusKind() != FocusKind::None)
    {
        if (IsNavigationKey(key))
        {
            static_cast<void>(GumpKeyDown(key));
            return;
        }
    }
    else if (g_speechEntry != nullptr && g_speechEntry->HandleKeyDown(key, keyData) != 0)
        return;
    // Alt and F10 are swallowed; nothing else has a default action here.
}

void OnKeyUp(const platform::Message& message)
{
    if (message.VirtualKey() != platform::kVkTab || GetToggleOption(u"HoldTabForCombat") == 0 || !InWorld())
        return;
    const int32_t pending = GetPendingWarMode();
    // A quick release can come before the server has confirmed war. The flag then still says
    // peace, but pending is 1, and without that test the player would be left at war after letting
    // go of Tab.
    if ((pending == -1 && IsWarMode()) || pending == 1)
        RequestWarMode(0);
}

void OnCharacter(const platform::Message& message)
{
    if (g_window.dropCharAfterAltMacro)
    {
        g_window.dropCharAfterAltMacro = false;
        return;
    }
    HandleKeyCommand(static_cast<int32_t>(message.Unit()));
}

void ToggleOptionAndSave(std::u16string_view name, ConfigKeyId id)
{
    const bool on = GetToggleOption(name) == 0;
    SetToggleOption(name, on ? 1 : 0);
    // The option is set before it is saved, so a failed save still leaves the new value in effect.
    if (!SetConfigValue(id, on ? "on" : "off", false))
        LogError("the option could not be saved");
}

void OnCommand(uint32_t command)
{
    switch (command)
    {
    case kCommandExit:
        // Sent as a message so that leaving by command takes the same path as closing the window,
        // with QuitGame first when in the world.
        platform::Backend().Messages().Send({platform::MessageKind::Close});
        break;
    case kCommandOptions:
    case kCommandOptionsAlternate:
        if (InWorld())
            static_cast<void>(OpenGumpForObject(nullptr, gumpkind::kOptions, nullptr, false, false));
        break;
    case kCommandFullScreen:
    case kCommandToggleFullScreen:
        // While this is set DestroyMainWindow does not save the desktop, so a window lost during
        // the switch cannot overwrite the saved layout.
        g_window.modeSwitch = true;
        if (!IsFullScreen())
            EnterFullScreenMode();
        else
            EnterWindowedMode();
        g_window.modeSwitch = false;
        break;
    case kCommandMusic:
        // Flips what IsMusicEnabled answers rather than the stored option, so the command always
        // changes what is in effect.
        SetToggleOption(u"Music", IsMusicEnabled() ? 0 : 1);
        break;
    case kCommandSound:
        SetToggleOption(u"Sound", IsSoundEnabled() ? 0 : 1);
        break;
    case kCommandWarMode:
        if (InWorld())
            RequestWarMode(-1);
        break;
    case kCommandSpellbook:
        if (InWorld())
            RequestOpenSpellbook(1);
        break;
    case kCommandRadar:
        if (InWorld())
            static_cast<void>(OpenGumpForObject(nullptr, gumpkind::kRadarLarge, nullptr, false, false));
        break;
    case kCommandObscenityFilter:
        ToggleOptionAndSave(u"ObscenityFilter", ConfigKeyId::ObscenityFilter);
        break;
    case kCommandHelpRequest:
        SendHelpRequestPacket();
        break;
    case kCommandFootsteps:
        SetToggleOption(u"Footsteps", GetToggleOption(u"Footsteps") != 0 ? 0 : 1);
        break;
    default:
        break;
    }
}

// The format must take exactly two ints, the width and the height; a text over 95 characters is
// cut to fit.
void ShowModeMessage(const char* format)
{
    if (!g_clientConfig.runtimeDebugMsg)
        return;
    char text[96];
    std::snprintf(text, sizeof text, format, g_window.clientSize.width, g_window.clientSize.height);
    ShowSystemMessage(0x21, 3, text);
}

void StoreFullScreenOption(bool on)
{
    StoreToggleOption("FullScreen", on);
    if (!WriteMainOptionsFile())
        LogError("the full-screen setting could not be saved");
}

} // namespace

MainWindowState& MainWindow()
{
    return g_window;
}

std::optional<uint32_t> TranslateAccelerator(const platform::Message& message,
                                             const platform::ModifierState& modifiers)
{
    // On Windows a key pressed together with Alt arrives as a system key, so both kinds are needed
    // for the Alt combinations.
    if (message.kind != platform::MessageKind::KeyDown &&
        message.kind != platform::MessageKind::SystemKeyDown)
        return std::nullopt;
    for (const Accelerator& accelerator : kAccelerators)
    {
        // The modifiers must match exactly: an entry for Ctrl alone does not answer to Ctrl+Shift.
        // The first matching entry wins.
        if (accelerator.virtualKey == message.VirtualKey() && accelerator.ctrl == modifiers.ctrl &&
            accelerator.shift == modifiers.shift && accelerator.alt == modifiers.alt)
            return accelerator.command;
    }
    return std::nullopt;
}

platform::Size GameAreaSize()
{
    int width = 0;
    int height = 0;
    const std::string text = GetStringOption(u"GamePlayWindowSize");
    // Only 800x600 is accepted as the larger size; text that does not parse and other sizes, such
    // as 1024x768, fall back to 640 x 480.
    if (std::sscanf(text.c_str(), "%dx%d", &width, &height) == 2 && width == 800 && height == 600)
        return {800, 600};
    return {640, 480};
}

platform::Size SnapClientSize(platform::Size proposed, platform::Size gameArea, bool allowResize)
{
    // A fixed window takes the game area's size whatever was proposed.
    if (!allowResize)
        return gameArea;
    const auto snap = [](int32_t side, int32_t minimum)
    {
        const int32_t raised = std::max(side, minimum);
        // Rounds up to a multiple of 4, then caps: 800 stays 800, 801 becomes 804, and 500 with a
        // minimum of 640 becomes 640.
        return std::min((raised + 3) / 4 * 4, platform::kMaxFrameSide);
    };
    return {snap(proposed.width, gameArea.width), snap(proposed.height, gameArea.height)};
}

std::u16string ComposeWindowTitle(const char16_t* text)
{
    std::u16string title = u"Vantor Online";
    if (text != nullptr)
    {
        title += u" - ";
        title += text;
    }
    // The limit covers the whole title, the prefix included, counted in UTF-16 units.
    if (title.size() > kMaxTitleLength)
        title.resize(kMaxTitleLength);
    return title;
}

void SetWindowTitle(const char16_t* text)
{
    platform::Backend().SetWindowTitle(platform::Utf16ToUtf8(ComposeWindowTitle(text)));
}

bool CreateMainWindow()
{
    platform::IBackend& backend = platform::Backend();
    const platform::Size display = backend.DisplaySize();
    // A display smaller than 640 x 480 shrinks the window; a size reported as 0 counts as unknown
    // and leaves the default.
    const platform::Size clientSize{std::min(640, display.width > 0 ? display.width : 640),
                                    std::min(480, display.height > 0 ? display.height : 480)};
    // Clears what an earlier window left behind, so the client size must be set after this.
    g_window = {};
    g_window.clientSize = clientSize;

    if (g_windowLock.CreateExclusive(kMainWindowTitle) != platform::CNamedLock::CreateResult::Created)
        LogError("the main window's lock could not be taken");

    platform::WindowOptions options;
    options.title = kMainWindowTitle;
    options.clientSize = clientSize;
    options.resizable = AllowResize();
    options.minimumClientSize = AllowResize() ? GameAreaSize() : platform::Size{};
    // The game makes its own double clicks from two presses.
    options.doubleClicks = false;
    // Set before the window opens, so messages raised by the opening already reach MainWndProc.
    backend.Messages().SetWindowProc(MainWndProc);
    if (!backend.OpenWindow(options))
    {
        LogError("the main window could not be opened");
        g_windowLock.Release();
        return false;
    }
    StartMouseTimer();

    if (!g_clientConfig.accountName.empty() && !g_clientConfig.accountLastName.empty())
    {
        const std::u16string text =
            platform::Utf8ToUtf16(g_clientConfig.accountName + " " + g_clientConfig.accountLastName);
        SetWindowTitle(text.c_str());
    }
    else
        SetWindowTitle(nullptr);

    // The window opens in windowed form first, so EnterFullScreenMode has a size to store for the
    // way back. OnCommand is called directly, and the switch is made before this function returns.
    if (GetToggleOption(u"FullScreen") != 0)
        OnCommand(kCommandToggleFullScreen);
    return true;
}

int32_t MainWndProc(const platform::Message& message)
{
    UpdateSystemCursor();
    // Only a character that comes straight after an Alt macro's key is dropped.
    if (message.kind != platform::MessageKind::Character)
        g_window.dropCharAfterAltMacro = false;
    platform::IBackend& backend = platform::Backend();
    switch (message.kind)
    {
    case platform::MessageKind::Size:
        OnSize(message);
        break;
    case platform::MessageKind::Activate:
        OnActivate(message);
        break;
    case platform::MessageKind::Close:
        if (InWorld())
            QuitGame();
        DestroyMainWindow();
        break;
    case platform::MessageKind::KeyDown:
    case platform::MessageKind::SystemKeyDown:
        OnKeyDown(message);
        break;
    case platform::MessageKind::KeyUp:
    case platform::MessageKind::SystemKeyUp:
        OnKeyUp(message);
        break;
    case platform::MessageKind::Character:
        OnCharacter(message);
        break;
    // Double clicks are off for this window; one that comes anyway is a press.
    case platform::MessageKind::LeftButtonDown:
    case platform::MessageKind::LeftButtonDoubleClick:
        // With the capture held, the release still arrives when the pointer has left the window;
        // without it a drag could miss its end.
        backend.SetCapture(true);
        OnLeftButtonDown(message.x, message.y);
        break;
    case platform::MessageKind::RightButtonDown:
    case platform::MessageKind::RightButtonDoubleClick:
        backend.SetCapture(true);
        OnRightButtonDown(message.x, message.y);
        break;
    case platform::MessageKind::LeftButtonUp:
        backend.SetCapture(false);
        OnLeftButtonUp(message.x, message.y);
        break;
    case platform::MessageKind::RightButtonUp:
        backend.SetCapture(false);
        OnRightButtonUp(message.x, message.y);
        break;
    case platform::MessageKind::MiddleButtonDown:
    case platform::MessageKind::MiddleButtonDoubleClick:
        backend.SetCapture(true);
        break;
    case platform::MessageKind::MiddleButtonUp:
        backend.SetCapture(false);
        break;
    case platform::MessageKind::Wheel:
        // Integer division gives whole notches: twice kWheelDelta counts as 2, and less than one
        // kWheelDelta as 0.
        OnMouseWheel(message.WheelDelta() / platform::kWheelDelta);
        break;
    case platform::MessageKind::User:
        if (message.id == kCommandMessage)
            OnCommand(message.param1);
        else if (message.id == kMusicNotifyMessage)
            OnMusicNotify();
        break;
    default:
        break;
    }
    return 0;
}

// The window stays open here. The quit message ends the main loop, and CloseMainWindow takes the
// window down.
void DestroyMainWindow()
{
    if (!g_window.modeSwitch)
        SaveDesktop();
    g_quitting = true;
    platform::Backend().Messages().PostQuit(0);
}

void ToggleFullScreen()
{
    // Goes through the same command as the key, so the mode-switch flag is set around the change.
    platform::Backend().Messages().Send(platform::Message::User(kCommandMessage, kCommandToggleFullScreen));
}

void LeaveFullScreen()
{
    if (!IsFullScreen())
        return;
    ToggleFullScreen();
    ResetViewPosition();
}

void SetFullScreen(bool on)
{
    // The change is made by a toggle, so asking for the mode already in effect would otherwise
    // switch away from it.
    if (on == IsFullScreen())
        return;
    ToggleFullScreen();
    ResetViewPosition();
}

void EnterFullScreenMode()
{
    {
        // Held for the switch alone; the options file and the message come after the block, so
        // code waiting for the present lock is not held up by them.
        platform::CCriticalSectionLock lock(PresentLock());
        // Taken before the switch, because a size message in full screen writes the new size into
        // clientSize.
        g_window.windowedSize = g_window.clientSize;
        if (!platform::Backend().SetFullScreen(true))
        {
            LogError("full screen could not be entered");
            // Returning here leaves the stored option as it was, so a mode that was never entered
            // is not saved as on.
            return;
        }
    }
    StoreFullScreenOption(true);
    ShowModeMessage("Switching to Full Screen Mode %dx%d");
}

void EnterWindowedMode()
{
    {
        platform::CCriticalSectionLock lock(PresentLock());
        platform::IBackend& backend = platform::Backend();
        if (!backend.SetFullScreen(false))
            LogError("full screen could not be left");
        // The stored size is 0 by 0 until full screen has been tried once; the window's size is
        // then left alone.
        if (g_window.windowedSize.width > 0 && g_window.windowedSize.height > 0)
            backend.SetClientSize(g_window.windowedSize);
    }
    StoreFullScreenOption(false);
    ShowModeMessage("Switching to Windowed Mode %dx%d");
}

bool IsFullScreen()
{
    return platform::Backend().IsFullScreen();
}

// The result is a view into the caller's text and lasts only as long as that text. With no focus
// or in a single-line field "one\ntwo" gives "one"; with another focus both lines stay.
std::u16string_view PasteLimitedText(std::u16string_view text, FocusKind focus)
{
    size_t limit = 1000;
    bool lineEndStops = false;
    if (focus == FocusKind::None)
    {
        limit = 240;
        lineEndStops = true;
    }
    else if (focus == FocusKind::SingleLineText)
    {
        limit = 80;
        lineEndStops = true;
    }
    text = text.substr(0, std::min(limit, text.size()));
    if (lineEndStops)
    {
        // The desktop's clipboard ends lines with LF as often as with CR.
        const size_t end = text.find_first_of(u"\r\n");
        if (end != std::u16string_view::npos)
            text = text.substr(0, end);
    }
    return text;
}

void PasteClipboardText()
{
    const std::string utf8 = platform::Backend().ClipboardText();
    if (utf8.empty())
        return;
    // Must be a named string: the loop walks a view into it, and a temporary would be gone before
    // the first character.
    const std::u16string text = platform::Utf8ToUtf16(utf8);
    // A char16_t is never negative, so pasted text cannot produce the walking codes -1 to -8.
    for (const char16_t unit : PasteLimitedText(text, GetFocusKind()))
        HandleKeyCommand(unit);
}

void FitWindowToGameArea()
{
    platform::IBackend& backend = platform::Backend();
    if (!backend.HasWindow())
        return;
    const platform::Size current = backend.ClientSize();
    const platform::Size fitted =
        SnapClientSize(current, {GetGameAreaWidth(), GetGameAreaHeight()}, AllowResize());
    // Asks only for a real change; a size that already fits sets nothing.
    if (fitted != current)
        SetWindowClientRect(0, 0, fitted.width, fitted.height);
}

// The position is ignored and only the size is applied. A side of 0 or less, or no open window,
// makes the call do nothing.
void SetWindowClientRect(int32_t /*x*/, int32_t /*y*/, int32_t width, int32_t height)
{
    if (width <= 0 || height <= 0)
        return;
    platform::IBackend& backend = platform::Backend();
    if (!backend.HasWindow())
        return;
    // A window opened with a larger minimum (an 800 x 600 game area) could not shrink to a fixed size.
    if (!AllowResize())
        backend.SetMinimumClientSize({width, height});
    backend.SetClientSize({width, height});
}

// Answers 0, 0 wherever the window stands, in step with SetWindowClientRect, which takes no
// position either.
void GetWindowPos(int32_t& x, int32_t& y)
{
    x = 0;
    y = 0;
}

void OpenUrlInBrowser(const char* url)
{
    if (url == nullptr)
        return;
    // Only a failed opener is shown to the player; other results that are not a success pass
    // without a message.
    if (platform::OpenWebLink(url) == platform::WebLinkResult::OpenerFailed)
        static_cast<void>(ShowMessageBox("Web browser not found!", nullptr, false, false));
}

void KillMouseTimer()
{
    // A second call, or one after the timer was switched off by its option, ends here.
    if (!g_mouseTimer)
        return;
    {
        platform::CCriticalSectionLock lock(PresentLock());
        // Asked for under the lock, so no callback is inside its own locked part at that moment.
        g_mouseTimer->RequestStop();
    }
    // The callback may take the present lock: wait for it only after the lock is released.
    g_mouseTimer->Stop();
    g_mouseTimer.reset();
    g_window.mouseTimerRunning = false;
}

// The order matters. The timer stops first, so no mouse callback runs while the window is going.
// The window procedure is removed after the closing, so messages raised by it are still handled.
// The lock goes last, so a second client cannot take it while this window exists.
void CloseMainWindow()
{
    KillMouseTimer();
    platform::IBackend& backend = platform::Backend();
    if (backend.HasWindow())
        backend.CloseWindow();
    backend.Messages().SetWindowProc(nullptr);
    g_windowLock.Release();
}
