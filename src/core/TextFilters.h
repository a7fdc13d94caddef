#pragma once

#include <string>
#include <string_view>

// The folder-safe form of a character or shard name: split at \ / : * ? " < > | and '.', each piece
// followed by '_', cut to 27 characters; a name without those characters only has a final blank turned
// into '_'.
[[nodiscard]] std::string MakeFolderName(std::string_view name);

// The obscenity filter: every occurrence of a word of the player's obscenity list (any case) is overwritten
// in place, unit by unit, with "!@#$%&*"[unit % 7].
void FilterObscenityW(char16_t* text);
// The same on 8-bit text of at most 8191 characters.
void FilterObscenity(char* text);
// Both, for incoming UTF-16 speech: the 8-bit filter over an 8-bit projection (units of 128 and above as
// blanks), its changes taken back into the units below 128, then the UTF-16 filter.
void ApplyObscenityFilters(char16_t* text);
