/*
 * Serves terrain data to the code under test from public members that a test fills in before
 * asking. Map blocks are built from the map function on first request and then cached, while
 * statics blocks are packed again from their table at each request. Art and textures are handed
 * out as views into the tables, and a number that has no entry gives an empty span or default tile
 * info.
 */
#pragma once

#include "world/TerrainSource.h"

#include <functional>
#include <map>
#include <vector>

// A terrain source built in memory: map cells from a function of the cell, statics, art and tile data from
// tables; it counts the statics blocks asked for.
class CFakeTerrainSource final : public ITerrainSource
{
public:
    // The default map function leaves the cell untouched, so these values make flat ground of
    // graphic 3 at height 0.
    struct Cell
    {
        uint16_t graphic = 3;
        int8_t z = 0;
    };
    struct Static
    {
        uint16_t graphic;
        uint8_t x; // in the block
        uint8_t y;
        int8_t z;
        uint16_t hue;
    };

    // The map of every facet, cell by cell; a block exists when the function accepts its first cell.
    std::function<bool(int32_t facet, int32_t x, int32_t y, Cell& cell)> map = [](int32_t, int32_t, int32_t,
                                                                                  Cell&) { return true; };
    std::map<int32_t, std::vector<Static>> statics; // by block number (facet 0 layout unless set per test)
    std::map<uint32_t, std::vector<uint8_t>> art;
    std::map<uint16_t, LandTileInfo> landTiles;
    std::map<uint16_t, StaticTileInfo> staticTiles;
    // Land textures by number: the index entry's extra value and the texels.
    std::map<uint16_t, std::pair<uint32_t, std::vector<uint8_t>>> textures;
    int32_t heightInBlocks = 512;
    // Block numbers in the order asked for, repeats and blocks without statics included.
    std::vector<int32_t> staticsRequests;

    // The returned span points into the cache. Once a block is built, later changes to map or
    // heightInBlocks do not reach it; a refused block stays empty, so the function is asked again
    // next time.
    std::span<const uint8_t> GetMapBlock(int32_t facet, int32_t block) override
    {
        std::vector<uint8_t>& bytes = m_blocks[{facet, block}];
        if (bytes.empty())
        {
            // Blocks are numbered down the columns: with 512 blocks to a column, block 1027 is
            // column 2, row 3, and starts at cell (16, 24).
            const int32_t x0 = block / heightInBlocks * 8;
            const int32_t y0 = block % heightInBlocks * 8;
            // Only the answer matters for this probe; the cell is filled again in the loop.
            Cell first;
            if (!map(facet, x0, y0, first))
                return {};
            bytes.assign(kMapBlockBytes, 0);
            for (int32_t i = 0; i < 64; ++i)
            {
                Cell cell;
                (void)map(facet, x0 + i % 8, y0 + i / 8, cell);
                // Four header bytes, left zero, come before the 3-byte cells, which run along x
                // first: cell 9 is x 1, y 1 and starts at byte 31.
                bytes[4 + i * 3] = static_cast<uint8_t>(cell.graphic);
                bytes[5 + i * 3] = static_cast<uint8_t>(cell.graphic >> 8);
                bytes[6 + i * 3] = static_cast<uint8_t>(cell.z);
            }
        }
        return bytes;
    }

    // Packs each static into 7 bytes, low byte first. The buffer for a block is reused, so a
    // second request for the same block overwrites what an earlier span shows.
    std::span<const uint8_t> GetStaticsBlock(int32_t /*facet*/, int32_t block) override
    {
        // Logged before the lookup, so a miss counts as a request too.
        staticsRequests.push_back(block);
        const auto it = statics.find(block);
        if (it == statics.end())
            return {};
        std::vector<uint8_t>& bytes = m_staticsBytes[block];
        bytes.clear();
        for (const Static& s : it->second)
        {
            bytes.push_back(static_cast<uint8_t>(s.graphic));
            bytes.push_back(static_cast<uint8_t>(s.graphic >> 8));
            bytes.push_back(s.x);
            bytes.push_back(s.y);
            bytes.push_back(static_cast<uint8_t>(s.z));
            bytes.push_back(static_cast<uint8_t>(s.hue));
            bytes.push_back(static_cast<uint8_t>(s.hue >> 8));
        }
        return bytes;
    }

    std::span<const uint8_t> GetArtRecord(uint32_t artId) override
    {
        const auto it = art.find(artId);
        return it == art.end() ? std::span<const uint8_t>{} : std::span<const uint8_t>(it->second);
    }
    LandTileInfo GetLandTileInfo(uint16_t graphic) override
    {
        const auto it = landTiles.find(graphic);
        return it == landTiles.end() ? LandTileInfo{} : it->second;
    }
    StaticTileInfo GetStaticTileInfo(uint16_t graphic) override
    {
        const auto it = staticTiles.find(graphic);
        return it == staticTiles.end() ? StaticTileInfo{} : it->second;
    }
    // A missing texture also sets extra to 0, so the caller never keeps an old value.
    std::span<const uint8_t> GetTextureRecord(uint16_t texture, uint32_t& extra) override
    {
        const auto it = textures.find(texture);
        extra = it == textures.end() ? 0 : it->second.first;
        return it == textures.end() ? std::span<const uint8_t>{}
                                    : std::span<const uint8_t>(it->second.second);
    }

private:
    std::map<std::pair<int32_t, int32_t>, std::vector<uint8_t>> m_blocks;
    std::map<int32_t, std::vector<uint8_t>> m_staticsBytes;
};
