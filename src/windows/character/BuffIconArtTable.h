#pragma once

#include <cstdint>

// The gump art of each buff's icon, by buff number.
class CBuffIconArtTable
{
public:
    static constexpr int32_t kEntryCount = 3000;
    static constexpr int32_t kNoArt = -1;

    // The icon art of a buff number, kNoArt for a number without an icon or outside the table.
    [[nodiscard]] static int32_t GetArt(int32_t buffNumber);
};
