#pragma once

#include <string>
#include <utility>
#include <vector>

namespace sampledata
{

struct TextFile
{
    std::string name;
    std::string text; // lines end in CR LF, as the installed text files do
};

// The ten remap tables ("sound.def" ... "corpse.def"), "bodyconv.def", "Equipconv.def" and
// "mobtypes.txt".
[[nodiscard]] std::vector<TextFile> BuildDefTables();

} // namespace sampledata
