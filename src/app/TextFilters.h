#pragma once

#include <string>
#include <string_view>

// The folder-safe form of a character or shard name: split at \ / : * ? " < > | and '.', each piece
// followed by '_', cut to 27 characters; a name without those characters only has a final blank turned
// into '_'.
[[nodiscard]] std::string MakeFolderName(std::string_view name);
