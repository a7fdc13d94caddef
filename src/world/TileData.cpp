/*
 * Holds the land and static tile records in two tables, filled from "tiledata.mul" at load and
 * patched later by group updates from the server. In the file the land section comes first and the
 * statics follow; both consist of groups with a 4-byte header and 32 packed records. An update
 * decodes the group into memory, notes what the world must refresh, then writes the same bytes
 * back to the file. Memory stays updated even when the file cannot be written.
 */
#include "world/TileData.h"

#include "core/FileManager.h"
#include "core/Log.h"
#include "data/OptionalFiles.h"
#include "platform/Files.h"

#include <cstring>
#include <string>

// Both tables have their full size from the start, so lookups before the load find zero records.
// Updates overwrite records in place, so a pointer handed out earlier shows the new values.
std::vector<LandTileData> g_landTileData(kTileDataCount);
std::vector<StaticTileData> g_staticTileData(kTileDataCount);

namespace
{

constexpr const char* kFileName = "tiledata.mul";

// Joins the bytes low first, whatever the host's byte order or the pointer's alignment: 0x44, 0x02
// gives 0x0244.
uint16_t Le16(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}

uint32_t Le32(const uint8_t* p)
{
    // Each byte is widened before its shift; as a plain int, a top byte of 0x80 or more would be
    // shifted into the sign bit.
    return uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
}

// Layout: flags at 0, texture at 4, name at 6, 26 bytes in all. The name is copied as 20 raw
// bytes, so one that fills the field has no terminating zero.
LandTileData DecodeLand(const uint8_t* p)
{
    LandTileData tile;
    tile.flags = Le32(p);
    tile.textureId = Le16(p + 4);
    std::memcpy(tile.name, p + 6, sizeof tile.name);
    return tile;
}

// The fields are unaligned in the 37-byte record (the amount starts at 6, the name at 17), so they
// are decoded one by one instead of copying the struct.
StaticTileData DecodeStatic(const uint8_t* p)
{
    StaticTileData tile;
    tile.flags = Le32(p);
    tile.weight = p[4];
    tile.quality = p[5];
    tile.amount = Le32(p + 6);
    tile.animationId = Le16(p + 10);
    tile.hue = Le16(p + 12);
    tile.light = Le16(p + 14);
    tile.height = p[16];
    std::memcpy(tile.name, p + 17, sizeof tile.name);
    return tile;
}

// Reads one section of 512 groups; false at a short read.
template <typename Tile, typename Decode>
bool ReadSection(FILE* file, std::vector<Tile>& tiles, size_t recordSize, Decode decode)
{
    // Sized for the larger static record; it also takes the 26-byte land records and the group
    // headers.
    uint8_t record[kStaticTileRecordSize];
    for (int32_t i = 0; i < kTileDataCount; ++i)
    {
        // A header precedes records 0, 32, 64 and so on. It is read only to move past it, and the
        // record read next overwrites it.
        if (i % kTileGroupRecords == 0 && FileManager::Read(record, 1, 4, file) != 4)
            return false;
        // Records decoded before a short read stay in the table; the rest keep the zeros set by
        // the load.
        if (FileManager::Read(record, 1, recordSize, file) != recordSize)
            return false;
        tiles[i] = decode(record);
    }
    return true;
}

// Puts a group's bytes into the file at the offset, through a whole-file replace so that a failed write
// never leaves half a file. The file must already hold the offset.
bool WriteGroup(size_t offset, std::span<const uint8_t> group)
{
    // The probe only shows that the file can be opened. The handle gives no path, so the search
    // paths are walked below, and the first hit ends the loop.
    FILE* probe = FileManager::Open(kFileName, "rb");
    if (probe == nullptr)
    {
        LogError("%s: not found; the tile data update is kept for this session only", kFileName);
        return false;
    }
    FileManager::Close(probe);
    // The path at which the file manager found it.
    std::string path;
    for (int i = 0; i < FileManager::GetSearchPathCount() && path.empty(); ++i)
        if (auto found = FileManager::FindInPath(FileManager::GetSearchPath(i), kFileName))
            path = *found;
    std::vector<uint8_t> bytes;
    int errorCode = 0;
    if (path.empty() || !platform::ReadWholeFile(path, bytes, &errorCode))
    {
        LogError("%s: cannot be read (%s); the tile data update is kept for this session only", kFileName,
                 std::strerror(errorCode));
        return false;
    }
    // The file is never extended: the first static group ends at 428,032 + 1188, so it needs at
    // least 429,220 bytes.
    if (bytes.size() < offset + group.size())
    {
        LogError("%s: %zu bytes, too short for the update at %zu; kept for this session only", kFileName,
                 bytes.size(), offset);
        return false;
    }
    std::memcpy(bytes.data() + offset, group.data(), group.size());
    if (!platform::ReplaceFileAtomically(path, bytes, &errorCode))
    {
        LogError("%s: cannot be rewritten (%s); the tile data update is kept for this session only",
                 kFileName, std::strerror(errorCode));
        return false;
    }
    return true;
}

} // namespace

