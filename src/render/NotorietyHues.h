#pragma once

#include <array>
#include <cstdint>

class CMobile;

// The highlight hue of each notoriety 0..8 (the highlight colour options may replace them).
extern std::array<uint16_t, 9> g_notorietyHues;

// The hue of the mobile's notoriety; entry 0 for notorieties past the table, 0 for no mobile.
[[nodiscard]] uint16_t GetNotorietyHue(const CMobile* mobile);
