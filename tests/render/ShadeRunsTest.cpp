// Shading of whole runs: every pixel of a run of any length, and none past it, takes the shade table's
// product floor(v x (32 - level) / 32) on each channel, packed as 5-5-5 or as 5-6-5.
#include "render/ShadeRuns.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// Neither packing in Shaded can give 0xFFFF, as 5-5-5 leaves bit 15 clear and 5-6-5 leaves bit 5
// clear. So a pixel shaded past the run shows on the guard even at level 0.
constexpr uint16_t kGuard = 0xFFFF;
// The single level is count % 32, so lengths up to 70 take it through 0 to 31 twice.
constexpr int32_t kLongest = 70;

uint16_t Shaded(uint16_t p, int32_t red, int32_t green, int32_t blue, bool to565)
{
    // Level 0 keeps the value; 31 at level 11 gives 31 x 21 / 32 = 651 / 32, cut to 20.
    const auto channel = [](int32_t v, int32_t level) { return v * (32 - level) / 32; };
    const int32_t r = channel(p >> 10 & 31, red);
    const int32_t g = channel(p >> 5 & 31, green);
    const int32_t b = channel(p & 31, blue);
    // Green stays a 5-bit value in 5-6-5, so it moves up by 6 and the field's lowest bit stays 0.
    return static_cast<uint16_t>(to565 ? r << 11 | g << 6 | b : r << 10 | g << 5 | b);
}

// Pixels and levels that differ along the run; the run sits between guard pixels.
struct PixelRun
{
    std::vector<uint16_t> pixels;
    std::vector<int8_t> levels[3];

    explicit PixelRun(int32_t count)
    {
        // One guard goes on each side; with a count of 0 the two guards are neighbours.
        pixels.assign(static_cast<size_t>(count) + 2, kGuard);
        for (int32_t i = 0; i < count; ++i)
        {
            // The product wraps as unsigned arithmetic, and the mask keeps bit 15 clear. The
            // levels step by 7, which shares no factor with 32, so 32 pixels in a row meet every
            // level once on each channel.
            pixels[static_cast<size_t>(i) + 1] = static_cast<uint16_t>((i * 2654435761u >> 7) & 0x7FFF);
            for (int32_t c = 0; c < 3; ++c)
                levels[c].push_back(static_cast<int8_t>((i * 7 + c * 11) % 32));
        }
    }
    [[nodiscard]] uint16_t* Start() { return pixels.data() + 1; }
};

TEST(ShadeRuns, EveryPixelOfARunAndNoneBeyond)
{
    for (const bool to565 : {false, true})
        for (int32_t count = 0; count <= kLongest; ++count)
        {
            // The routines shade in place, so each gets its own copy and the original stays to
            // work out the expected pixels.
            const PixelRun original(count);
            const int32_t level = count % 32;
            PixelRun one = original;
            ShadeRunByLevel(one.Start(), count, level, to565);
            PixelRun each = original;
            ShadeRunByLevels(each.Start(), original.levels[0].data(), count, to565);
            PixelRun channels = original;
            ShadeRunByChannelLevels(channels.Start(), original.levels[0].data(), original.levels[1].data(),
                                    original.levels[2].data(), count, to565);
            for (const PixelRun* run : {&one, &each, &channels})
            {
                EXPECT_EQ(run->pixels.front(), kGuard) << count;
                EXPECT_EQ(run->pixels.back(), kGuard) << count;
            }
            for (int32_t i = 0; i < count; ++i)
            {
                const auto at = static_cast<size_t>(i);
                const uint16_t p = original.pixels[at + 1];
                const int32_t r = original.levels[0][at];
                const int32_t g = original.levels[1][at];
                const int32_t b = original.levels[2][at];
                EXPECT_EQ(one.pixels[at + 1], Shaded(p, level, level, level, to565))
                    << "one level, count " << count << " pixel " << i << " 565 " << to565;
                EXPECT_EQ(each.pixels[at + 1], Shaded(p, r, r, r, to565))
                    << "levels, count " << count << " pixel " << i << " 565 " << to565;
                EXPECT_EQ(channels.pixels[at + 1], Shaded(p, r, g, b, to565))
                    << "channel levels, count " << count << " pixel " << i << " 565 " << to565;
            }
        }
}

} // namespace