// Both tables are cleared first, so a reload keeps nothing from the previous one. The statics are
// read only after a complete land section, because they start where that section ends in the
// stream.
void LoadTileData()
{
    g_landTileData.assign(kTileDataCount, LandTileData{});
    g_staticTileData.assign(kTileDataCount, StaticTileData{});
    FILE* file = FileManager::Open(kFileName, "rb");
    static constexpr OptionalFile kTileDataFile{kFileName, "every tile has no flags, height or texture", 1, 0,
                                                kTileDataFileSize};
    // A short file is read as far as it goes; the size report says so.
    if (ReportOptionalFile(kTileDataFile, file))
        static_cast<void>(ReadSection(file, g_landTileData, kLandTileRecordSize, DecodeLand) &&
                          ReadSection(file, g_staticTileData, kStaticTileRecordSize, DecodeStatic));
    FileManager::Close(file);
}

const LandTileData* GetLandTileData(int32_t graphic)
{
    if (graphic < 0 || graphic >= static_cast<int32_t>(g_landTileData.size()))
        return nullptr;
    return &g_landTileData[graphic];
}

const StaticTileData* GetStaticTileData(int32_t graphic)
{
    if (graphic < 0 || graphic >= static_cast<int32_t>(g_staticTileData.size()))
        return nullptr;
    return &g_staticTileData[graphic];
}

TileDataUpdateResult UpdateLandTileDataGroup(int32_t group, std::span<const uint8_t> data)
{
    TileDataUpdateResult result;
    // Data longer than a group is accepted, but only its first 836 bytes are decoded and written.
    if (group < 0 || group >= kLandTileGroups || data.size() < kLandTileGroupSize)
    {
        LogError("UpdateLandTileDataGroup(): group %d with %zu bytes refused", group, data.size());
        return result;
    }
    // The tables are global and could have another size; the indexing below needs all 16384
    // records.
    if (g_landTileData.size() != static_cast<size_t>(kTileDataCount))
        g_landTileData.assign(kTileDataCount, LandTileData{});
    for (int32_t i = 0; i < kTileGroupRecords; ++i)
    {
        // Group 2, record 5 is graphic 69, read from byte 4 + 5 * 26 = 134 of the data.
        const int32_t graphic = group * kTileGroupRecords + i;
        const LandTileData tile = DecodeLand(data.data() + 4 + i * kLandTileRecordSize);
        // Must be compared before the slot is overwritten. A change of flags or name alone is
        // stored but not reported.
        if (tile.textureId != g_landTileData[graphic].textureId)
            result.graphicsToRefresh.push_back(graphic);
        g_landTileData[graphic] = tile;
    }
    result.applied = true;
    // The header is written back with the records, so the offset is a plain multiple of the group
    // size: group 2 goes to 1672.
    result.written =
        WriteGroup(static_cast<size_t>(group) * kLandTileGroupSize, data.first(kLandTileGroupSize));
    return result;
}

TileDataUpdateResult UpdateStaticTileDataGroup(int32_t group, std::span<const uint8_t> data)
{
    TileDataUpdateResult result;
    if (group < kStaticTileGroupFirst || group >= kStaticTileGroupEnd || data.size() < kStaticTileGroupSize)
    {
        LogError("UpdateStaticTileDataGroup(): group %d with %zu bytes refused", group, data.size());
        return result;
    }
    if (g_staticTileData.size() != static_cast<size_t>(kTileDataCount))
        g_staticTileData.assign(kTileDataCount, StaticTileData{});
    // Only these two bits decide membership in the lists; the XOR below finds a bit that was
    // switched either on or off.
    constexpr uint32_t kListBits = tileflag::kLightSource | tileflag::kAnimated;
    for (int32_t i = 0; i < kTileGroupRecords; ++i)
    {
        // Static groups are numbered after the land groups: group 513, record 1 is graphic 33.
        const int32_t graphic = (group - kStaticTileGroupFirst) * kTileGroupRecords + i;
        const StaticTileData tile = DecodeStatic(data.data() + 4 + i * kStaticTileRecordSize);
        // A reference into the table, not a copy: both comparisons must come before the
        // assignment, or they would compare the new record with itself.
        const StaticTileData& old = g_staticTileData[graphic];
        if (((tile.flags ^ old.flags) & kListBits) != 0)
            result.rebuildLists = true;
        if (tile.flags != old.flags || tile.hue != old.hue)
            result.graphicsToRefresh.push_back(graphic);
        g_staticTileData[graphic] = tile;
    }
    result.applied = true;
    // Group 513 lands at 428,032 + 1188 = 429,220.
    const size_t offset =
        kStaticTileSectionOffset + static_cast<size_t>(group - kStaticTileGroupFirst) * kStaticTileGroupSize;
    result.written = WriteGroup(offset, data.first(kStaticTileGroupSize));
    return result;
}
