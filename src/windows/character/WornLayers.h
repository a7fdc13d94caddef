#pragma once

#include <array>
#include <cstdint>

class CItem;

// True when the worn item of the layer is covered by other worn items (a robe over the shirt, a cloak over
// the armour) and is neither drawn nor picked. layers are a mobile's 30 layer slots.
[[nodiscard]] bool IsLayerHidden(int32_t layer, const std::array<CItem*, 30>& layers);
