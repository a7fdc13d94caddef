#pragma once

#include <cstdint>
#include <span>
#include <string>

// What the server says in text: 8-bit speech and system text (AsciiMessage 0x1C) and localised messages
// with arguments (ClilocMessage 0xC1) or an added text (ClilocMessageAffix 0xCC). A packet shorter than its
// fixed fields is refused with a log line; texts end at their terminator or the packet's end.

void HandleAsciiMessagePacket(std::span<const uint8_t> packet);
void HandleClilocMessagePacket(std::span<const uint8_t> packet);
void HandleClilocMessageAffixPacket(std::span<const uint8_t> packet);

// The 8-bit route by message type: over the speaker, a label over an item, the system column or nowhere.
// Both texts end with a NUL; the message text is filtered in place.
void RouteAsciiMessage(uint32_t serial, uint16_t graphic, uint8_t type, uint16_t hue, uint16_t font,
                       const char* name, char* text);

// Localised texts are cut to this many units.
inline constexpr size_t kMaxClilocMessageUnits = 1023;
// Affix arguments: at most this many units are taken.
inline constexpr size_t kMaxAffixArgumentUnits = 512;
