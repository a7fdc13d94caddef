#pragma once

#include <cstdint>
#include <span>

// Small server requests: a sign or plaque window (SignGump 0x8B), a text prompt that the next spoken line
// answers (TextPrompt 0x9A, UnicodePrompt 0xC2), a web link (OpenUrl 0xA5), the string query (TextEntryGump
// 0xAB), a mobile dying towards its corpse (DeathAnimation 0xAF) and the map-block check
// (EnableMapBlockCheck 0xC6). Texts are read within the packet and copied by the windows that show them.

inline constexpr uint16_t kSignGumpX = 100;
inline constexpr uint16_t kSignGumpY = 100;

void HandleSignGumpPacket(std::span<const uint8_t> packet);
void HandleEnableMapBlockCheckPacket(std::span<const uint8_t> packet);
void HandleTextPromptPacket(std::span<const uint8_t> packet);
void HandleUnicodePromptPacket(std::span<const uint8_t> packet);
// Only http and https links are opened, through the desktop's opener; anything else is refused with a log
// line.
void HandleOpenUrlPacket(std::span<const uint8_t> packet);
void HandleTextEntryGumpPacket(std::span<const uint8_t> packet);
void HandleDeathAnimationPacket(std::span<const uint8_t> packet);
