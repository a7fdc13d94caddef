/*
 * Keeps the wish for a view range apart from the range in force and asks the server to turn one
 * into the other. The macro commands and the automatic rule both end in RequestRange, which clamps
 * the value, parks it as pending and tries to send it. SendUpdateRange may hold it back;
 * AutoUpdateRange then tries again. The answer comes in through ApplyServerUpdateRange, which
 * stores it in the player object. The colouring half shares the same state and asks for redraws
 * when the switch, the centre or the range changes.
 */
#include "world/UpdateRange.h"

#include "comm/SystemMessages.h"
#include "core/Log.h"
#include "core/WideText.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "platform/Clock.h"
#include "render/BackBuffer.h"
#include "render/WorldView.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/Terrain.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

namespace
{

UpdateRangeState g_range;

// The single-precision value nearest 1/44 (a little above it), widened as the rule has it.
constexpr double kCellsPerPixel = static_cast<double>(0.0227272734f);

// The pending value while a request waits, else the range in force, else the desired range.
int32_t CurrentRange()
{
    // A waiting request counts as the current range, so asking for 12 again while 12 is held back
    // changes nothing.
    if (g_range.pending)
        return g_range.pendingValue;
    if (g_playerMobile != nullptr)
        return g_playerMobile->GetUpdateRange();
    return g_range.desiredRange;
}

void RequestRange(int32_t wanted)
{
    const int32_t range = std::clamp(wanted, kMinUpdateRange, kMaxUpdateRange);
    // Dropping a repeat lets AutoUpdateRange come here in every step. With 18 in force and nothing
    // pending, a wish for 22 is clamped to 18 and ends here.
    if (range == CurrentRange())
        return;
    g_range.desiredRange = range;
    g_range.pendingValue = range;
    g_range.pending = true;
    SendUpdateRange();
}

// Switches the automatic rule off even when the request changes nothing; otherwise the next
// AutoUpdateRange would replace the player's choice with the width's range.
void RangeCommand(int32_t wanted)
{
    RequestRange(wanted);
    g_range.automatic = false;
}

void SetColouring(bool on)
{
    const bool changed = g_range.colouring != on;
    g_range.colouring = on;
    if (changed && g_playerMobile != nullptr)
    {
        const int32_t x = GetViewCentreX();
        const int32_t y = GetViewCentreY();
        const int32_t r = g_playerMobile->GetUpdateRange();
        InvalidateRangeChanges(x, y, r, x, y, r, true);
    }
}

// Reads the leading number and ignores what follows: "+7x" gives 7, "-3" gives -3. from_chars
// takes a minus but no plus, hence the strip. Text without a number, or one too large for int32_t,
// gives 0, which SetUpdateRange then clamps to 5.
int32_t ParseDecimal(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    int32_t value = 0;
    if (!text.empty() && text.front() == '+')
        text.remove_prefix(1);
    (void)std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

} // namespace

int32_t GetPlayerUpdateRange()
{
    return g_playerMobile != nullptr ? g_playerMobile->GetUpdateRange() : kDefaultUpdateRange;
}

void ResetUpdateRange()
{
    const bool colouring = g_range.colouring;
    // The fresh state also drops a waiting request, turns the automatic rule back on and makes the
    // next colouring pass a first one.
    g_range = UpdateRangeState();
    g_range.colouring = colouring;
    if (g_playerMobile != nullptr)
        g_playerMobile->ResetUpdateRange();
}

void ApplyServerUpdateRange(int32_t range, bool keepDesired)
{
    if (range <= 0)
    {
        LogError("view range %d from the server is no range; %d stays in force", range, kDefaultUpdateRange);
        range = kDefaultUpdateRange;
    }
    else if (range > kMaxServerUpdateRange)
    {
        LogError("view range %d from the server is beyond the %d cells the view holds; %d is used", range,
                 kMaxServerUpdateRange, kMaxServerUpdateRange);
        range = kMaxServerUpdateRange;
    }
    if (g_playerMobile != nullptr)
    {
        const int32_t old = g_playerMobile->GetUpdateRange();
        // Forgets the last request, so the same value may be asked for again after this answer;
        // SendUpdateRange would otherwise hold the repeat back.
        g_range.lastSentRange = -1;
        g_playerMobile->SetUpdateRange(static_cast<uint8_t>(range));
        if (range < old)
            RefreshRangeAfterUpdateRangeChange();
        if (g_range.colouring)
        {
            const int32_t x = GetViewCentreX();
            const int32_t y = GetViewCentreY();
            InvalidateRangeChanges(x, y, old, x, y, range, false);
        }
    }
    // The relative commands count from this value, so a server range of 12 makes the next increase
    // ask for 13.
    if (!keepDesired)
        g_range.desiredRange = range;
}

void SendUpdateRange()
{
    const uint32_t now = platform::Ticks();
    if (!g_inWorld || !g_range.pending)
        return;
    // An unanswered request for the same value is not repeated; it stays pending until the answer
    // clears lastSentRange.
    if (g_range.lastSentRange != -1 && g_range.lastSentRange == g_range.pendingValue)
        return;
    // Exactly 750 ms is still too early: after a send at 1000, 1750 waits and 1751 goes. The
    // request stays pending for AutoUpdateRange to retry.
    if (TickDiff(now, g_range.lastSendTime) <= kUpdateRangeRequestGapMs)
        return;
    g_range.lastSentRange = g_range.pendingValue;
    std::array<uint8_t, 2> buffer{};
    const PacketSpan packet = BuildViewRangePacket(buffer, static_cast<uint8_t>(g_range.pendingValue));
    (void)SendPacket(packet);
    g_range.lastSendTime = now;
    g_range.pending = false;
}

void AutoUpdateRange()
{
    if (!g_inWorld)
        return;
    if (g_range.automatic)
        RequestRange(ComputeAutomaticUpdateRange(GetGameAreaWidth()));
    // RequestRange returns early for a value that is already pending, so a held request needs this
    // separate try.
    SendUpdateRange();
}

int32_t ComputeAutomaticUpdateRange(int32_t gameAreaWidth)
{
    // A width of 440 gives 14, not 13: 440 times the factor lands just above 10, and rounding up
    // after adding 3 carries it over. A width of 800 gives 22, which RequestRange cuts to 18.
    return static_cast<int32_t>(std::ceil(gameAreaWidth * kCellsPerPixel + 3.0));
}

void SetUpdateRangeCommand(int32_t range)
{
    RangeCommand(range);
}

void ModifyUpdateRange(int32_t delta)
{
    RangeCommand(g_range.desiredRange + delta);
}

void IncreaseUpdateRange()
{
    RangeCommand(g_range.desiredRange + 1);
}

void DecreaseUpdateRange()
{
    RangeCommand(g_range.desiredRange - 1);
}

void MaxUpdateRange()
{
    RangeCommand(kMaxUpdateRange);
}

void MinUpdateRange()
{
    RangeCommand(kMinUpdateRange);
}

void DefaultUpdateRange()
{
    RangeCommand(kDefaultUpdateRange);
}

void ShowUpdateRangeInfo()
{
    if (g_playerMobile == nullptr)
        return;
    const int32_t range = g_playerMobile->GetUpdateRange();
    char text[256];
    if (range == g_range.desiredRange)
        std::snprintf(text, sizeof text, "Current update range is %d", range);
    else
        std::snprintf(text, sizeof text, "Desired update range is %d, current is %d", g_range.desiredRange,
                      range);
    ShowSystemMessage(0, 3, text);
}

void EnableRangeColoring()
{
    SetColouring(true);
}

void DisableRangeColoring()
{
    SetColouring(false);
}

void ToggleRangeColoring()
{
    SetColouring(!g_range.colouring);
}

bool RunUpdateRangeCommand(std::string_view keyword, std::string_view argument)
{
    struct Command
    {
        std::string_view keyword;
        void (*run)(std::string_view argument);
    };
    static constexpr Command kCommands[] = {
        {"SetUpdateRange", [](std::string_view a) { SetUpdateRangeCommand(ParseDecimal(a)); }},
        {"ModifyUpdateRange", [](std::string_view a) { ModifyUpdateRange(ParseDecimal(a)); }},
        {"IncreaseUpdateRange", [](std::string_view) { IncreaseUpdateRange(); }},
        {"DecreaseUpdateRange", [](std::string_view) { DecreaseUpdateRange(); }},
        {"MaxUpdateRange", [](std::string_view) { MaxUpdateRange(); }},
        {"MinUpdateRange", [](std::string_view) { MinUpdateRange(); }},
        {"DefaultUpdateRange", [](std::string_view) { DefaultUpdateRange(); }},
        {"UpdateRangeInfo", [](std::string_view) { ShowUpdateRangeInfo(); }},
        {"EnableRangeColor", [](std::string_view) { EnableRangeColoring(); }},
        {"DisableRangeColor", [](std::string_view) { DisableRangeColoring(); }},
        {"ToggleRangeColor", [](std::string_view) { ToggleRangeColoring(); }},
    };
    for (const Command& command : kCommands)
        if (command.keyword == keyword)
        {
            // A known keyword counts as handled outside the world too, though nothing runs.
            if (g_inWorld)
                command.run(argument);
            return true;
        }
    return false;
}

void SetRangeColor(bool on)
{
    SetColouring(on);
}

bool IsRangeColorOn()
{
    return g_range.colouring;
}

void UpdateRangeColoring()
{
    if (!g_range.colouring)
        return;
    const int32_t x = GetViewCentreX();
    const int32_t y = GetViewCentreY();
    // No centre has been recorded before the first pass, so the present one stands in for it and
    // the equality test is skipped.
    if (g_range.firstColouringPass)
    {
        g_range.lastColouredX = x;
        g_range.lastColouredY = y;
    }
    else if (x == g_range.lastColouredX && y == g_range.lastColouredY)
        return;
    if (g_playerMobile != nullptr)
    {
        const int32_t r = g_playerMobile->GetUpdateRange();
        InvalidateRangeChanges(g_range.lastColouredX, g_range.lastColouredY, r, x, y, r,
                               g_range.firstColouringPass);
    }
    g_range.firstColouringPass = false;
    g_range.lastColouredX = x;
    g_range.lastColouredY = y;
}

const UpdateRangeState& GetUpdateRangeState()
{
    return g_range;
}
