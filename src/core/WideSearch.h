#pragma once

// The case-folded substring search of the obscenity filter.

#include <cstdint>

// Folds a unit for the search: the 20 code-page pairs (0x80-0x9A to their Latin-1 letters), then A-Z and
// 0xC0-0xDD to lower case, Latin Extended-A pairs to their odd (lower-case) member.
[[nodiscard]] char16_t FoldWideCase(char16_t unit);

// Position in units of the leftmost occurrence of pattern in text comparing folded units, or -1. An empty
// pattern, or a text shorter than the pattern, gives -1. Any pattern length is accepted.
[[nodiscard]] int32_t FindWideNoCase(const char16_t* pattern, const char16_t* text);
