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
    std::function<void()> saveDesktop;           // the window layout that SaveDesktop writes
    std::function<void()> reopenSavedContainers; // ReopenSavedContainers: per world step
    // The context help window: F1 opens CContextHelpGump with GetContextHelpText.
    std::function<void()> showContextHelp;
    // The buff icon bar: ShowBuffIconsGump.
    std::function<void()> showBuffIconsGump;

    // Server-stored settings files: CServerConfigFiles' periodic check (force 0), once per loop pass.
    std::function<void()> settingsUploadTick;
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
