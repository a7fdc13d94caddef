#pragma once

#include <cstdint>
#include <functional>
#include <utility>

// Seams for the parts of the client that are not built yet, and only for those: everything built is called
// through its own header. Each entry says which code will fill it; when that code lands, its callers call it
// directly and the entry goes. An empty entry does nothing and answers the neutral value.
struct GameServices
{
    // The desktop layout file and its reopen queue.
    std::function<void()> saveDesktop;           // SaveDesktop: when the main window is destroyed
    std::function<void()> reopenSavedContainers; // ReopenSavedContainers: per world step
    // The context help window: F1 opens CContextHelpGump with GetContextHelpText.
    std::function<void()> showContextHelp;
    // The buff icon bar: ShowBuffIconsGump.
    std::function<void()> showBuffIconsGump;

    // The mouse pointer: MouseTimerProc on the 25 ms timer's thread.
    std::function<void()> mouseTimerTick;
    // Key commands and war mode.
    std::function<bool()> isWarMode;
    std::function<void(bool war)> requestWarMode; // RequestWarMode(0 or 1)
    std::function<void()> toggleWarMode;          // RequestWarMode(-1)

    // Server-stored settings files: CServerConfigFiles' periodic check (force 0), once per loop pass.
    std::function<void()> settingsUploadTick;

    // Weather, per world step.
    std::function<void()> updateWeather;
    // Action animations of mobiles: AdvanceAnimations, every 62 ms.
    std::function<void()> advanceAnimations;
    // The scroll request of the target cursor: StartScrollRequest(name, kind, number), for the double-click of
    // scroll graphics (issue 16 fills it).
    std::function<void(const char* name, int32_t kind, uint32_t number)> startScrollRequest;
};

// The one table; tests may fill entries to observe the calls.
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
