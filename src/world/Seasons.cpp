/*
 * Holds one season number for the client and answers which graphic replaces a land or static
 * graphic under it. Land goes through full tables indexed by graphic, statics through short range
 * lists searched row by row. Setting the season only changes the number; the remap functions read
 * it when they are called, so graphics fetched earlier are not touched here. Season 4 also depends
 * on where the player stands, which the static remap and the foliage test take into account.
 */
#include "world/Seasons.h"

#include "app/OptionTables.h"
#include "core/Log.h"
#include "world/Mobile.h"

#include <array>
#include <span>
#include <vector>

namespace
{

constexpr int32_t kSeasonCount = 5;
constexpr int32_t kLastLandGraphic = 0x3FFF;
// East of this x the fourth season's replacements stop.
constexpr int32_t kSeasonFourEastFrom = 6144;

int32_t g_season = 1;

// All graphics of a range get the same replacement, with no offset added: in season 2 both 3211
// and 3214 become 3270. A single graphic has from equal to last.
struct Replacement
{
    uint16_t from;
    uint16_t last; // the range from..last
    uint16_t to;
};

// Each from and last must stay within 0..0x3FFF, as LandTable uses them as indices without a
// check.
constexpr Replacement kLandSeason3[] = {
    {196, 196, 282},   {197, 197, 283},   {198, 198, 284},   {199, 199, 285},   {206, 206, 1472},
    {248, 248, 282},   {249, 249, 283},   {250, 250, 284},   {251, 251, 285},   {804, 804, 913},
    {805, 805, 914},   {806, 806, 915},   {807, 807, 916},   {808, 808, 917},   {809, 809, 918},
    {1521, 1521, 282}, {1522, 1522, 283}, {1523, 1523, 284}, {1524, 1524, 285}, {1529, 1529, 282},
    {1530, 1530, 283}, {1531, 1531, 284}, {1532, 1532, 285}, {1533, 1533, 283}, {1534, 1534, 284},
    {1535, 1535, 285}, {1536, 1536, 283}, {1537, 1537, 284}, {1538, 1538, 285}, {1539, 1539, 284},
    {1540, 1540, 285},
};

constexpr Replacement kStaticSeason0[] = {
    {3239, 3239, 3204}, {3244, 3244, 3142}, {3245, 3245, 3144}, {3246, 3246, 3146}, {3247, 3247, 3150},
    {3248, 3248, 3149}, {3253, 3253, 3146}, {3254, 3254, 3371}, {3340, 3340, 3369}, {3341, 3341, 3371},
    {3342, 3342, 3262}, {3343, 3343, 3263}, {3344, 3344, 3264}, {3345, 3345, 3207}, {3346, 3346, 3128},
    {3347, 3347, 3375}, {3348, 3348, 3371},
};

constexpr Replacement kStaticSeason2[] = {
    {3204, 3204, 6946}, {3211, 3214, 3270}, {3230, 3230, 3391}, {3239, 3239, 3144}, {3244, 3244, 6943},
    {3245, 3245, 6944}, {3246, 3246, 6945}, {3247, 3247, 3341}, {3248, 3248, 6946}, {3253, 3253, 3344},
    {3254, 3254, 3371}, {3271, 3271, 3150}, {3278, 3278, 3279}, {3281, 3281, 3282}, {3284, 3284, 3285},
    {3291, 3291, 3292}, {3294, 3294, 3295}, {3297, 3297, 3298}, {3300, 3300, 3301}, {3303, 3303, 3304},
    {3305, 3305, 3391}, {3306, 3306, 3392}, {3477, 3477, 3479}, {3481, 3481, 3483},
};

// Grouped by replacement rather than sorted by graphic, so the search cannot stop early. Keep the
// ranges apart, because the first matching row wins.
constexpr Replacement kStaticSeason4[] = {
    // to 7086
    {3127, 3128, 7086},
    {3143, 3143, 7086},
    {3146, 3147, 7086},
    {3149, 3149, 7086},
    {3212, 3213, 7086},
    {3219, 3220, 7086},
    {3224, 3224, 7086},
    {3231, 3236, 7086},
    {3248, 3252, 7086},
    {3255, 3255, 7086},
    {3269, 3269, 7086},
    {3340, 3342, 7086},
    {3344, 3344, 7086},
    {3346, 3347, 7086},
    {3352, 3353, 7086},
    {3373, 3373, 7086},
    {3375, 3375, 7086},
    // to 7068
    {3141, 3141, 7068},
    {3144, 3144, 7068},
    {3150, 3150, 7068},
    {3205, 3205, 7068},
    {3239, 3239, 7068},
    {3246, 3247, 7068},
    {3253, 3253, 7068},
    {3349, 3349, 7068},
    {3369, 3369, 7068},
    // to 7069, 7053, 7044, 4651
    {3142, 3142, 7069},
    {3145, 3145, 7069},
    {3254, 3254, 7069},
    {3214, 3214, 7053},
    {3225, 3225, 7053},
    {3244, 3244, 7053},
    {3257, 3262, 7053},
    {3350, 3350, 7053},
    {3204, 3204, 7044},
    {3211, 3211, 7044},
    {3345, 3345, 4651},
    {3348, 3348, 4651},
    {3351, 3351, 4651},
    // single rows
    {3148, 3148, 6934},
    {3230, 3230, 4482},
    {3245, 3245, 6881},
    {3256, 3256, 7402},
    {3271, 3271, 6925},
    {3305, 3305, 3799},
    {3306, 3306, 3391},
    {3343, 3343, 6940},
    {3371, 3371, 6933},
    {7038, 7038, 7732},
};

// The result is not looked up again, so replacements do not chain. In season 2, 3212 gives 3270,
// while 3215 matches no row and comes back unchanged.
uint16_t Lookup(std::span<const Replacement> table, uint16_t graphic)
{
    for (const Replacement& r : table)
        if (graphic >= r.from && graphic <= r.last)
            return r.to;
    return graphic;
}

// The land tables of seasons 0..3, built once on first use; all but season 3 are identity.
const std::vector<uint16_t>& LandTable(int32_t season)
{
    // A function-local static, so the tables are built on the first call and only read afterwards.
    static const std::array<std::vector<uint16_t>, 4> tables = []
    {
        std::array<std::vector<uint16_t>, 4> built;
        for (int32_t s = 0; s < 4; ++s)
        {
            auto& table = built[static_cast<size_t>(s)];
            table.resize(kLastLandGraphic + 1);
            for (int32_t g = 0; g <= kLastLandGraphic; ++g)
                table[static_cast<size_t>(g)] = static_cast<uint16_t>(g);
        }
        // Runs after the identity fill and overwrites just the listed entries: index 196 now holds
        // 282, while 195 still holds 195.
        for (const Replacement& r : kLandSeason3)
            for (int32_t g = r.from; g <= r.last; ++g)
                built[3][static_cast<size_t>(g)] = r.to;
        return built;
    }();
    // The season must be 0..3; GetSeasonGraphic turns season 4 away before calling.
    return tables[static_cast<size_t>(season)];
}

bool IsPlayerEastOfSeasonFour()
{
    return g_playerMobile != nullptr && g_playerMobile->GetX() >= kSeasonFourEastFrom;
}

} // namespace

