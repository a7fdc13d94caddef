/*
 * Serves art records and decoded animation frames out of the indexed data files. Each art accessor
 * refills its own holder, so a land, a static and a gump record can be held side by side. An
 * animation request is resolved to a group and frame, the group record is fetched and checked for
 * its header, and the frame is decoded or taken from a small cache. Damage found on the way is
 * logged once per body.
 */
#include "data/ArtLoader.h"

#include "core/Log.h"
#include "data/DataFiles.h"
#include "data/MobTypes.h"
#include "render/ImageFormats.h"
#include "world/Mobile.h"

namespace
{

const RecordHolder* Fetch(RecordHolder& holder, int indexRow, int dataRow, int32_t n)
{
    // Emptied first, so that a failed fetch leaves nothing of the previous record. The result
    // points at the holder itself, not at a copy.
    holder = {};
    holder.data = GetIndexedRecord(indexRow, dataRow, n, &holder.length, &holder.extra);
    return holder.data != nullptr ? &holder : nullptr;
}

// Process-wide, so that a key is never given twice.
uint64_t NextFrameKey()
{
    // The first key given is 1, so the 0 of a default AnimationFrame never stands for a decoded
    // one.
    static uint64_t key = 0;
    return ++key;
}

} // namespace

const RecordHolder* CArtLoader::GetLandArtEntry(int32_t id)
{
    // Land and static art share one index: without this check id 0x4000 would fetch the first
    // static picture as land.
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
    // Static art follows the land entries, so id 5 is index entry 0x4005.
    return Fetch(m_static, datarow::kArtIndex, datarow::kArt, 0x4000 + id);
}

const RecordHolder* CArtLoader::GetGumpArtEntry(int32_t id)
{
    return Fetch(m_gump, datarow::kGumpIndex, datarow::kGumpArt, id);
}

std::span<const uint8_t> CArtLoader::FetchAnimationGroup(int32_t groupIndex, int32_t body)
{
    int32_t length = 0;
    const uint8_t* group =
        GetIndexedRecord(datarow::kAnimIndex, datarow::kAnim, groupIndex, &length, nullptr);
    if (group == nullptr)
        return {};
    // The header is 256 palette colours of 2 bytes and a 4-byte frame count. Callers read the
    // count at offset 512 without a check of their own and rely on this one. An absent group is
    // not logged, a short one is.
    if (length < kAnimationGroupHeaderSize)
    {
        ReportDamagedBody(body, groupIndex, "shorter than its palette and frame count");
        return {};
    }
    return {group, static_cast<size_t>(length)};
}

const AnimationFrame* CArtLoader::DecodeAnimationFrame(std::span<const uint8_t> group, int32_t frameNumber,
                                                       int32_t groupIndex, int32_t body)
{
    const uint64_t generation = GetDataFilesGeneration();
    const auto number = static_cast<uint32_t>(frameNumber);
    // Mixes address and frame number so that neighbouring frames spread over the buckets. The
    // upper half of the product picks one of 256 sets, and set 5 is entries 10 and 11 of m_kept.
    auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(group.data())) + number;
    v = (v ^ (v >> 29)) * 0x9E3779B97F4A7C15u;
    const std::span<KeptFrame, 2> set(m_kept.data() + 2 * (static_cast<size_t>(v >> 32) % kKeptSets), 2);
    KeptFrame* victim = &set[0];
    for (KeptFrame& kept : set)
    {
        // The address alone does not identify a frame: after the files change, the same address
        // may hold other bytes, which the generation tells apart.
        if (kept.group == group.data() && kept.groupSize == group.size() && kept.frameNumber == number &&
            kept.generation == generation)
        {
            kept.lastUse = ++m_clock;
            return &kept.frame;
        }
        // The entry used longest ago is replaced. Unused entries have lastUse 0 and m_clock hands
        // out values from 1, so free room is taken first.
        if (kept.lastUse < victim->lastUse)
            victim = &kept;
    }
    const char* refusal = nullptr;
    const auto frame = ReadAnimationFrame(group, number, &refusal);
    // A refused frame is not kept: the chosen entry stays as it was, and the next request reads
    // the record again.
    if (!frame)
    {
        if (refusal != nullptr)
            ReportDamagedBody(body, groupIndex, refusal);
        return nullptr;
    }
    *victim = {group.data(),
               group.size(),
               number,
               generation,
               ++m_clock,
               AnimationFrame{frame->palette, frame->centreX, frame->centreY, frame->width, frame->height,
                              frame->runs, NextFrameKey()}};
    // The pointer leads into m_kept and holds until a later load replaces this entry. A frame
    // decoded anew gets a new key, so one picture may have several keys over time, but a key never
    // has two pictures.
    return &victim->frame;
}

