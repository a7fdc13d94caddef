#pragma once

#include "gump/GumpInput.h"
#include "platform/Geometry.h"
#include "platform/InputTranslator.h"
#include "platform/Messages.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// The client's one top-level window: its creation and title, the window procedure that turns messages
// into calls on the mouse, key, gump, macro and music code, the full-screen switch, pasting and opening
// web links.

inline constexpr const char* kMainWindowTitle = "Vantor Online";

// The game's own messages.
constexpr uint32_t kCommandMessage = platform::kUserMessageBase + 0x111;     // param1: command id
constexpr uint32_t kMusicNotifyMessage = platform::kUserMessageBase + 0x3B9; // the music player's notice

// Command ids.
constexpr uint32_t kCommandExit = 40001;
constexpr uint32_t kCommandOptions = 40004;
constexpr uint32_t kCommandFullScreen = 40043;
constexpr uint32_t kCommandMusic = 40073;
constexpr uint32_t kCommandSound = 40074;
constexpr uint32_t kCommandToggleFullScreen = 40089;
constexpr uint32_t kCommandUndoZ = 40114; // Ctrl+Z: no action
constexpr uint32_t kCommandWarMode = 40115;
constexpr uint32_t kCommandSpellbook = 40116;
constexpr uint32_t kCommandAltZ = 40117; // Alt+Z: no action
constexpr uint32_t kCommandRadar = 40120;
constexpr uint32_t kCommandObscenityFilter = 40124;
constexpr uint32_t kCommandOptionsAlternate = 40125;
constexpr uint32_t kCommandHelpRequest = 40140;
constexpr uint32_t kCommandFootsteps = 40143;

struct Accelerator
{
    uint8_t virtualKey;
    bool ctrl;
    bool shift;
    bool alt;
    uint32_t command;
};

// The accelerator table: a key with exactly these modifiers also gives the command.
inline constexpr std::array<Accelerator, 4> kAccelerators = {{
    {'F', true, true, false, kCommandFootsteps},
    {platform::kVkEnter, false, false, true, kCommandToggleFullScreen},
    {'Z', true, false, false, kCommandUndoZ},
    {'Z', false, false, true, kCommandAltZ},
}};

// The command a key-down message gives, if any.
[[nodiscard]] std::optional<uint32_t> TranslateAccelerator(const platform::Message& message,
                                                           const platform::ModifierState& modifiers);

// The game area, from GamePlayWindowSize: 800 x 600 when it says so, else 640 x 480.
[[nodiscard]] platform::Size GameAreaSize();

// The client size a resize ends at: with resizing allowed at least the game area, both sides rounded up
// to a multiple of 4; without, the game area itself.
[[nodiscard]] platform::Size SnapClientSize(platform::Size proposed, platform::Size gameArea,
                                            bool allowResize);

// Creates and shows the main window, titled from AcctID and AcctLastName; enters full screen when the
// option FullScreen is on. False when no window could be made (start-up goes on regardless).
bool CreateMainWindow();
// The window procedure, installed on the message queue by CreateMainWindow.
int32_t MainWndProc(const platform::Message& message);
// Destroys the main window as a close request does before the player is in the world: saves the layout
// (unless a full-screen switch is under way), sets g_quitting and posts the quit message with code 0.
void DestroyMainWindow();

// "Vantor Online", then " - " and the text when one is given; at most 500 characters.
void SetWindowTitle(const char16_t* text);
[[nodiscard]] std::u16string ComposeWindowTitle(const char16_t* text);

void ToggleFullScreen();
void LeaveFullScreen();
void SetFullScreen(bool on);
void EnterFullScreenMode();
void EnterWindowedMode();
[[nodiscard]] bool IsFullScreen();

// The clipboard's text typed through HandleKeyCommand, within the focus's limit.
void PasteClipboardText();
// The part of a text a paste types: at most the focus's limit of units, up to a line end where it ends
// the paste.
[[nodiscard]] std::u16string_view PasteLimitedText(std::u16string_view text, FocusKind focus);

void SetWindowClientRect(int32_t x, int32_t y, int32_t width, int32_t height);

// After the game area changed size: the client area is raised to at least the game area, or made exactly the
// game area while resizing is off, as a size message would snap it.
void FitWindowToGameArea();
// The window's place on the desktop is the window manager's: always (0, 0) here.
void GetWindowPos(int32_t& x, int32_t& y);

// Opens an http or https address in the desktop's browser; "Web browser not found!" when it cannot start.
void OpenUrlInBrowser(const char* url);

// The window state the other parts read.
struct MainWindowState
{
    platform::Size clientSize;
    platform::Size windowedSize;
    bool modeSwitch = false; // a full-screen toggle is under way
    bool systemCursorShown = true;
    bool mouseTimerRunning = false;
    platform::ModifierState modifiers; // of the last key press
    bool dropCharAfterAltMacro = false;
};

[[nodiscard]] MainWindowState& MainWindow();

// Stops the 25 ms mouse timer under the present lock (shut-down and its exit handler).
void KillMouseTimer();
// Shut-down: the window and its single-instance lock go.
void CloseMainWindow();