void SetSeason(int32_t season)
{
    // A season out of range is logged and dropped, so the held value stays within 0..4 and the
    // table index below stays valid.
    if (season < 0 || season >= kSeasonCount)
    {
        LogError("season %d is not one of 0..4; the season stays %d", season, g_season);
        return;
    }
    g_season = season;
}

int32_t GetSeason()
{
    return g_season;
}

int32_t GetEffectiveSeason()
{
    // Without a player mobile season 4 stays 4. With one, x 6143 gives 4 and x 6144 gives 1.
    return g_season == 4 && IsPlayerEastOfSeasonFour() ? 1 : g_season;
}

uint16_t GetSeasonGraphic(uint16_t landGraphic)
{
    const int32_t season = g_season;
    // Both tests guard the lookup: graphics above 0x3FFF and season 4 have no table entry and pass
    // through unchanged.
    if (landGraphic > kLastLandGraphic || season > 3)
        return landGraphic;
    return LandTable(season)[landGraphic];
}

uint16_t RemapStaticForSeason(uint16_t staticGraphic)
{
    switch (g_season)
    {
    case 0:
        return Lookup(kStaticSeason0, staticGraphic);
    case 2:
        return Lookup(kStaticSeason2, staticGraphic);
    case 4:
        // Without a player the position is unknown and nothing is replaced, unlike in
        // GetEffectiveSeason, which then keeps season 4.
        if (g_playerMobile == nullptr || IsPlayerEastOfSeasonFour())
            return staticGraphic;
        return Lookup(kStaticSeason4, staticGraphic);
    // Seasons 1 and 3 have no static table.
    default:
        return staticGraphic;
    }
}

bool IsLeftOutBySeason(uint16_t graphic, uint32_t tileFlags)
{
    constexpr uint32_t kFoliage = 0x20000;
    // Tiles without the foliage bit and the exempt graphics are settled first, so the option is
    // looked up only for foliage in seasons 3 and 4.
    if ((tileFlags & kFoliage) == 0 || graphic == 1 || (graphic >= 15935 && graphic <= 16108))
        return false;
    const int32_t season = GetEffectiveSeason();
    return (season == 3 || season == 4) && GetToggleOption(u"TreeCanopies") == 0;
}
