#pragma once

#include "core/ExitStarted.h"
#include "platform/Exit.h"
#include "platform/Geometry.h"

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

// Start-up and shut-down. The client comes up in a fixed order, one step per service; a step that owns
// resources registers its destroyer on the exit list as soon as it has run, so the exit list takes the
// services down in the reverse order at a normal or a fatal exit.

// Set when the main window is destroyed: drawing and destructor side effects are skipped from then on.
extern bool g_quitting;

// Auxiliary top-level windows; each filled slot is asked to close when the loop ends, in slot order.
constexpr size_t kChildWindowSlots = 256;
extern std::array<std::function<void()>, kChildWindowSlots> g_childWindows;

// One start-up step. init returns false to end start-up early with exit code 0 (a finished patch
// hand-off). A step whose service is not built yet has no init and names in `provider` what will fill
// it; its destroyer is then empty as well.
struct StartupStep
{
    const char* name;
    bool (*init)();
    platform::ExitHandler destroyer;
    const char* provider = nullptr;
};

// The client's steps in their order.
[[nodiscard]] std::span<const StartupStep> ClientStartupSteps();

// Runs the steps in order, registering each destroyer right after its init. False when a step ended
// start-up early.
[[nodiscard]] bool RunStartupSteps(std::span<const StartupStep> steps);

// The whole client: start-up, the message loop and the shut-down steps; returns the quit message's code
// (0 when start-up ended early). The exit list is left to the caller (the runtime's exit).
[[nodiscard]] int ClientMain(int argc, const char* const* argv);

// The player's mobile for g_playerSerial, with no position yet, as g_playerMobile.
void CreatePlayerObject();

// Shut-down after the loop ended: the mouse timer, child windows, the menu, the player, the speech line,
// connections, the movie and journal log, the single-instance lock and the window.
void ShutdownClient();

// Window resizing is switched off on a 640 x 480 screen, and on an 800 x 600 screen when the game area
// is 800 x 600 too.
void ApplyWindowResizeRule(platform::Size display);

// The splash art for a language code: 274 for codes that begin with "jpn" (any case), else 277.
[[nodiscard]] int32_t SplashArtForLanguage(std::string_view languageCode);
constexpr uint32_t kSplashDurationMs = 5000;

// Run by the splash when its time is over: the intro movie or the main menu, and the first-launch
// settings.
void OnFirstGumpDone();

// Forgets the single-instance locks and flags (tests that run start-up more than once).
void ResetStartupForTests();
