#pragma once

#include <string_view>

// The rules a character name must pass in character creation and when renaming.

// Blank, apostrophe, hyphen and full stop.
[[nodiscard]] bool IsNameSeparator(char c);
// False for the letters A-Z and a-z and the separators, true for every other character.
[[nodiscard]] bool IsNotNameCharacter(char c);
// 0 when the name is acceptable, 1 when it is not: it must start with a letter, hold only letters and
// single separators, not begin with a title and hold no reserved word as a word of its own.
[[nodiscard]] int ValidateCharacterName(std::string_view name);
