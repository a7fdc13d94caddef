// Hues, the palette and grey table, and the animation data and step timing tables.
#include "data/Hues.h"

#include "DataTestSupport.h"
#include "data/AnimData.h"
#include "render/SpanRoutines.h"
#include "sampledata/HueWriter.h"
#include "sampledata/SampleArt.h"

#include <cstring>

namespace
{

using datatest::DataDirectory;

// Checks the loaders for hues, the palette with its grey table, walk and run frame counts, and
// tile animation cycles, against sample data and small hand-built files. A test usually writes a
// file into a temporary data directory, points the file layer at it, calls the loader and then
// reads the result through globals or getters. Those tables and the file layer outlive a test, so
// the fixtures reset them in TearDown. Damaged, short and missing files are covered as well as
// good ones, because the loaders must fall back to usable defaults.
class HuesTest : public testing::Test
{
protected:
    void TearDown() override
    {
        SetHueTable({});
        FileManager::Shutdown();
    }
};

TEST_F(HuesTest, SampleHuesFeedTheHueRoutines)
{
    datatest::UseDataDirectory(datatest::SampleDirectory());
    LoadHues();
    for (const int number : {1, 2, 61, 1500, 3000})
    {
        const std::array<uint16_t, 32> ramp = sampledata::HueRamp(number);
        const HueEntry* entry = GetHueEntry(static_cast<uint32_t>(number));
        ASSERT_NE(entry, nullptr);
        for (int c = 0; c < 32; ++c)
        {
            // The sample ramp may hold 0, which loading turns into 1, so the expectation gets the
            // same change.
            const uint16_t expected = ramp[c] == 0 ? 1 : ramp[c];
            EXPECT_EQ(entry->colours[c], expected) << number << " " << c;
            // GetHueEntry counts from 1 but this HueRamp counts from 0, so hue 61 is read here as
            // index 60.
            EXPECT_EQ(HueRamp(static_cast<uint32_t>(number - 1))[c], expected);
        }
        EXPECT_EQ(std::string(entry->name), "Hue " + std::to_string(number));
    }
    // 0x4000 | 5 must resolve to hue 5, which sits at index 4.
    EXPECT_EQ(GetHueEntry(0x4000 | 5), &g_hues[4]); // the grey-only bit is not part of the number
    EXPECT_EQ(GetHueEntry(0), nullptr);
    EXPECT_EQ(GetHueEntry(3001), nullptr);
    // 0x3FFF is 16383, still far past 3000 and without the 0x4000 bit, so the range check alone
    // must reject it.
    EXPECT_EQ(GetHueEntry(0x3FFF), nullptr);
    // Past the table the hue routines read entry 0.
    EXPECT_EQ(HueRamp(3000).data(), HueRamp(0).data());
}

TEST_F(HuesTest, ColoursThatWouldBeTransparentBecomeOne)
{
    DataDirectory directory(false);
    // 375 groups of 708 bytes, each a 4-byte header plus 8 entries of 88 bytes, give 265500 bytes
    // and 3000 hues.
    std::vector<uint8_t> file(265500);
    const uint16_t colours[] = {0, 0x8000, 0x7FFF, 0x1234, 0xFFFF};
    for (size_t i = 0; i < std::size(colours); ++i)
    {
        // Colours are stored low byte first, starting after the first group's 4-byte header.
        file[4 + 2 * i] = static_cast<uint8_t>(colours[i]);
        file[5 + 2 * i] = static_cast<uint8_t>(colours[i] >> 8);
    }
    // Entry 8 follows the second group header.
    file[4 + 8 * 88 + 4] = 0x21;
    directory.Write("hues.mul", file);
    datatest::UseDataDirectory(directory.Path());
    LoadHues();
    EXPECT_EQ(g_hues[0].colours[0], 1);
    EXPECT_EQ(g_hues[0].colours[1], 1);
    EXPECT_EQ(g_hues[0].colours[2], 0x7FFF);
    EXPECT_EQ(g_hues[0].colours[3], 0x1234);
    // 0xFFFF becomes 1 although its low 15 bits are set, so bit 15 alone is enough to cause the
    // replacement; 0x8000 does not prove that.
    EXPECT_EQ(g_hues[0].colours[4], 1);
    EXPECT_EQ(g_hues[8].colours[0], 0x21);
    EXPECT_EQ(g_hues[2999].colours[31], 1);

    // A truncated file and a missing one leave the rest at 1.
    directory.Write("hues.mul", std::string(100, '\x55'));
    // Zeroing the table first means a 1 found later was written by this load and not left from the
    // previous one.
    g_hues = {};
    FileManager::Shutdown();
    datatest::UseDataDirectory(directory.Path());
    LoadHues();
    EXPECT_EQ(g_hues[0].colours[0], 0x5555);
    // Entry 0 fills bytes 4 to 91 and is used. Entry 1 has only 8 of its 88 bytes, so even its
    // first colour, which is present, is ignored.
    EXPECT_EQ(g_hues[1].colours[0], 1);
    directory.Remove("hues.mul");
    g_hues = {};
    FileManager::Shutdown();
    datatest::UseDataDirectory(directory.Path());
    LoadHues();
    EXPECT_EQ(g_hues[0].colours[0], 1);
}

TEST_F(HuesTest, PaletteAndGreyTable)
{
    datatest::ExitTrap trap;
    datatest::UseDataDirectory(datatest::SampleDirectory());
    LoadPalette();
    EXPECT_EQ(g_paletteColours[0], 0);
    // The cube has 6 x 6 x 6 = 216 colours of 3 bytes each, so index 215 starts at byte 645.
    EXPECT_EQ(g_paletteColours[215 * 3], 255); // the last colour of the cube is white
    EXPECT_FALSE(g_isPaletteDesktop);
    EXPECT_EQ(g_greyTable[0], 0);
    EXPECT_EQ(g_greyTable[0x7FFF], 0x7FFF);
    // Pure red gives 20 in all three 5-bit channels: 20 x 1024 + 20 x 32 + 20 = 0x5294.
    EXPECT_EQ(g_greyTable[0x7C00], 0x5294);
    EXPECT_EQ(g_greyTable[0x001F], 0x18C6);
    EXPECT_EQ(g_greyTable[0x03E0], 0x1084); // 104 x 31 / 100 = 32, / 8 = 4
    // The sample's step timings came with it.
    EXPECT_EQ(GetAnimInfo(201).walkFrames, 3);
    EXPECT_TRUE(trap.Backend().MessageBoxes().empty());

    DataDirectory empty(false);
    datatest::UseDataDirectory(empty.Path());
    LoadPalette();
    // The same byte was 255 after the first load, so a missing file must clear the old palette,
    // not keep it.
    EXPECT_EQ(g_paletteColours[215 * 3], 0);
}

TEST(AnimInfoTest, DamagedRecordsAreRepairedAndReportedOnce)
{
    datatest::ExitTrap trap;
    DataDirectory directory(false);
    std::string file;
    // Each record is a walk count and a run count. Body 7 has a zero walk count and body 8 a zero
    // run count; the braces build the strings from characters, so the zero bytes are kept.
    for (int body = 0; body < kAnimInfoCount; ++body)
        file += body == 7   ? std::string{'\0', '\5'}
                : body == 8 ? std::string{'\6', '\0'}
                            : std::string{'\5', '\3'};
    directory.Write("animinfo.mul", file);
    datatest::UseDataDirectory(directory.Path());
    LoadAnimInfo();
    EXPECT_EQ(GetAnimInfo(6).walkFrames, 5);
    EXPECT_EQ(GetAnimInfo(6).runFrames, 3);
    EXPECT_EQ(GetAnimInfo(7).walkFrames, 4);
    // The file gave body 7 a run count of 5, so one bad count replaces the whole record with 4 and
    // 2.
    EXPECT_EQ(GetAnimInfo(7).runFrames, 2);
    EXPECT_EQ(GetAnimInfo(8).walkFrames, 4);
    // No good record in the file walks with 4 frames, so this value can only be the default for a
    // body out of range.
    EXPECT_EQ(GetAnimInfo(1000).walkFrames, 4);
    EXPECT_EQ(GetAnimInfo(-1).runFrames, 2);
    const auto boxes = trap.Backend().MessageBoxes();
    // Two records are damaged, yet only one box may appear per load.
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "File Error");
    EXPECT_EQ(boxes[0].text, "Your \"animinfo.mul\" file is corrupted!\nYou will need to recopy it from the "
                             "original CD.\n\nDefaulting settings temporarily...");

