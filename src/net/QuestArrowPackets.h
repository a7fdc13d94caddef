#pragma once

#include <cstdint>
#include <span>

// Packet 0xBA {active, x, y}: shows the quest arrow pointing at the map position, or hides it.
void HandleQuestArrowPacket(std::span<const uint8_t> packet);
// The arrow was clicked (0 left, 1 right); sent only while there is a current connection.
void SendQuestArrowClick(uint8_t button);
