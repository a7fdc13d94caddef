#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The packets that fill and empty the object store: ground items, mobiles with what they wear, their moves
// and looks, one worn item, a corpse's layer table, removal and the session's marked objects. The player's
// own object is never created or moved by them; only its body, hue and status flags follow.
void HandleWorldItemPacket(std::span<const uint8_t> packet);        // 0x1A
void HandleMobileIncomingPacket(std::span<const uint8_t> packet);   // 0x78
void HandleMobileIncomingExPacket(std::span<const uint8_t> packet); // 0xD3
void HandleMobileMovingPacket(std::span<const uint8_t> packet);     // 0x77
void HandleMobileMovingExPacket(std::span<const uint8_t> packet);   // 0xD2
void HandleEquipItemPacket(std::span<const uint8_t> packet);        // 0x2E
void HandleCorpseEquipmentPacket(std::span<const uint8_t> packet);  // 0x89
void HandleDeleteObjectPacket(std::span<const uint8_t> packet);     // 0x1D
void HandleObjectMarkerPacket(std::span<const uint8_t> packet);     // 0xC4

// A server that sends more objects than this keeps the client's memory and drawing bounded: objects past it
// are dropped (one log line until the store has room again).
inline constexpr std::size_t kMaxServerObjects = 5000;
// A mobile wears at most one item per layer; a worn-item list longer than this is cut (one log line).
inline constexpr int32_t kMaxWornItemEntries = 64;
// The corpse's layer table takes at most this many entries.
inline constexpr int32_t kMaxCorpseEntries = 40;

struct CShardSession;
// The renderer draws the marked objects of this (the current) session.
void ShowMarkedSerials(const CShardSession& session);

// True for the player's own serial (the global serial and the player object's).
[[nodiscard]] bool IsPlayerSerial(uint32_t serial);
// False, with one log line until the store has room again, when a new object would pass the bound.
[[nodiscard]] bool HasRoomForNewObject(uint32_t serial);