    // Missing: the defaults, silently.
    trap.Backend().ClearMessageBoxes();
    directory.Remove("animinfo.mul");
    FileManager::Shutdown();
    datatest::UseDataDirectory(directory.Path());
    LoadAnimInfo();
    EXPECT_EQ(GetAnimInfo(6).walkFrames, 4);
    EXPECT_TRUE(trap.Backend().MessageBoxes().empty());
    // There is no fixture here to do this after the test.
    FileManager::Shutdown();
}

// An "animdata.mul" with a few hand-set records.
std::vector<uint8_t> AnimDataFile(const std::vector<std::pair<int, std::array<uint8_t, 68>>>& records)
{
    std::vector<uint8_t> file(2048 * (4 + 8 * 68));
    for (const auto& [graphic, record] : records)
    {
        // Records come in blocks of 8 behind a 4-byte header. Graphic 10 is slot 2 of block 1: 548
        // + 4 + 2 x 68 = 688.
        const size_t at = static_cast<size_t>(graphic / 8) * (4 + 8 * 68) + 4 + (graphic % 8) * 68;
        std::memcpy(file.data() + at, record.data(), record.size());
    }
    return file;
}

// Builds one 68-byte record: 64 frame offsets, then four control bytes. Pass at most 64 offsets,
// since later ones would be overwritten by the control bytes or run off the array. Unused offsets
// stay 0.
std::array<uint8_t, 68> Cycle(std::initializer_list<uint8_t> offsets, uint8_t current, uint8_t count,
                              uint8_t interval, uint8_t start)
{
    std::array<uint8_t, 68> record{};
    std::copy(offsets.begin(), offsets.end(), record.begin());
    record[64] = current;
    record[65] = count;
    record[66] = interval;
    record[67] = start;
    return record;
}

