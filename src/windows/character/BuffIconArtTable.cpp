/*
 * Turns a buff number into a gump art by plain array indexing. A short list of pairs is spread at
 * compile time over a table whose index is the buff number itself, so a lookup is a range check
 * and one read.
 */
#include "windows/character/BuffIconArtTable.h"

#include <algorithm>
#include <array>
#include <iterator>

namespace
{

struct BuffIconArt
{
    int16_t buffNumber;
    int32_t art;
};

// Buff numbers 1003 and 1004 have no icon.
constexpr BuffIconArt kBuffIconArts[] = {
    {1001, 30028}, {1002, 30026}, {1005, 30046}, {1006, 30025}, {1007, 30033}, {1008, 30038}, {1009, 30010},
    {1010, 30029}, {1011, 30030}, {1012, 30053}, {1013, 30011}, {1014, 30019}, {1015, 30020}, {1016, 30022},
    {1017, 30044}, {1018, 30047}, {1019, 30054}, {1020, 30036}, {1021, 30016}, {1022, 30056}, {1023, 30031},
    {1024, 30032}, {1025, 30035}, {1026, 30014}, {1027, 30045}, {1028, 30051}, {1029, 30050}, {1030, 30015},
    {1031, 30041}, {1032, 30039}, {1033, 30027}, {1034, 30013}, {1035, 30049}, {1036, 30040}, {1037, 30043},
    {1038, 30048}, {1039, 30017}, {1040, 30021}, {1041, 30034}, {1042, 30057}, {1043, 30024}, {1044, 30042},
    {1045, 30012}, {1046, 30023}, {1047, 30055}, {1048, 30018},
};

constexpr std::array<int32_t, CBuffIconArtTable::kEntryCount> MakeTable()
{
    // The braces leave zeros, which would pass for an art number, so kNoArt goes everywhere before
    // the pairs are written.
    std::array<int32_t, CBuffIconArtTable::kEntryCount> table{};
    std::fill(table.begin(), table.end(), CBuffIconArtTable::kNoArt);
    for (const BuffIconArt& entry : kBuffIconArts)
        table[static_cast<size_t>(entry.buffNumber)] = entry.art;
    return table;
}

constexpr std::array<int32_t, CBuffIconArtTable::kEntryCount> kTable = MakeTable();

} // namespace

int32_t CBuffIconArtTable::GetArt(int32_t buffNumber)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index. 1001
    // gives 30028, while 1003 and 3000 give -1.
    if (buffNumber < 0 || buffNumber >= kEntryCount)
        return kNoArt;
    return kTable[static_cast<size_t>(buffNumber)];
}
