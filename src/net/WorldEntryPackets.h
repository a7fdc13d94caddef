#pragma once

#include <cstdint>
#include <span>

// World entry and the player's own position: the login confirmation places the player and announces the
// client, the login completion re-applies the per-character settings, and the server's player update,
// move rejection and move acknowledgement keep the walk in step with it.
void HandleLoginConfirmPacket(std::span<const uint8_t> packet);  // 0x1B
void HandleLoginCompletePacket(std::span<const uint8_t> packet); // 0x55
void HandlePlayerUpdatePacket(std::span<const uint8_t> packet);  // 0x20
void HandleServerChangePacket(std::span<const uint8_t> packet);  // 0x76
void HandleMoveRejectPacket(std::span<const uint8_t> packet);    // 0x21
void HandleMoveAckPacket(std::span<const uint8_t> packet);       // 0x22
void HandleClientVersionPacket(std::span<const uint8_t> packet); // 0xBD
void HandleVersionEchoPacket(std::span<const uint8_t> packet);   // 0xBE

// What 0x20 carries, as the handler passes it on.
struct PlayerUpdateFields
{
    uint32_t serial = 0;
    uint16_t body = 0;
    uint16_t hue = 0;
    uint8_t statusFlags = 0;
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t mapAreaKey = 0;
    uint8_t direction = 0;
    int8_t z = 0;
};
void ApplyPlayerUpdate(const PlayerUpdateFields& fields);

// The per-character settings, sound and music, the playing flag and the view, after world entry.
void ApplyWorldEntrySettings();

void SendClientVersion();
void SendVersionEcho(uint32_t value);

// The map area the server confines the view to (tiles), and its key.
struct MapArea
{
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t width = 0;
    uint16_t height = 0;
    int32_t key = -1;
};
[[nodiscard]] const MapArea& GetMapArea();

// 0x97: one step the server has already accepted (the low 3 bits are the direction).
void HandleMovePlayerPacket(std::span<const uint8_t> packet);
// 0xBF: the sub-commands of the walk (WalkKeys 0x01, AddWalkKey 0x02, FacetChange 0x08, MovementSpeed 0x26);
// the others are not read here.
void HandleGeneralInfoPacket(std::span<const uint8_t> packet);
