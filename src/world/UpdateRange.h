#pragma once

#include <cstdint>
#include <string_view>

// The update range: how many cells around the view centre the server sends objects for and the client keeps
// and draws them. The server's ViewRange packet sets the range in force (kept by the player object); the
// client asks for the range the player chose with the macro commands, or one that fits the game area, and
// may draw what lies outside the range grey.

inline constexpr int32_t kMinUpdateRange = 5;
inline constexpr int32_t kMaxUpdateRange = 18;
inline constexpr int32_t kDefaultUpdateRange = 18;
// The cell grid spans 64 cells around the centre: a server range beyond this cannot be held.
inline constexpr int32_t kMaxServerUpdateRange = 31;
// At least this many milliseconds pass between two requests.
inline constexpr uint32_t kUpdateRangeRequestGapMs = 750;

// The range in force: the player object's, or the default without one.
[[nodiscard]] int32_t GetPlayerUpdateRange();

// Both world resets and a server switch: every value back to its start, the player's range to 18. The
// colouring switch keeps its value.
void ResetUpdateRange();
// The server's ViewRange: stored in the player object; a smaller range releases what is now outside it. A
// range of 0 leaves the default in force and one beyond the grid is cut to it (each with a log line).
void ApplyServerUpdateRange(int32_t range, bool keepDesired);
// Sends the pending request when the player is in the world, it differs from the last one sent and more
// than 750 ms have passed since that one.
void SendUpdateRange();
// The world step: the range that fits the game area's width while the automatic rule is on, then one more
// try of a request the throttle held back.
void AutoUpdateRange();
// The automatic rule's range for a game area of that width (before the clamp to 5..18).
[[nodiscard]] int32_t ComputeAutomaticUpdateRange(int32_t gameAreaWidth);

// The macro commands. The range commands ask for a range clamped to 5..18, computed from the desired range,
// and turn the automatic rule off.
void SetUpdateRangeCommand(int32_t range);
void ModifyUpdateRange(int32_t delta);
void IncreaseUpdateRange();
void DecreaseUpdateRange();
void MaxUpdateRange();
void MinUpdateRange();
void DefaultUpdateRange();
// "Current update range is %d", or the desired and current ranges when they differ, as a system message.
void ShowUpdateRangeInfo();
void EnableRangeColoring();
void DisableRangeColoring();
void ToggleRangeColoring();
// Runs one of the eleven keywords ("SetUpdateRange", "ModifyUpdateRange" with a decimal argument, ...,
// "ToggleRangeColor") while the player is in the world; false for a keyword that is none of them.
bool RunUpdateRangeCommand(std::string_view keyword, std::string_view argument);

// Out-of-range colouring: the option ColorOutOfRange sets it, the land and statics drawing read it.
void SetRangeColor(bool on);
[[nodiscard]] bool IsRangeColorOn();
// After the view centre moved with the player in the world: redraws what came into or left the range.
void UpdateRangeColoring();

// The module's state, for tests.
struct UpdateRangeState
{
    int32_t desiredRange = kDefaultUpdateRange;
    int32_t lastSentRange = -1;
    bool pending = false;
    int32_t pendingValue = 0;
    uint32_t lastSendTime = 0;
    bool automatic = true;
    bool colouring = true;
    bool firstColouringPass = true;
    int32_t lastColouredX = -1;
    int32_t lastColouredY = -1;
};
[[nodiscard]] const UpdateRangeState& GetUpdateRangeState();
