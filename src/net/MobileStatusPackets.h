#pragma once

#include <array>
#include <cstdint>
#include <span>

// The numbers the status windows and health bars show, and the player's combat state: full status, the
// vital pairs, death and resurrection, the combatant, the last swing, war mode, following and grouping.
void HandleMobileStatusPacket(std::span<const uint8_t> packet);     // 0x11
void HandleMobileAttributesPacket(std::span<const uint8_t> packet); // 0x2D
void HandleUpdateHitsPacket(std::span<const uint8_t> packet);       // 0xA1
void HandleUpdateManaPacket(std::span<const uint8_t> packet);       // 0xA2
void HandleUpdateStaminaPacket(std::span<const uint8_t> packet);    // 0xA3
void HandleDeathStatusPacket(std::span<const uint8_t> packet);      // 0x2C
void HandleAttackOkPacket(std::span<const uint8_t> packet);         // 0x30
void HandleCombatSwingPacket(std::span<const uint8_t> packet);      // 0x2F
void HandleWarModePacket(std::span<const uint8_t> packet);          // 0x72
void HandleFollowStatusPacket(std::span<const uint8_t> packet);     // 0x15
void HandleGroupStatusPacket(std::span<const uint8_t> packet);      // 0x39

// The last decoded full status, copied whole into the status windows of that mobile.
struct MobileStatusRecord
{
    std::array<uint8_t, 8> reserved{};
    std::array<char, 30> name{}; // the last byte always 0
    uint8_t afterType = 0;
    uint16_t strength = 0;
    uint16_t dexterity = 0;
    uint16_t intelligence = 0;
    uint16_t hits = 0;
    uint16_t maxHits = 0;
    uint16_t stamina = 0;
    uint16_t maxStamina = 0;
    uint16_t mana = 0;
    uint16_t maxMana = 0;
    uint32_t gold = 0;
    uint16_t weight = 0;
    uint16_t maxWeight = 0;
    int16_t column1 = 0;
    uint16_t statCap = 0;
    uint8_t followers = 0;
    uint8_t maxFollowers = 0;
    std::array<int16_t, 4> columns2To5{};
    int16_t extraValue = 0;
    uint16_t damage2 = 0;
    uint16_t damage1 = 0;
    uint32_t playerValue = 0;
};
extern MobileStatusRecord g_mobileStatusRecord;

// The fighting-style values of the last war-mode packet (the fighting-style window shows them).
struct PlayerCombatState
{
    std::array<uint8_t, 3> fightingStyle{};
};
extern PlayerCombatState g_playerCombat;
