/*
 * Applies the server's news about mobiles and the player: vitals, stats, death, combat, following
 * and grouping. The handlers read the fields in packet order, look the serial up among the known
 * objects and write into the mobile, the player or the two global records. Vitals from the
 * different packets meet in SetVital, which stores a pair and has the mobile redrawn. Handlers
 * that touch the player test g_playerMobile first, as it can be null.
 */
#include "net/MobileStatusPackets.h"

#include "app/KeyCommands.h"
#include "app/OptionTables.h"
#include "comm/SystemMessages.h"
#include "gump/Gump.h"
#include "gump/GumpManager.h"
#include "media/Music.h"
#include "net/PacketReader.h"
#include "net/WorldObjectPackets.h"
#include "render/BackBuffer.h"
#include "render/DeathScreen.h"
#include "windows/character/BarkGump.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/Walking.h"

#include <algorithm>
#include <cstdio>

// One record shared by all status packets: each overwrites it, whichever mobile it is about, and
// the serial is not kept in it by the handler.
MobileStatusRecord g_mobileStatusRecord;
PlayerCombatState g_playerCombat;

namespace
{

constexpr uint8_t kActionAlive = 1;
constexpr int32_t kDeathMusic = 42;
constexpr uint16_t kStatMessageHue = 368;
constexpr int32_t kBarkFont = 3;

CMobile* FindMobile(uint32_t serial)
{
    CItem* const object = FindObjectBySerial(serial);
    // The IsMobile test must come before the cast, because static_cast checks nothing at run time.
    // Callers get null both for an unknown serial and for an object that is not a mobile.
    return object != nullptr && object->IsMobile() ? static_cast<CMobile*>(object) : nullptr;
}

void ReportStatChange(const char* stat, int32_t before, int32_t now)
{
    // A stored -1 means no earlier value is known, so the first status gives no report. Later, 50
    // to 53 reads as changed by 3, and 53 to 51 as changed by -2.
    if (before == -1 || before == now)
        return;
    char text[96];
    std::snprintf(text, sizeof text, "Your %s has changed by %d.  It is now %d.", stat, now - before, now);
    ShowSystemMessage(kStatMessageHue, kBarkFont, text);
}

void SetVital(CMobile& mobile, size_t pair, uint16_t maximum, uint16_t current)
{
    // Each pair takes two neighbouring slots, current value first: hits in 0 and 1, mana in 2 and
    // 3, stamina in 4 and 5. The parameters come the other way round, maximum before current.
    mobile.m_attributes[pair * 2] = current;
    mobile.m_attributes[pair * 2 + 1] = maximum;
    mobile.InvalidateOwnRect();
}

// A text over an object (the player when none is given).
void Bark(CItem* over, const char* text)
{
    // With neither an object nor a player the text is dropped.
    if (over == nullptr)
        over = g_playerMobile;
    if (over != nullptr)
        over->AddBark(text, 0, kBarkFont, nullptr, false);
}

// 0xA1, 0xA2, 0xA3: one pair (0 hits, 1 mana, 2 stamina).
void HandleOneVital(std::span<const uint8_t> packet, size_t pair)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    // These packets send the maximum before the current value, unlike the status packet.
    const uint16_t maximum = reader.ReadShort();
    const uint16_t current = reader.ReadShort();
    if (CMobile* const mobile = FindMobile(serial))
        SetVital(*mobile, pair, maximum, current);
}

} // namespace

void HandleMobileStatusPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    MobileStatusRecord& r = g_mobileStatusRecord;
    const uint32_t serial = reader.ReadLong();
    const std::string_view name = reader.GetPacketFixedText(30);
    // Clearing first removes the tail of a longer earlier name, and copying at most size - 1
    // characters keeps a NUL at the end.
    r.name.fill('\0');
    std::copy_n(name.begin(), std::min<size_t>(name.size(), r.name.size() - 1), r.name.begin());
    r.hits = reader.ReadShort();
    r.maxHits = reader.ReadShort();
    (void)reader.ReadByte(); // may rename: the status window's rename field
    const uint8_t type = reader.ReadByte();

    CMobile* const mobile = FindMobile(serial);
    // Type 0 carries just the name and hits. The rest of the record is reset so that values of an
    // earlier mobile don't remain, and the return leaves the mobile's own vitals as they were.
    if (type == 0)
    {
        // r refers to the global record, so the fields to keep must be copied out before the next
        // line clears it.
        const MobileStatusRecord kept = r;
        r = MobileStatusRecord{};
        r.name = kept.name;
        r.hits = kept.hits;
        r.maxHits = kept.maxHits;
        r.maxFollowers = 5;
        return;
    }

    r.afterType = reader.ReadByte();
    r.strength = reader.ReadShort();
    r.dexterity = reader.ReadShort();
    r.intelligence = reader.ReadShort();
    r.stamina = reader.ReadShort();
    r.maxStamina = reader.ReadShort();
    r.mana = reader.ReadShort();
    r.maxMana = reader.ReadShort();
    r.gold = reader.ReadLong();
    r.column1 = static_cast<int16_t>(reader.ReadShort());
    r.weight = reader.ReadShort();
    // Below type 5 the maximum weight is worked out from strength in whole numbers: 75 gives 525 /
    // 2 = 262, plus 40 makes 302. From type 5 on it is read, and the byte after it must be skipped
    // to keep the later fields in step.
    if (type >= 5)
    {
        r.maxWeight = reader.ReadShort();
        (void)reader.ReadByte();
    }
    else
        r.maxWeight = static_cast<uint16_t>(r.strength * 7 / 2 + 40);
    r.statCap = type >= 2 ? reader.ReadShort() : uint16_t{225};
    // Defaults for types 1 and 2, which carry no follower counts.
    r.followers = 0;
    r.maxFollowers = 5;
    if (type >= 3)
    {
        r.followers = reader.ReadByte();
        r.maxFollowers = reader.ReadByte();
    }
    // Zeroed for types 1 to 3, which would otherwise keep the values of an earlier, longer packet.
    r.columns2To5 = {};
    r.extraValue = 0;
    r.damage1 = 0;
    r.damage2 = 0;
    r.playerValue = 0;
    if (type >= 4)
    {
        for (int16_t& value : r.columns2To5)
            value = static_cast<int16_t>(reader.ReadShort());
        r.extraValue = static_cast<int16_t>(reader.ReadShort());
        r.damage1 = reader.ReadShort();
        r.damage2 = reader.ReadShort();
        r.playerValue = reader.ReadLong();
    }

    if (IsPlayerSerial(serial) && g_playerMobile != nullptr)
    {
        std::array<int32_t, 3>& known = g_playerMobile->m_lastKnownStats;
        // The option silences the report only. The known stats are updated either way, so turning
        // it on later doesn't report old changes.
        if (GetToggleOption(u"StatReport") != 0)
        {
            ReportStatChange("strength", known[0], r.strength);
            ReportStatChange("dexterity", known[1], r.dexterity);
            ReportStatChange("intelligence", known[2], r.intelligence);
        }
        known = {r.strength, r.dexterity, r.intelligence};
        // Without the type test, the zero set above for shorter packets would overwrite the
        // player's value.
        if (type >= 4)
            g_playerMobile->m_playerValue = r.playerValue;
    }
    if (mobile != nullptr)
    {
        SetVital(*mobile, 0, r.maxHits, r.hits);
        SetVital(*mobile, 1, r.maxMana, r.mana);
        SetVital(*mobile, 2, r.maxStamina, r.stamina);
    }
}

void HandleMobileAttributesPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    const uint16_t maxHits = reader.ReadShort();
    const uint16_t hits = reader.ReadShort();
    // Mana comes before stamina here, while the status packet sends stamina first.
    const uint16_t maxMana = reader.ReadShort();
    const uint16_t mana = reader.ReadShort();
    const uint16_t maxStamina = reader.ReadShort();
    const uint16_t stamina = reader.ReadShort();
    CMobile* const mobile = FindMobile(serial);
    if (mobile == nullptr)
        return;
    SetVital(*mobile, 0, maxHits, hits);
    SetVital(*mobile, 1, maxMana, mana);
    SetVital(*mobile, 2, maxStamina, stamina);
}

