/*
 * Routes typed characters to walking, prompts, targeting or the focused gump, and keeps the state
 * of war-mode, target and scroll requests. HandleKeyCommand tries the receivers in a fixed order.
 * g_pendingWarMode holds the mode last asked for until SetWarModeFromServer hears the same one. A
 * scroll request waits in g_scroll until FinishScrollRequest, called at once or as the target
 * completion, turns it into a text command.
 */
#include "app/KeyCommands.h"

#include "app/ClientState.h"
#include "app/CursorState.h"
#include "comm/SpeechEntry.h"
#include "core/Liveness.h"
#include "data/MultiPlacement.h"
#include "gump/Gump.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "net/Prompts.h"
#include "render/MapGump.h"
#include "windows/world/WorldWindowServices.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/ObjectInteractions.h"
#include "world/Walking.h"

#include <array>
#include <cstdio>

namespace
{

constexpr int32_t kEscape = 27;
constexpr int32_t kTab = 9;
constexpr uint8_t kScrollNumberCommand = 47;
constexpr uint8_t kScrollNameCommand = 39;

int32_t g_pendingWarMode = -1;
TargetCompletion g_targetCompletion;

struct ScrollRequest
{
    std::string name;
    int32_t kind = 0;
    int32_t number = 0;
};
ScrollRequest g_scroll;

// An empty packet is skipped and the result of sending is dropped, so callers learn of no failure.
void Send(std::span<const uint8_t> packet)
{
    if (!packet.empty())
        static_cast<void>(SendPacket(packet));
}

CItem* AsItem(CWorldObject* object)
{
    return dynamic_cast<CItem*>(object);
}

} // namespace

// Echoes the cursor id and kind held in g_targeting, so it must run while they still belong to the
// request being answered. Target mode stays on; the caller ends it with EndTargetCursor.
void SendTargetCancel()
{
    std::array<uint8_t, 32> buffer{};
    Send(BuildTargetResponsePacket(buffer, 0, g_targeting.cursorId, static_cast<uint8_t>(g_targeting.kind), 0,
                                   0xFFFF, 0xFFFF, 0, 0));
}

void HandleKeyCommand(int32_t code)
{
    if (code >= -8 && code <= -1)
    {
        // -1 .. -8: tile directions 7, 0, 1, 6, 2, 5, 4, 3; the walk request counts from 1.
        static constexpr int32_t kDirections[8] = {7, 0, 1, 6, 2, 5, 4, 3};
        // Code -3 reads entry 2, which is direction 1, and so asks for walk 2.
        RequestKeyWalk(kDirections[-code - 1] + 1, 0, false);
        return;
    }
    CGump* const focus = g_focusGump;
    // The focus is a raw pointer that may outlive its gump, so it is tested before either use
    // below.
    const bool hasFocus = IsLiveObject(focus);
    if (code == kTab)
    {
        // Tab goes to the focused gump or nowhere; it is never passed on as a typed character. Its
        // war-mode meaning is handled at key down in the main window.
        if (hasFocus)
            focus->HandleKey(static_cast<uint32_t>(code));
        return;
    }
    if (code == kEscape)
    {
        // A pending text prompt is answered with an empty text first, whatever else is pending.
        if (g_promptPending && g_speechEntry != nullptr)
            g_speechEntry->AnswerPromptA(0, "");
        else if (IsTargetMode())
        {
            SendTargetCancel();
            EndTargetCursor();
        }
        else if (hasFocus)
            focus->HandleKey(static_cast<uint32_t>(code));
        else
            ClearCurrentTarget();
        return;
    }
    // Codes below -8 mean nothing here, and the cast below would turn them into huge character
    // values.
    if (code < 0)
        return;
    static_cast<void>(GumpCharacter(static_cast<uint32_t>(code)));
}

void RequestWarMode(int32_t mode)
{
    CPlayerMobile* const player = g_playerMobile;
    std::array<uint8_t, 16> buffer{};
    // Both packets share one buffer, so this one has to be sent before the war-mode packet is
    // built over it.
    if (player != nullptr && player->IsDead())
        Send(BuildDeathStatusPacket(buffer, 0));
    // The other mode is taken from the player's present flag, not from the pending request: two
    // toggles before the server answers ask for the same mode. Without a player, -1 asks for war.
    if (mode == -1)
        mode = player != nullptr && player->IsWarMode() ? 0 : 1;
    mode = mode != 0 ? 1 : 0;
    g_pendingWarMode = mode;
    Send(BuildWarModePacket(buffer, static_cast<uint8_t>(mode), g_warModeRequestBytes));
    // The weapon-ability marks go with the weapon-ability list.
    if (g_mapGump != nullptr && IsLiveObject(g_mapGump))
        g_mapGump->ForgetHoveredMobile();
}

