#include "world/TerrainSource.h"

#include "app/FileManager.h"
#include "app/Log.h"
#include "app/Memory.h"
#include "render/ArtCache.h"
#include "render/ImageFormats.h"

#include <cstring>
#include <optional>
#include <string>

namespace
{

constexpr size_t kIndexEntryBytes = 12;
constexpr size_t kLandGroupBytes = 836;
constexpr size_t kLandRecordBytes = 26;
constexpr size_t kStaticSectionOffset = 428032;
constexpr size_t kStaticGroupBytes = 1188;
constexpr size_t kStaticRecordBytes = 37;
constexpr uint32_t kTileCount = 16384;

class CEmptySource final : public ITerrainSource
{
public:
    std::span<const uint8_t> GetMapBlock(int32_t, int32_t) override { return {}; }
    std::span<const uint8_t> GetStaticsBlock(int32_t, int32_t) override { return {}; }
    std::span<const uint8_t> GetArtRecord(uint32_t) override { return {}; }
    LandTileInfo GetLandTileInfo(uint16_t) override { return {}; }
    StaticTileInfo GetStaticTileInfo(uint16_t) override { return {}; }
};

CEmptySource g_emptySource;
ITerrainSource* g_source = &g_emptySource;
// Kept for the run (never destroyed, so nothing depends on the order of static destruction).
CFileTerrainSource* g_fileSource = nullptr;

// The map number whose files a facet reads (facet 1 shares the files of facet 0); -1 outside 0..4.
int MapNumberOf(int32_t facet)
{
    if (facet < 0 || facet > 4)
        return -1;
    return facet == 1 ? 0 : facet;
}

std::optional<std::string> FindDataFile(const std::string& name)
{
    FileManager::Init();
    for (int i = 0; i < FileManager::GetSearchPathCount(); ++i)
        if (std::optional<std::string> path =
                FileManager::FindInPath(FileManager::GetSearchPath(i), name.c_str()))
            return path;
    return std::nullopt;
}

bool MapFile(CMappedFile& file, const std::string& name)
{
    const std::optional<std::string> path = FindDataFile(name);
    if (!path)
        return false;
    file.Init(path->c_str());
    return file.Open(false) != nullptr;
}

} // namespace

void SetTerrainSource(ITerrainSource* source)
{
    g_source = source != nullptr ? source : &g_emptySource;
    ResetArtCache();
}

ITerrainSource& GetTerrainSource()
{
    return *g_source;
}

CFileTerrainSource::CFileTerrainSource() = default;

CFileTerrainSource::~CFileTerrainSource()
{
    if (g_source == this)
        SetTerrainSource(nullptr);
}

bool CFileTerrainSource::Open()
{
    for (const int n : {0, 2, 3, 4})
    {
        const std::string number = std::to_string(n);
        const size_t slot = static_cast<size_t>(n);
        (void)MapFile(m_maps[slot], "map" + number + ".mul");
        (void)MapFile(m_statics[slot].index, "staidx" + number + ".mul");
        (void)MapFile(m_statics[slot].data, "statics" + number + ".mul");
    }
    (void)MapFile(m_art.index, "artidx.mul");
    (void)MapFile(m_art.data, "art.mul");
    m_tileData.clear();
    void* buffer = nullptr;
    const int32_t size = FileManager::LoadFile("tiledata.mul", &buffer);
    if (size > 0 && buffer != nullptr)
    {
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        m_tileData.assign(bytes, bytes + size);
    }
    MemFree(buffer);
    return m_maps[0].GetView() != nullptr && m_art.data.GetView() != nullptr;
}

std::span<const uint8_t> CFileTerrainSource::View(const CMappedFile& file)
{
    if (file.GetView() == nullptr || file.GetSize() <= 0)
        return {};
    return {file.GetView(), static_cast<size_t>(file.GetSize())};
}

std::span<const uint8_t> CFileTerrainSource::Record(const IndexedPair& pair, int64_t entry, const char* what)
{
    const std::span<const uint8_t> index = View(pair.index);
    const std::span<const uint8_t> data = View(pair.data);
    if (entry < 0 || static_cast<uint64_t>(entry + 1) * kIndexEntryBytes > index.size())
        return {}; // past the index: no record
    const uint8_t* const e = index.data() + static_cast<size_t>(entry) * kIndexEntryBytes;
    const auto offset = static_cast<int32_t>(ReadLe32(e));
    const auto length = static_cast<int32_t>(ReadLe32(e + 4));
    if (offset < 0 || length <= 0)
        return {};
    if (static_cast<uint64_t>(offset) + static_cast<uint64_t>(length) > data.size())
    {
        LogError("%s entry %lld claims %d bytes at %d past the data's %zu bytes; skipped", what,
                 static_cast<long long>(entry), length, offset, data.size());
        return {};
    }
    return data.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
}

std::span<const uint8_t> CFileTerrainSource::GetMapBlock(int32_t facet, int32_t block)
{
    const int n = MapNumberOf(facet);
    if (n < 0 || block < 0)
        return {};
    const std::span<const uint8_t> map = View(m_maps[static_cast<size_t>(n)]);
    const uint64_t start = static_cast<uint64_t>(block) * kMapBlockBytes;
    if (start + kMapBlockBytes > map.size())
        return {}; // a short map file leaves the rest of the facet without blocks
    return map.subspan(static_cast<size_t>(start), kMapBlockBytes);
}

std::span<const uint8_t> CFileTerrainSource::GetStaticsBlock(int32_t facet, int32_t block)
{
    const int n = MapNumberOf(facet);
    if (n < 0)
        return {};
    return Record(m_statics[static_cast<size_t>(n)], block, "statics");
}

std::span<const uint8_t> CFileTerrainSource::GetArtRecord(uint32_t artId)
{
    if (artId > 0xFFFF)
        return {};
    return Record(m_art, artId, "art");
}

LandTileInfo CFileTerrainSource::GetLandTileInfo(uint16_t graphic)
{
    if (graphic >= kTileCount)
        return {};
    const size_t at = (graphic / 32u) * kLandGroupBytes + 4 + (graphic % 32u) * kLandRecordBytes;
    if (at + kLandRecordBytes > m_tileData.size())
        return {};
    return {ReadLe32(&m_tileData[at]), ReadLe16(&m_tileData[at + 4])};
}

StaticTileInfo CFileTerrainSource::GetStaticTileInfo(uint16_t graphic)
{
    if (graphic >= kTileCount)
        return {};
    const size_t at =
        kStaticSectionOffset + (graphic / 32u) * kStaticGroupBytes + 4 + (graphic % 32u) * kStaticRecordBytes;
    if (at + kStaticRecordBytes > m_tileData.size())
        return {};
    StaticTileInfo info;
    info.flags = ReadLe32(&m_tileData[at]);
    info.amount = ReadLe16(&m_tileData[at + 6]);
    info.hue = ReadLe16(&m_tileData[at + 12]);
    info.height = m_tileData[at + 16];
    return info;
}

bool OpenTerrainFiles()
{
    auto source = std::make_unique<CFileTerrainSource>();
    if (!source->Open())
    {
        LogError("the map or the art of facet 0 is missing; the world view stays empty");
        return false;
    }
    CFileTerrainSource* const previous = g_fileSource;
    g_fileSource = source.release();
    SetTerrainSource(g_fileSource);
    delete previous;
    return true;
}