void HandleUpdateHitsPacket(std::span<const uint8_t> packet)
{
    HandleOneVital(packet, 0);
}

void HandleUpdateManaPacket(std::span<const uint8_t> packet)
{
    HandleOneVital(packet, 1);
}

void HandleUpdateStaminaPacket(std::span<const uint8_t> packet)
{
    HandleOneVital(packet, 2);
}

void HandleDeathStatusPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint8_t action = reader.ReadByte();
    // The windows close before the action is looked at, so this also happens when the player is
    // alive.
    CloseDisposableGumps();
    if (g_modalGump != nullptr)
        g_modalGump->Destroy(1);
    if (action == kActionAlive)
        return;
    RemoveDeathMessage();
    g_backBuffer.StartDeathFade();
    // Every overhead text goes: the objects' (in the world and in containers) and the system column's.
    for (CStaticObject* object = GetWorldListHead(); object != nullptr; object = object->GetWorldNext())
        DeleteAllBarks(object);
    // The world list and the serial list are walked separately, because objects in containers need
    // their texts removed too.
    for (CItem* item = GetSerialListHead(); item != nullptr; item = item->GetSerialNext())
        DeleteAllBarks(item);
    DeleteAllBarks(nullptr);
    (void)PlayMusicNumber(kDeathMusic, true, true);
    // War mode is left by request, and just when it is on.
    if (g_playerMobile != nullptr && g_playerMobile->IsWarMode())
        RequestWarMode(0);
}

void HandleAttackOkPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    // An unknown serial clears the combatant to 0.
    if (g_playerMobile != nullptr)
        g_playerMobile->m_combatantSerial = FindObjectBySerial(serial) != nullptr ? serial : 0;
}

void HandleCombatSwingPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    (void)reader.ReadByte();
    (void)reader.ReadLong(); // the attacker
    const uint32_t serial = reader.ReadLong();
    // Stored as sent, without the lookup that the attack handler makes.
    if (g_playerMobile != nullptr)
        g_playerMobile->m_swungAtSerial = serial;
}

void HandleWarModePacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint8_t mode = reader.ReadByte();
    // The style bytes come between the mode and the end of the packet, and are stored before the
    // war mode is applied.
    for (uint8_t& value : g_playerCombat.fightingStyle)
        value = reader.ReadByte();
    SetWarModeFromServer(mode != 0 ? 1 : 0);
}

void HandleFollowStatusPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t first = reader.ReadLong();
    const uint32_t second = reader.ReadLong();
    CPlayerMobile* const player = g_playerMobile;
    // A zero in either place ends the following: the player's state is cleared and the wait for
    // acknowledgement is switched off.
    if (first == 0 || second == 0)
    {
        Bark(nullptr, "No longer following.");
        if (player != nullptr)
        {
            player->m_following = false;
            player->m_followedSerial = 0;
        }
        SetWaitForAcknowledgement(false);
    }
    // An unknown serial starts nothing: no text, no change to the player and no wait.
    if (CItem* const followed = FindObjectBySerial(second))
    {
        Bark(followed, "Now following.");
        if (player != nullptr)
        {
            player->m_following = true;
            player->m_followedSerial = second;
        }
        SetWaitForAcknowledgement(true);
    }
}

void HandleGroupStatusPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t first = reader.ReadLong();
    const uint32_t second = reader.ReadLong();
    // With a first serial of 0, the second acts as a code: 1 for removed, 0 for illegal. Otherwise
    // a text appears only if the first is the player and the second is a known object.
    if (first == 0 && second == 1)
        Bark(nullptr, "Removed from group.");
    else if (first == 0 && second == 0)
        Bark(nullptr, "Illegal group.");
    else if (IsPlayerSerial(first))
        if (CItem* const other = FindObjectBySerial(second))
            Bark(other, "Now grouped.");
}
