/*
 * Decodes land and static art on first request and keeps each outcome, failures included, in two
 * tables indexed by id until ResetArtCache empties them. The tables are globals without a lock, so
 * calls must not overlap between threads.
 */
#include "render/ArtCache.h"

#include "world/TerrainSource.h"

#include <optional>
#include <vector>

namespace
{

constexpr uint32_t kLandArtCount = 0x4000;
constexpr uint32_t kArtCount = 0x10000;

// The separate flag keeps a record that gave no image from being read again on every request.
template <typename Image> struct CachedImage
{
    bool read = false;
    std::optional<Image> image;
};

std::vector<CachedImage<LandArtImage>> g_land;
std::vector<CachedImage<StaticArtImage>> g_statics;

} // namespace

const LandArtImage* GetLandArtImage(uint32_t artId)
{
    if (artId >= kLandArtCount)
        return nullptr;
    // Sized in full at once, so later requests never move entries that callers point to.
    if (g_land.empty())
        g_land.resize(kLandArtCount);
    CachedImage<LandArtImage>& entry = g_land[artId];
    if (!entry.read)
    {
        entry.read = true;
        entry.image = ReadLandArt(GetTerrainSource().GetArtRecord(artId));
    }
    return entry.image ? &*entry.image : nullptr;
}

const StaticArtImage* GetStaticArtImage(uint32_t artId)
{
    if (artId < kLandArtCount || artId >= kArtCount)
        return nullptr;
    if (g_statics.empty())
        g_statics.resize(kArtCount - kLandArtCount);
    // Slots start at the first static id: 0x4001 is slot 1.
    CachedImage<StaticArtImage>& entry = g_statics[artId - kLandArtCount];
    if (!entry.read)
    {
        entry.read = true;
        entry.image = ReadStaticArt(GetTerrainSource().GetArtRecord(artId));
    }
    return entry.image ? &*entry.image : nullptr;
}

void ResetArtCache()
{
    // Pointers handed out earlier are invalid after this.
    g_land.clear();
    g_statics.clear();
}
