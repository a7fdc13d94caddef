#include "data/ArtLoader.h"

#include "data/DataFiles.h"
#include "data/MobTypes.h"
#include "render/ImageFormats.h"

namespace
{

const RecordHolder* Fetch(RecordHolder& holder, int indexRow, int dataRow, int32_t n)
{
    holder = {};
    holder.data = GetIndexedRecord(indexRow, dataRow, n, &holder.length, &holder.extra);
    return holder.data != nullptr ? &holder : nullptr;
}

} // namespace

const RecordHolder* CArtLoader::GetLandArtEntry(int32_t id)
{
    if (id < 0 || id >= kLandArtCount)
    {
        m_land = {};
        return nullptr;
    }
    return Fetch(m_land, datarow::kArtIndex, datarow::kArt, id);
}

const RecordHolder* CArtLoader::GetStaticArtEntry(int32_t id)
{
    if (id < 0 || id >= kStaticArtCount)
    {
        m_static = {};
        return nullptr;
    }
    return Fetch(m_static, datarow::kArtIndex, datarow::kArt, 0x4000 + id);
}

const RecordHolder* CArtLoader::GetGumpArtEntry(int32_t id)
{
    return Fetch(m_gump, datarow::kGumpIndex, datarow::kGumpArt, id);
}

const AnimationFrame* CArtLoader::LoadAnimationGroupFrame(int32_t groupIndex, int32_t& frameNumber,
                                                          uint32_t& frameCount)
{
    m_frame = {};
    frameCount = 0;
    int32_t length = 0;
    uint32_t extra = 0;
    const uint8_t* group = GetIndexedRecord(datarow::kAnimIndex, datarow::kAnim, groupIndex, &length, &extra);
    if (group == nullptr)
        return nullptr;
    const std::span<const uint8_t> record(group, static_cast<size_t>(length));
    if (record.size() < 516)
    {
        // Let the reader refuse it with its log line.
        (void)ReadAnimationFrame(record, 0);
        return nullptr;
    }
    frameCount = ReadLe32(group + 512) & 0xFFFF;
    if (frameNumber < 0 || static_cast<uint32_t>(frameNumber) >= frameCount)
        frameNumber = 0;
    const auto frame = ReadAnimationFrame(record, static_cast<uint32_t>(frameNumber));
    if (!frame)
        return nullptr;
    m_frame.groupLength = length;
    m_frame.groupExtra = extra;
    m_frame.palette = frame->palette;
    m_frame.centreX = frame->centreX;
    m_frame.centreY = frame->centreY;
    m_frame.width = frame->width;
    m_frame.height = frame->height;
    m_frame.pixelData = frame->runs.data.data();
    return &m_frame;
}

CArtLoader& GetArtLoader()
{
    static CArtLoader loader;
    return loader;
}

int32_t GetSubstituteAction(int32_t body)
{
    switch (GetMobTypeTable().GetType(body))
    {
    case kMobTypeMonster:
        return 1;
    case kMobTypeSeaMonster:
    case kMobTypeAnimal:
        return 2;
    case kMobTypeEquipment:
        return -1;
    default:
        return 4;
    }
}

const uint8_t* GetArtImage(int32_t artId)
{
    const RecordHolder* holder = artId < 0x4000 ? GetArtLoader().GetLandArtEntry(artId)
                                                : GetArtLoader().GetStaticArtEntry(artId - 0x4000);
    return holder != nullptr ? holder->data : nullptr;
}

const uint8_t* GetArtImageOrDefault(int32_t artId)
{
    const uint8_t* image = GetArtImage(artId & 0x7FFF);
    return image != nullptr ? image : GetArtImage(0);
}