class AnimDataTest : public testing::Test
{
protected:
    void TearDown() override
    {
        FreeAnimData();
        FileManager::Shutdown();
    }
};

TEST_F(AnimDataTest, SampleCycleLoads)
{
    datatest::UseDataDirectory(datatest::SampleDirectory());
    LoadAnimData();
    const AnimDataEntry* fire = GetAnimDataEntry(sampledata::item::kFire);
    ASSERT_NE(fire, nullptr);
    EXPECT_EQ(fire->frameCount, sampledata::item::kFireFrames);
    EXPECT_EQ(fire->interval, 2);
    EXPECT_EQ(fire->frameOffsets[5], 5);
    EXPECT_EQ(GetAnimDataEntry(kAnimDataCount), nullptr);
    EXPECT_EQ(GetAnimDataEntry(-1), nullptr);
}

TEST_F(AnimDataTest, MissingFileGivesIntervalEight)
{
    DataDirectory directory(false);
    datatest::UseDataDirectory(directory.Path());
    LoadAnimData();
    ASSERT_NE(GetAnimDataEntry(100), nullptr);
    // Entries still exist without a file; they have no frames and an interval of 8.
    EXPECT_EQ(GetAnimDataEntry(100)->interval, 8);
    EXPECT_EQ(GetAnimDataEntry(100)->frameCount, 0);
}

TEST_F(AnimDataTest, SteppingSharesOneFramePerTick)
{
    DataDirectory directory(false);
    directory.Write("animdata.mul",
                    AnimDataFile({
                        {10, Cycle({7, 8}, 100, 200, 1, 0)}, // more frames than the cycle holds
                        {11, Cycle({0, 1, 2}, 0, 3, 3, 1)},
                        {12, Cycle({4, 5}, 0, 0, 1, 0)}, // no frames: always offset 0
                        {13, Cycle({1}, 0, 1, 0, 0)},    // interval 0: never stepped
                    }));
    datatest::UseDataDirectory(directory.Path());
    LoadAnimData();
    // A count of 200 exceeds the 64 offsets, so loading resets both the count and the current
    // frame of 100, which would index past them too.
    EXPECT_EQ(GetAnimDataEntry(10)->frameCount, 0);
    EXPECT_EQ(GetAnimDataEntry(10)->currentFrame, 0);

    // The tick counter is global, and the expected step ticks below depend on starting from 0.
    g_animTileTick = 0;
    std::vector<int> stepTicks;
    std::vector<int> frames;
    for (int tick = 1; tick <= 9; ++tick)
    {
        BeginAnimatedTilesStep();
        // No record holds an offset of -1, so a step that reported success without writing its
        // result would show.
        int8_t first = -1;
        int8_t second = -1;
        if (StepAnimatedTile(11, first))
        {
            ASSERT_TRUE(StepAnimatedTile(11, second)); // a second object of the same graphic
            EXPECT_EQ(first, second);
            stepTicks.push_back(tick);
            frames.push_back(first);
        }
        int8_t increment = -1;
        ASSERT_TRUE(StepAnimatedTile(12, increment));
        EXPECT_EQ(increment, 4);
        ASSERT_TRUE(StepAnimatedTile(10, increment));
        // With its count reset to 0, graphic 10 stays on its first offset and never reaches 8.
        EXPECT_EQ(increment, 7);
        EXPECT_FALSE(StepAnimatedTile(13, increment));
        EXPECT_FALSE(StepAnimatedTile(kAnimDataCount, increment));
    }
    // With interval 3 and start 1, a step falls where tick + 1 divides by 3: 3, 6 and 9 give ticks
    // 2, 5 and 8.
    EXPECT_EQ(stepTicks, (std::vector<int>{2, 5, 8}));
    // The cycle advances before it reports, so the first step from frame 0 yields offset 1, then
    // 2, then wraps to 0. Had the second object's call advanced it too, the frames would skip.
    EXPECT_EQ(frames, (std::vector<int>{1, 2, 0}));
}

} // namespace
