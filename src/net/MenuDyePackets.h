#pragma once

#include <cstdint>
#include <span>

// The server's menus (ItemListMenu 0x7C: a strip of item pictures when the first entry has a graphic, else a
// question with text answers) and its dye request (DyeWindow 0x95: the hue picker). The windows answer with
// MenuResponse 0x7D and DyeWindow 0x95.

void HandleItemListMenuPacket(std::span<const uint8_t> packet);
void HandleDyeWindowPacket(std::span<const uint8_t> packet);
