// Arbitrary bytes as an index file and its data file (art, animation, sound, textures, gump art, multis,
// skills, statics): the start-up check of the rows reports what is damaged, every entry serves a record
// that lies inside its data file or none, and what uses the records (the art accessors and image readers
// of land, static and gump art, animation groups and their frames; sounds played and mixed) stays inside
// them.

#include "FuzzSupport.h"
#include "data/ArtLoader.h"
#include "data/DataFileCheck.h"
#include "data/DataFiles.h"
#include "media/SoundEffects.h"
#include "platform/headless/HeadlessAudio.h"
#include "render/ImageFormats.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace
{

volatile uint32_t g_sink = 0;

struct Pair
{
    int indexRow;
    int dataRow;
};
constexpr Pair kPairs[] = {
    {datarow::kArtIndex, datarow::kArt},       {datarow::kAnimIndex, datarow::kAnim},
    {datarow::kSoundIndex, datarow::kSound},   {datarow::kTextureIndex, datarow::kTextures},
    {datarow::kGumpIndex, datarow::kGumpArt},  {datarow::kMultiIndex, datarow::kMulti},
    {datarow::kSkillsIndex, datarow::kSkills}, {datarow::kStaticsIndex0, datarow::kStatics0},
    {datarow::kAnim2Index, datarow::kAnim2},   {datarow::kStaticsDiffIndex0, datarow::kStaticsDiff0},
};

void Touch(const uint8_t* record, int32_t length)
{
    if (record == nullptr || length <= 0)
        return;
    // Its first and last byte: ASan reports either when the record is not all inside the view.
    g_sink = g_sink + record[0] + record[length - 1];
}

void UseArt(int32_t entries)
{
    CArtLoader& loader = GetArtLoader();
    for (int32_t id = -1; id <= entries; ++id)
    {
        if (const RecordHolder* land = loader.GetLandArtEntry(id))
            (void)ReadLandArt({land->data, size_t(land->length)});
        if (const RecordHolder* art = loader.GetStaticArtEntry(id))
            (void)ReadStaticArt({art->data, size_t(art->length)});
        (void)GetArtImageOrDefault(id + 0x4000);
    }
}

void UseGumps(int32_t entries)
{
    for (int32_t id = -1; id <= entries; ++id)
        if (const RecordHolder* gump = GetArtLoader().GetGumpArtEntry(id))
            if (gump->data != nullptr)
                (void)ReadGumpArt({gump->data, size_t(gump->length)}, gump->extra);
}

void UseAnimations(int32_t entries, bool alternate)
{
    for (int32_t group = -1; group <= entries; ++group)
    {
        if (alternate)
            SelectAlternateAnimFile(1);
        int32_t frame = group % 7;
        uint32_t count = 0;
        if (const AnimationFrame* loaded = GetArtLoader().LoadAnimationGroupFrame(group, frame, count))
            g_sink = g_sink + static_cast<uint32_t>(loaded->width + loaded->height);
        if (const AnimationFrame* body = GetArtLoader().LoadBodyGroupFrame(group, 1, count, 400 + group))
            g_sink = g_sink + static_cast<uint32_t>(body->centreX);
    }
}

// The sounds played on the headless device and mixed for a while, then the slots closed (they point into
// the mapped data file).
void UseSounds(int32_t entries)
{
    InitSoundDefaults();
    auto owned = std::make_unique<platform::headless::CHeadlessAudioDevice>();
    platform::headless::CHeadlessAudioDevice* device = owned.get();
    InitSoundOn(std::move(owned));
    for (int32_t id = -1; id <= std::min(entries, 8); ++id)
        (void)PlaySoundEffect(id, (id * 37) % 200 - 100, 255, (id & 1) != 0, id * 3, true);
    for (int step = 0; step < 8; ++step)
    {
        device->Advance(20);
        ServiceSound();
    }
    ShutdownSound();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const std::size_t size)
{
    if (size < 1)
        return 0;
    const Pair pair = kPairs[data[0] % (sizeof kPairs / sizeof kPairs[0])];
    const auto parts = fuzzsupport::SplitInput(std::span(data + 1, size - 1), 2);
    fuzzsupport::UnloadDataRows();
    fuzzsupport::WriteScratchFile(g_dataFiles[pair.indexRow].name, parts[0]);
    fuzzsupport::WriteScratchFile(g_dataFiles[pair.dataRow].name, parts[1]);
    fuzzsupport::ReloadDataRow(pair.indexRow);
    fuzzsupport::ReloadDataRow(pair.dataRow);
    if (pair.indexRow == datarow::kAnim2Index)
    {
        // The alternate pair is read through "anim.idx" lookups, so the first pair must be installed.
        static const uint8_t kNoEntry[12] = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
        static const uint8_t kOneByte[1] = {0};
        fuzzsupport::WriteScratchFile(g_dataFiles[datarow::kAnimIndex].name, kNoEntry);
        fuzzsupport::WriteScratchFile(g_dataFiles[datarow::kAnim].name, kOneByte);
        fuzzsupport::ReloadDataRow(datarow::kAnimIndex);
        fuzzsupport::ReloadDataRow(datarow::kAnim);
    }
    CheckDataFiles();

    const auto entries = static_cast<int32_t>(parts[0].size() / kIndexEntrySize);
    for (int32_t n = -1; n <= entries; ++n)
    {
        int32_t length = 0;
        uint32_t extra = 0;
        Touch(GetIndexedRecord(pair.indexRow, pair.dataRow, n, &length, &extra), length);
        IndexEntry entry{};
        if (ReadIndexEntry(pair.indexRow, n, entry) != (n >= 0 && n < entries))
            __builtin_trap();
    }
    const int32_t bounded = std::min<int32_t>(entries, 256);
    if (pair.indexRow == datarow::kArtIndex)
        UseArt(bounded);
    else if (pair.indexRow == datarow::kGumpIndex)
        UseGumps(bounded);
    else if (pair.indexRow == datarow::kSoundIndex)
        UseSounds(bounded);
    else if (pair.indexRow == datarow::kAnimIndex || pair.indexRow == datarow::kAnim2Index)
        UseAnimations(bounded, pair.indexRow == datarow::kAnim2Index);
    // Everything the run allocated goes, or libFuzzer takes it for a leak and scans for one each time.
    fuzzsupport::UnloadDataRows();
    return 0;
}
