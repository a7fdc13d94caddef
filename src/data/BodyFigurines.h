#pragma once

#include <cstdint>

// The static graphic of a body's figurine (its art picture), or 0 for a body without one.
[[nodiscard]] uint16_t GetBodyFigurineGraphic(int32_t body);
