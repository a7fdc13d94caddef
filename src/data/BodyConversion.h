#pragma once

#include <array>
#include <cstdint>
#include <map>

inline constexpr int32_t kBodyConvCount = 16384;

// The body that serves a body in each optional animation file pair; -1 for none.
struct BodyConvRecord
{
    int32_t anim2 = -1;
    int32_t anim3 = -1;
    int32_t anim4 = -1;
    int32_t anim5 = -1;
};

struct EquipConvRecord
{
    int32_t graphic = 0;
    int32_t gump = 0;
    uint32_t hue = 0;
};

extern std::array<BodyConvRecord, kBodyConvCount> g_bodyConvTable;
extern std::map<int32_t, std::map<int32_t, EquipConvRecord>> g_equipConv;

// "bodyconv.def": false when it does not open.
[[nodiscard]] bool LoadBodyConv();
// "Equipconv.def": empties the table first; false when it does not open.
[[nodiscard]] bool LoadEquipConv();

// The record of a body, or null for a body outside the table.
[[nodiscard]] const BodyConvRecord* GetBodyConv(int32_t body);

[[nodiscard]] int32_t GetEquipConvGraphic(int32_t body, int32_t graphic);
// The paperdoll gump of a worn graphic on a body.
[[nodiscard]] int32_t GetEquipConvGump(int32_t body, int32_t graphic);

// Tests: every body back to -1 and no equipment conversions.
void ResetBodyConvForTests();