void CArtLoader::ReportDamagedBody(int32_t body, int32_t groupIndex, const char* why)
{
    // insert reports true only for a body not yet in the set, which keeps a damaged body from
    // logging on every draw.
    if (m_reportedBodies.insert(body).second)
        LogError("animation: body %d, group %d: %s; not drawn", body, groupIndex, why);
}

const AnimationFrame* CArtLoader::LoadAnimationGroupFrame(int32_t groupIndex, int32_t& frameNumber,
                                                          uint32_t& frameCount)
{
    frameCount = 0;
    // No body is known here, so -1 stands in. All damage met through this method therefore counts
    // as one body and gives one log line.
    const std::span<const uint8_t> group = FetchAnimationGroup(groupIndex, -1);
    if (group.empty())
        return nullptr;
    // Only the low 16 bits count: 0x0001000A gives 10 frames.
    frameCount = ReadLe32(group.data() + 512) & 0xFFFF;
    if (frameNumber < 0 || static_cast<uint32_t>(frameNumber) >= frameCount)
        frameNumber = 0;
    return DecodeAnimationFrame(group, frameNumber, groupIndex, -1);
}

const AnimationFrame* CArtLoader::LoadBodyGroupFrame(int32_t groupIndex, int32_t frameNumber,
                                                     uint32_t& frameCount, int32_t body)
{
    frameCount = 0;
    const std::span<const uint8_t> group = FetchAnimationGroup(groupIndex, body);
    if (group.empty())
        return nullptr;
    frameCount = ReadLe32(group.data() + 512) & 0xFFFF;
    // frameCount is already set, so a null result with a non-zero count tells the caller that the
    // group exists.
    if (frameNumber < 0 || static_cast<uint32_t>(frameNumber) >= frameCount)
        return nullptr;
    return DecodeAnimationFrame(group, frameNumber, groupIndex, body);
}

const AnimationFrame* CArtLoader::LoadAnimationFrame(const BodyAnimationRequest& request, int16_t& action,
                                                     int32_t& groupIndex, int32_t& frame, CMobile* mobile,
                                                     int32_t* resolvedBody, bool retry)
{
    const int32_t body = ResolveBodyAnimation(request, action, mobile, groupIndex, frame);
    if (resolvedBody != nullptr)
        *resolvedBody = body;
    // Taken before the group's fetch disarms the alternate file selector.
    const int indexRow = GetAnimIndexRowForLookup();
    // Kept because the retry below overwrites groupIndex, while the check of the index concerns
    // the group first asked for.
    const int32_t firstGroup = groupIndex;
    const std::span<const uint8_t> group = FetchAnimationGroup(groupIndex, body);
    if (group.empty())
    {
        if (!retry)
            return nullptr;
        // Chosen by the requested body, not the resolved one.
        const int32_t substitute = GetSubstituteAction(request.body);
        const AnimationFrame* result = nullptr;
        if (substitute >= 0)
        {
            action = static_cast<int16_t>(substitute);
            frame = 0;
            // The retry works on a copy, with counters and offset reset so that nothing of the
            // failed action's progress carries over. Passing false for retry limits the recursion
            // to one level.
            BodyAnimationRequest again = request;
            again.frameCounter = 1;
            again.frameNumber = 0;
            again.actionOffset = 0;
            again.running = false;
            result = LoadAnimationFrame(again, action, groupIndex, frame, mobile, resolvedBody, false);
        }
        // A group past the end of the index is a body that no table serves (an absent group within the index
        // is ordinary, and a damaged one has been reported where it was read).
        IndexEntry entry{};
        if (result == nullptr && !ReadIndexEntry(indexRow, firstGroup, entry))
            ReportDamagedBody(body, firstGroup, "lies past the animation index");
        return result;
    }
    const uint32_t frameCount = ReadLe32(group.data() + 512) & 0xFFFF;
    if (mobile != nullptr)
        mobile->m_actionFrameCount = static_cast<int16_t>(frameCount);
    // The corrected number goes back to the caller through frame: 12 in a group of 10 becomes 0.
    if (frame < 0 || static_cast<uint32_t>(frame) >= frameCount)
        frame = 0;
    return DecodeAnimationFrame(group, frame, groupIndex, body);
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
    // Id 0x4005 becomes static id 5. A negative id takes the land branch and is refused by its
    // range check.
    const RecordHolder* holder = artId < 0x4000 ? GetArtLoader().GetLandArtEntry(artId)
                                                : GetArtLoader().GetStaticArtEntry(artId - 0x4000);
    return holder != nullptr ? holder->data : nullptr;
}

const uint8_t* GetArtImageOrDefault(int32_t artId)
{
    // The mask drops the bits above the low 15, so 0x8005 shows art 5. The result is still null
    // when art 0 is missing too.
    const uint8_t* image = GetArtImage(artId & 0x7FFF);
    return image != nullptr ? image : GetArtImage(0);
}
