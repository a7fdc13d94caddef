#pragma once

#include <string>
#include <string_view>

// What a person needs to know when the game data cannot be found: the command line's one option, and the
// facts about the directory that was searched. The messages of the file readers stay as they are; these go
// beside them.

inline constexpr const char* kClientUsage =
    "usage: client [-r DIR]   (DIR holds the game data; without -r the current directory is searched)";

// True for "--help" or "-h" anywhere after the program's name: the usage line is printed and the client
// does not start.
[[nodiscard]] bool IsUsageRequest(int argc, const char* const* argv);

// Facts that follow a data file's own message when it is missing, empty or unreadable: which directory was
// searched and why that one, what it is (missing, not a directory, empty), and how to name another.
// `fileName` is the file the message is about.
[[nodiscard]] std::string DataDirectoryFacts(std::string_view fileName);