void SetWarModeFromServer(int32_t mode)
{
    const bool war = mode != 0;
    // Only the mode asked for clears the request: with 1 pending, a message of 0 leaves it
    // pending. This is done before the player test, so it works without a player too.
    if ((war ? 1 : 0) == g_pendingWarMode)
        g_pendingWarMode = -1;
    CPlayerMobile* const player = g_playerMobile;
    if (player == nullptr)
        return;
    // Out of the grid and back, so it is drawn in its new stance.
    const bool inGrid = player->IsInGrid();
    if (inGrid)
        player->RemoveFromGrid();
    player->m_warMode = war;
    if (inGrid)
        player->InsertIntoGrid();
    // The player's status windows show the new stance; the paperdoll's war button follows once the
    // paperdoll exists.
    RefreshGumpsOfObject(player, 1);
}

int32_t GetPendingWarMode()
{
    return g_pendingWarMode;
}

bool IsWarMode()
{
    const CPlayerMobile* const player = g_playerMobile;
    return player != nullptr && player->IsWarMode();
}

void BeginTargetCursor()
{
    g_targeting.active = true;
    SetCursorType(kCursorTypeTarget);
}

void EndTargetCursor()
{
    g_targeting.active = false;
    // Dropped with the mode, so a later pick cannot reach the function of a request that is over.
    g_targetCompletion = nullptr;
    SetCursorType(kCursorTypeNormal);
    if (g_multiPlacement != nullptr && g_multiPlacement->m_active)
        g_multiPlacement->Release();
    else
        ClearMultiPreviewItems();
}

bool IsTargetMode()
{
    return g_targeting.active;
}

void SetTargetCompletion(TargetCompletion completion)
{
    g_targetCompletion = std::move(completion);
}

// Runs a copy, since replacing g_targetCompletion during the call would destroy the function being
// run. Target mode is not ended here; that is left to the function.
void CompleteTarget(CWorldObject* target)
{
    if (g_targetCompletion)
    {
        // The function may install another one or end target mode itself.
        const TargetCompletion completion = g_targetCompletion;
        completion(target);
    }
}

void StartScrollRequest(std::string_view name, int32_t kind, int32_t number)
{
    // The name is copied because the pick may come long after the caller's view has gone.
    g_scroll = {std::string(name), kind, number};
    if (kind == 0)
    {
        FinishScrollRequest(nullptr);
        return;
    }
    // Another kind is stored but starts no targeting and sends nothing.
    if (kind != 1 && kind != 2)
        return;
    ResetCursor(0);
    g_targeting.active = true;
    SetCursorType(kCursorTypeTarget);
    g_targetCompletion = FinishScrollRequest;
}

void FinishScrollRequest(CWorldObject* target)
{
    g_targetCompletion = nullptr;
    const ScrollRequest& r = g_scroll;
    const bool byNumber = r.number != 0;
    char text[300] = {};
    // Stays false when the pick is null, no longer alive or, for kind 2, not a mobile; the request
    // then ends without a command.
    bool send = false;
    if (r.kind == 0)
    {
        if (byNumber)
            std::snprintf(text, sizeof text, "%d", r.number);
        else
            std::snprintf(text, sizeof text, "%s", r.name.c_str());
        send = true;
    }
    else if (r.kind == 1 && target != nullptr && IsLiveObject(target))
    {
        // Number 12 on a target at 100, 200, 5 gives "12 100 200 5"; with number 0 the name stands
        // in place of the 12.
        if (byNumber)
            std::snprintf(text, sizeof text, "%d %d %d %d", r.number, target->GetX(), target->GetY(),
                          target->GetZ());
        else
            std::snprintf(text, sizeof text, "%s %d %d %d", r.name.c_str(), target->GetX(), target->GetY(),
                          target->GetZ());
        send = true;
    }
    else if (r.kind == 2 && target != nullptr && IsLiveObject(target) && target->IsMobile())
    {
        const CItem* const mobile = AsItem(target);
        // The serial is read through CItem; a target that is not one gives 0.
        const auto serial = static_cast<int32_t>(mobile != nullptr ? mobile->GetSerial() : 0);
        if (byNumber)
            std::snprintf(text, sizeof text, "%d %d", r.number, serial);
        else
            std::snprintf(text, sizeof text, "%s %d", r.name.c_str(), serial);
        send = true;
    }
    if (send)
        SendTextCommand(byNumber ? kScrollNumberCommand : kScrollNameCommand, text);
    // Reached whether or not a command was sent, so an unusable pick does not leave the target
    // cursor on.
    EndTargetCursor();
}

void SendTextCommand(uint8_t type, std::string_view text)
{
    std::array<uint8_t, 600> buffer{};
    Send(BuildTextCommandPacket(buffer, type, text));
}

void ResetKeyCommandsForTests()
{
    g_pendingWarMode = -1;
    g_targetCompletion = nullptr;
    g_scroll = {};
    g_targeting = {};
}
