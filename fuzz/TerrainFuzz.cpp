// Arbitrary bytes as the map blocks, statics index and statics around the view centre, with the map and
// statics difference lists and their files and the server's counts: the terrain window built from them
// (land tiles, statics, altitudes, slopes, steps across blocks) and the start-up check read only what the
// files hold.

#include "FuzzSupport.h"
#include "data/DataFileCheck.h"
#include "data/DataFiles.h"
#include "render/CellGrid.h"
#include "render/WorldView.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <span>
#include <vector>

namespace
{

volatile int32_t g_sink = 0;

// Blocks of columns 0..5, rows 0..5 of facet 0 (512 blocks to a column) are fuzzed; the files hold every
// block up to the last of them, the others zero.
constexpr int32_t kColumns = 6;
constexpr int32_t kBlocksPerColumn = 512;
constexpr int32_t kFileBlocks = (kColumns - 1) * kBlocksPerColumn + kColumns;

// Writes the bytes into the file at the offset of each window block, in place (the rest keeps its bytes).
void PatchBlocks(const char* name, std::span<const uint8_t> bytes, size_t recordSize)
{
    std::fstream file(fuzzsupport::ScratchDirectory() + name,
                      std::ios::in | std::ios::out | std::ios::binary);
    for (int32_t column = 0; column < kColumns; ++column)
    {
        const size_t run = recordSize * kColumns;
        std::vector<uint8_t> records(run, recordSize == kIndexEntrySize ? 0xFF : 0);
        const size_t from = std::min(bytes.size(), size_t(column) * run);
        const size_t take = std::min(run, bytes.size() - from);
        std::copy_n(bytes.begin() + static_cast<ptrdiff_t>(from), take, records.begin());
        file.seekp(static_cast<std::streamoff>(size_t(column) * kBlocksPerColumn * recordSize));
        file.write(reinterpret_cast<const char*>(records.data()), static_cast<std::streamsize>(run));
    }
}

void Prepare()
{
    fuzzsupport::WriteScratchFile("tiledata.mul", fuzzsupport::SampleFile("tiledata.mul"));
    LoadTileData();
    fuzzsupport::WriteScratchFile("map0.mul", std::vector<uint8_t>(size_t(kFileBlocks) * kMapBlockSize, 0));
    fuzzsupport::WriteScratchFile("staidx0.mul",
                                  std::vector<uint8_t>(size_t(kFileBlocks) * kIndexEntrySize, 0xFF));
    UseDataFileTerrainSource();
    InitWorldView();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const std::size_t size)
{
    static const bool prepared = []
    {
        Prepare();
        return true;
    }();
    (void)prepared;
    if (size < 4)
        return 0;
    // Where the centre stands inside the window, its altitude, and the server's difference counts.
    const int32_t x = 16 + data[0] % 16;
    const int32_t y = 16 + data[1] % 16;
    const int32_t mapCount = data[2] % 16;
    const int32_t staticsCount = data[3] % 16;
    const auto parts = fuzzsupport::SplitInput(std::span(data + 4, size - 4), 8);

    fuzzsupport::UnloadDataRows();
    PatchBlocks("map0.mul", parts[0], kMapBlockSize);
    PatchBlocks("staidx0.mul", parts[1], kIndexEntrySize);
    fuzzsupport::WriteScratchFile("statics0.mul", parts[2]);
    fuzzsupport::WriteScratchFile("mapdifl0.mul", parts[3]);
    fuzzsupport::WriteScratchFile("mapdif0.mul", parts[4]);
    fuzzsupport::WriteScratchFile("stadifl0.mul", parts[5]);
    fuzzsupport::WriteScratchFile("stadifi0.mul", parts[6]);
    fuzzsupport::WriteScratchFile("stadif0.mul", parts[7]);
    for (const int row : {datarow::kMap0, datarow::kStaticsIndex0, datarow::kStatics0, datarow::kMapDiff0,
                          datarow::kStaticsDiffIndex0, datarow::kStaticsDiff0})
        fuzzsupport::ReloadDataRow(row);
    // The check reads every block of the files: one input in two, or it takes most of the time.
    if ((data[3] & 0x80) != 0)
        CheckDataFiles();
    g_mapPatchCounts[0] = mapCount;
    g_staticsPatchCounts[0] = staticsCount;
    LoadPatchLists();

    InitTerrainState();
    SetViewCentre(x, y, static_cast<int8_t>(data[2]));
    int32_t sum = 0;
    for (int step = 0; step < 10; ++step)
    {
        MoveViewCentre((data[step % size] & 1) != 0 ? 1 : -1, (data[step % size] & 2) != 0 ? 1 : 0,
                       GetLandZ(GetViewCentreX(), GetViewCentreY()));
        int32_t steepness = 0;
        sum += GetLandSlope(GetViewCentreX(), GetViewCentreY(), 2, steepness) + steepness;
        for (const int32_t z : GetCornerZ(GetViewCentreX() + 1, GetViewCentreY() - 1))
            sum += z;
        sum += GetLandGraphic(GetViewCentreX(), GetViewCentreY() + 3);
    }
    for (int32_t block = 0; block < kColumns; ++block)
        sum += LookupMapPatch(block, 0) + LookupStaticsPatch(block * kBlocksPerColumn, 0);
    g_sink = g_sink + sum;
    ResetStaticsWindow();
    ClearCellGrid();
    fuzzsupport::UnloadDataRows();
    return 0;
}
