/*
 * Loads two optional animation tables into globals and advances the frame cycles of static
 * graphics. Both loaders write defaults first, so a missing file still leaves usable tables.
 * Stepping hangs on the shared counter g_animTileTick: a tick is begun once, then each object asks
 * by its graphic whether it changes now. Objects with the same graphic share one entry and so stay
 * in step.
 */
#include "data/AnimData.h"

#include "core/FileManager.h"
#include "core/Log.h"
#include "data/OptionalFiles.h"
#include "platform/MessageBox.h"

std::vector<AnimDataEntry> g_animData;
int32_t g_animTileTick = 0;
std::array<AnimInfoEntry, kAnimInfoCount> g_animInfo{};

namespace
{

constexpr size_t kRecordFileSize = 68;
constexpr size_t kGroupHeaderSize = 4;
constexpr uint8_t kDefaultInterval = 8;

// A group is a 4-byte header and 8 records of 68 bytes, 548 bytes in all; 16384 entries fill 2048
// groups, 1122304 bytes.
constexpr OptionalFile kAnimDataFile{"animdata.mul", "animated tiles and effects stand still",
                                     kGroupHeaderSize + 8 * kRecordFileSize, 0,
                                     (kGroupHeaderSize + 8 * kRecordFileSize) * kAnimDataCount / 8};
constexpr OptionalFile kAnimInfoFile{"animinfo.mul",
                                     "every body takes 4 frames a walking step and 2 a running step", 2, 0,
                                     2 * kAnimInfoCount};

bool ReadExactly(FILE* file, void* destination, size_t n)
{
    return FileManager::Read(destination, 1, n, file) == n;
}

} // namespace

void LoadAnimData()
{
    g_animData.assign(kAnimDataCount, AnimDataEntry{});
    for (AnimDataEntry& entry : g_animData)
        entry.interval = kDefaultInterval;
    FILE* file = FileManager::Open(kAnimDataFile.name, "rb");
    if (!ReportOptionalFile(kAnimDataFile, file))
    {
        FileManager::Close(file);
        return;
    }
    int refused = 0;
    for (int32_t i = 0; i < kAnimDataCount; ++i)
    {
        uint8_t record[kRecordFileSize];
        // A header precedes records 0, 8, 16 and so on; it lands in the record buffer and is
        // overwritten by the next read. When the file ends early, the remaining entries keep their
        // defaults.
        if (i % 8 == 0 && !ReadExactly(file, record, kGroupHeaderSize))
            break;
        if (!ReadExactly(file, record, kRecordFileSize))
            break;
        AnimDataEntry& entry = g_animData[i];
        // Offsets are signed: byte 0xFF becomes -1.
        for (int f = 0; f < kAnimDataFrames; ++f)
            entry.frameOffsets[f] = static_cast<int8_t>(record[f]);
        entry.currentFrame = record[64];
        entry.frameCount = record[65];
        entry.interval = record[66];
        entry.startOffset = record[67];
        // The cycle has room for 64 frames: a larger count would read past it.
        if (entry.frameCount > kAnimDataFrames)
        {
            ++refused;
            entry.frameCount = 0;
        }
        // Keeps currentFrame a valid index: 12 with a count of 10 becomes 0, as does any value
        // with a count of 0.
        if (entry.currentFrame >= kAnimDataFrames || entry.currentFrame >= entry.frameCount)
            entry.currentFrame = 0;
    }
    FileManager::Close(file);
    if (refused > 0)
        LogError("animdata.mul: %d entries with more than %d frames are not animated", refused,
                 kAnimDataFrames);
}

void FreeAnimData()
{
    // Clearing alone would keep the capacity. Afterwards GetAnimDataEntry gives null until the
    // next load.
    g_animData.clear();
    g_animData.shrink_to_fit();
}

void LoadAnimInfo()
{
    g_animInfo.fill(AnimInfoEntry{});
    FILE* file = FileManager::Open(kAnimInfoFile.name, "rb");
    // An empty or short file is read all the same: its missing records count as damaged ones.
    static_cast<void>(ReportOptionalFile(kAnimInfoFile, file));
    if (file == nullptr)
        return;
    bool damaged = false;
    for (AnimInfoEntry& entry : g_animInfo)
    {
        int8_t bytes[2] = {0, 0};
        // A short file leaves zeros, which are repaired like any other.
        (void)ReadExactly(file, bytes, sizeof bytes);
        // One zero discards both values: (5, 0) becomes (4, 2), not (5, 2).
        if (bytes[0] == 0 || bytes[1] == 0)
        {
            entry = AnimInfoEntry{};
            damaged = true;
            continue;
        }
        entry = {bytes[0], bytes[1]};
    }
    FileManager::Close(file);
    if (damaged)
        platform::ShowMessageBox(
            "File Error",
            "Your \"animinfo.mul\" file is corrupted!\nYou will need to recopy it from the "
            "original CD.\n\nDefaulting settings temporarily...",
            platform::MessageBoxIcon::Warning);
}

AnimDataEntry* GetAnimDataEntry(int32_t graphic)
{
    if (graphic < 0 || graphic >= static_cast<int32_t>(g_animData.size()))
        return nullptr;
    return &g_animData[graphic];
}

AnimInfoEntry GetAnimInfo(int32_t body)
{
    return body >= 0 && body < kAnimInfoCount ? g_animInfo[body] : AnimInfoEntry{};
}

void BeginAnimatedTilesStep()
{
    ++g_animTileTick;
}

bool StepAnimatedTile(int32_t graphic, int8_t& graphicIncrement)
{
    AnimDataEntry* entry = GetAnimDataEntry(graphic);
    if (entry == nullptr || entry->interval == 0)
        return false;
    // startOffset shifts the phase: with interval 8 and offset 3 the graphic is due at ticks 5, 13
    // and 21. An interval of 0 has to be turned away first, since the remainder would be
    // undefined.
    if ((static_cast<uint32_t>(entry->startOffset) + static_cast<uint32_t>(g_animTileTick)) %
            entry->interval !=
        0)
        return false;
    // The first object of a graphic in a tick advances the shared entry; later ones get the same
    // frame. Without this test a graphic shown three times would move three frames at once.
    if (entry->lastAdvanceTick != g_animTileTick)
    {
        ++entry->currentFrame;
        if (entry->currentFrame >= entry->frameCount)
            entry->currentFrame = 0;
        entry->lastAdvanceTick = g_animTileTick;
    }
    graphicIncrement = entry->frameOffsets[entry->currentFrame];
    return true;
}
