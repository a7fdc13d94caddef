#pragma once

#include <cstdint>

// True when nothing whose tile flags share a bit with the mask stands on the cells strictly between the two
// points (their own cells are not tested).
[[nodiscard]] bool LineOfSight(int32_t x1, int32_t y1, int32_t z1, int32_t x2, int32_t y2, int32_t z2,
                               uint32_t mask);
