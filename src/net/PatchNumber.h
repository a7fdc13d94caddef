#pragma once

#include <cstdint>
#include <cstdio>

// The patch number of the installed edition from the "verinfo" file: the number after the first line that
// begins with a known edition identifier, or -1 (no file, no such line, no number there).
[[nodiscard]] int32_t ReadPatchNumber();
// The same from an open text file (not closed here).
[[nodiscard]] int32_t ReadPatchNumberFrom(FILE* file);
