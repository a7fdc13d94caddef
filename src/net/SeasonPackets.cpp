/*
 * Applies a season sent by the server. For a connection other than the current one the season is
 * only kept in its session; otherwise it is set at once, and the world is rebuilt around a placed
 * player. Season 4 is special in both paths: it needs the "Desolation" option to be taken, and
 * once shown it gives way only to a packet with the sound flag.
 */
#include "net/SeasonPackets.h"

#include "app/OptionTables.h"
#include "core/Log.h"
#include "media/SoundEffects.h"
#include "net/GameConnection.h"
#include "net/ShardSession.h"
#include "render/BackBuffer.h"
#include "render/Lighting.h"
#include "render/RoofCutoff.h"
#include "world/Mobile.h"
#include "world/Seasons.h"
#include "world/StaticObject.h"
#include "world/Terrain.h"
#include "world/Walking.h"

namespace
{

constexpr int32_t kDesolation = 4;
constexpr int32_t kDesolationSound = 581;

// A season past 4 is 0; season 4 without "Desolation" on keeps the season the world shows.
int32_t TakeSeason(int32_t season)
{
    if (season > kDesolation)
    {
        LogMessage("season %d is not one of 0..4; taken as 0", season);
        return 0;
    }
    // Returning the shown season makes the caller's comparison find no change, so nothing is
    // rebuilt.
    if (season == kDesolation && GetToggleOption(u"Desolation") == 0)
        return GetEffectiveSeason();
    return season;
}

// Everything around the player is made again with the new season's graphics.
void RebuildWorldForSeason(CPlayerMobile& player)
{
    SetGlobalLightLevel(0);
    SetPersonalLightLevel(0);
    ResetPlayerStepState();
    for (CStaticObject* object = GetWorldListHead(); object != nullptr;)
    {
        // The next pointer is taken first, because the object must not be read after its release.
        CStaticObject* const next = object->GetWorldNext();
        // The player stays, since the new view is built around it.
        if (object != &player)
            object->Release();
        object = next;
    }
    ResetStaticsWindow();
    const int32_t x = player.GetX();
    const int32_t y = player.GetY();
    const int32_t z = player.GetZ();
    player.InsertIntoGrid();
    SetViewCentre(x, y, z);
    g_backBuffer.RedrawWholeView();
    UpdateRoofCutoff();
}

} // namespace

void HandleSeasonChangePacket(std::span<const uint8_t> packet)
{
    if (packet.size() < 3)
    {
        LogError("season packet of %zu bytes holds no season; ignored", packet.size());
        return;
    }
    // The id is byte 0, the season byte 1 and the flag byte 2, hence the minimum of 3 bytes.
    const bool sound = packet[2] != 0;
    if (CShardSession* const session = GetProcessedSession();
        session != nullptr && session->connection != GetCurrentConnection())
    {
        // Another shard's season waits in its session for the switch to it.
        if (GetEffectiveSeason() == kDesolation && !(session->season == kDesolation && sound))
            return;
        // Season 7 is stored as 0. Season 4 with the option off leaves the session's season as it
        // was.
        const int32_t season = packet[1] > kDesolation ? 0 : packet[1];
        if (season != kDesolation || GetToggleOption(u"Desolation") != 0)
            session->season = season;
        return;
    }
    if (GetEffectiveSeason() == kDesolation && !sound)
        return;
    const int32_t season = TakeSeason(packet[1]);
    // A repeated season stops here and spares the world a rebuild.
    if (season == GetEffectiveSeason())
        return;
    SetSeason(season);
    CPlayerMobile* const player = g_playerMobile;
    if (player == nullptr || player->IsNotPlaced())
        return;
    RebuildWorldForSeason(*player);
    if (GetEffectiveSeason() == kDesolation && g_playing)
        PlaySoundEffectIfEnabled(kDesolationSound, 0, 0);
}
