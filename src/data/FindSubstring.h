#pragma once

#include <cstdint>
#include <string_view>

// The index of the leftmost occurrence of pattern in text, compared without regard to case; -1 when there is
// none. An empty pattern is found at 0.
[[nodiscard]] int32_t FindSubstringBmh(std::string_view pattern, std::string_view text);
