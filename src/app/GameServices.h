#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

// What the shell calls in the subsystems that are built beside it: the gump framework, the network, the
// world and its drawing. Each entry is empty until its subsystem installs it; an empty entry does nothing
// and answers the neutral value, so the shell runs (an empty window, no connection) without them.
enum class FocusKind : uint8_t
{
    None,           // no gump has the keyboard focus: the speech entry line gets typed characters
    SingleLineText, // a one-line text entry control (8-bit or UTF-16)
    OtherGump,
};

struct GameServices
{
    // Gump framework.
    std::function<void()> updateGumps;               // UpdateGumps: the per-frame gump pass
    std::function<void()> selectGumpDC;              // SelectGumpDC: after every size or mode change
    std::function<void()> resetViewPosition;         // the game area back to (0, 0) inside the window
    std::function<void()> clampViewPosition;         // the game area kept at (0, 0) or more
    std::function<void()> saveDesktop;               // SaveDesktop: when the main window is destroyed
    std::function<FocusKind()> focusKind;            // what holds the keyboard focus
    std::function<void(uint32_t code)> focusGumpKey; // the focused gump's key operation (0xE000 + key)
    std::function<void()> showContextHelp;           // F1: CContextHelpGump with GetContextHelpText
    std::function<void(int32_t kind)> openGump; // OpenGumpForObject(none, kind): 5000 options, 5010 radar
    std::function<void(const char* text)> showMessageGump; // ShowMessageBox(text, 0, 0, 0, 0, 0)
    std::function<void()> reopenSavedContainers;           // ReopenSavedContainers
    std::function<void()> showBuffIconsGump;               // ShowBuffIconsGump

    // Mouse and keyboard input (the pointer and key-command code).
    std::function<void(int32_t x, int32_t y)> leftButtonDown; // OnLeftButtonDown
    std::function<void(int32_t x, int32_t y)> leftButtonUp;
    std::function<void(int32_t x, int32_t y)> rightButtonDown;
    std::function<void(int32_t x, int32_t y)> rightButtonUp;
    std::function<void(int32_t steps)> mouseWheel;       // OnMouseWheel
    std::function<void()> mouseTick;                     // UpdateMouseTick: hover, capture, drag follow-up
    std::function<void()> mouseTimerTick;                // MouseTimerProc, on the 25 ms timer's thread
    std::function<void(char16_t unit)> handleKeyCommand; // HandleKeyCommand
    std::function<bool()> isWarMode;
    std::function<void(bool war)> requestWarMode; // sends the war-mode request
    std::function<void()> toggleWarMode;

    // Network.
    std::function<void()> pumpNetwork;       // PumpNetwork: once per loop pass
    std::function<bool()> hasOpenConnection; // a connection is open (the idle wait stays short)
    std::function<bool()> isInWorld;         // the in-world flag
    std::function<void()> sendQueuedSpeech;  // SendQueuedSpeech
    std::function<void()> sendKeepAlive;     // SendKeepAlive
    std::function<void(uint32_t milliseconds, int64_t seconds)> setTickTime; // the clock of each game tick
    std::function<void()> settingsUploadTick;    // CServerConfigFiles periodic check (force 0)
    std::function<void()> syncPlayerSerial;      // the player object's serial follows g_playerSerial
    std::function<void()> destroyAllConnections; // DestroyAllConnections, at shut-down

    // World and drawing.
    std::function<void(int64_t seconds)> checkTimers; // CTimerManager::CheckTimers
    std::function<void()> stepAlongPath;              // StepAlongPath
    std::function<void()> walkPlayer;                 // the player's queued steps
    std::function<void()> updateObjects;              // moving and idle objects, animated tiles
    std::function<void()> updateWeather;
    std::function<void()> updateRange;             // automatic update range
    std::function<void()> propertyRequests;        // property list requests
    std::function<void()> advanceAnimations;       // AdvanceAnimations
    std::function<void()> ageDeletedObjects;       // snapshots of deleted objects age once a second
    std::function<void()> drawFrame;               // UpdateDeathScreen: world view, gumps, present
    std::function<void()> redrawGumpsOverGameArea; // DrawGumps(0, 0, width, height) while a movie plays
    std::function<void()> deletePlayerObject;      // at shut-down

    // Language.
    std::function<std::string()> languageCode; // the client's language code, such as "enu"
    std::function<int()> computeLanguageIndex; // the language index (0 ENU, 1 KOR, 2 JPN, ...)
};

// The one table, filled in by start-up.
[[nodiscard]] GameServices& Services();

// Calls an entry when it is set.
template <typename Function, typename... Args> void CallService(const Function& function, Args&&... args)
{
    if (function)
        function(std::forward<Args>(args)...);
}

// An entry's answer, or the fallback when it is empty.
template <typename Result, typename... Args>
[[nodiscard]] Result AskService(const std::function<Result(Args...)>& function, Result fallback, Args... args)
{
    return function ? function(args...) : fallback;
}
