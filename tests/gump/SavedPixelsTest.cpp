// The pixels saved under the gumps: a place under several gumps keeps what it showed before the first of
// them was drawn, whatever order the runs come in.

#include "gump/SavedPixels.h"

#include <gtest/gtest.h>
#include <numeric>
#include <vector>

namespace
{

struct SaveCall
{
    int32_t row;
    ptrdiff_t begin;
    ptrdiff_t end;
};

struct Case
{
    const char* name;
    std::vector<SaveCall> saves;
};

TEST(SavedPixelsTest, EverySavedPixelComesBackAsItWasBeforeTheFirstSave)
{
    const Case cases[] = {
        {"one run", {{0, 2, 8}}},
        {"disjoint", {{0, 1, 3}, {0, 6, 9}}},
        {"overlapping", {{0, 2, 8}, {0, 5, 12}}},
        {"inside", {{0, 2, 12}, {0, 4, 6}}},
        {"covering", {{0, 4, 6}, {0, 8, 9}, {0, 2, 12}}},
        {"touching", {{0, 2, 5}, {0, 5, 7}, {0, 0, 2}}},
        {"bridging", {{0, 1, 3}, {0, 6, 8}, {0, 2, 7}}},
        {"rows apart", {{0, 2, 8}, {1, 18, 22}, {0, 6, 10}}},
    };
    for (const Case& c : cases)
    {
        std::vector<uint16_t> screen(32);
        std::iota(screen.begin(), screen.end(), uint16_t{100});
        const std::vector<uint16_t> world = screen;
        std::vector<uint16_t> saved(screen.size(), 0);
        CSavedPixels pixels;
        std::vector<bool> covered(screen.size(), false);
        uint16_t gump = 1;
        for (const SaveCall& run : c.saves)
        {
            pixels.Save(run.row, run.begin, run.end, screen, saved);
            // Each gump is drawn over its run before the next one saves.
            for (ptrdiff_t i = run.begin; i < run.end; ++i)
            {
                screen[size_t(i)] = gump;
                covered[size_t(i)] = true;
            }
            ++gump;
        }
        pixels.Restore(screen, saved);
        EXPECT_EQ(screen, world) << c.name;
        // A second restore has nothing left to put back.
        for (size_t i = 0; i < screen.size(); ++i)
            if (covered[i])
                screen[i] = 7;
        pixels.Restore(screen, saved);
        for (size_t i = 0; i < screen.size(); ++i)
            EXPECT_EQ(screen[i], covered[i] ? 7 : world[i]) << c.name << " at " << i;
    }
}

// Areas on a 10-wide screen of 6 rows whose top-left sits 5 pixels into a 64-pixel buffer, so the last row
// is cut at the buffer's end: exactly the pixels under some area (inside the buffer) come back.
TEST(SavedPixelsTest, SavingAreasTogetherSavesEveryPixelUnderThemOnce)
{
    struct AreaCase
    {
        const char* name;
        std::vector<Rectangle> areas;
    };
    const AreaCase cases[] = {
        {"none", {}},
        {"one", {{1, 1, 4, 3}}},
        {"empty ones", {{3, 3, 3, 5}, {2, 4, 6, 4}}},
        {"overlapping", {{0, 0, 5, 4}, {3, 2, 8, 6}}},
        {"nested", {{0, 0, 10, 6}, {2, 2, 4, 4}}},
        {"side by side", {{0, 1, 3, 2}, {3, 1, 6, 2}, {7, 1, 9, 2}}},
        {"staggered", {{4, 0, 9, 2}, {1, 1, 5, 3}, {2, 2, 6, 5}, {0, 4, 3, 6}}},
        {"same twice", {{1, 1, 3, 3}, {1, 1, 3, 3}}},
        {"past the buffer", {{0, 5, 10, 6}}},
    };
    constexpr int32_t kPitch = 10;
    constexpr ptrdiff_t kBase = 5;
    for (const AreaCase& c : cases)
    {
        std::vector<uint16_t> screen(64);
        std::iota(screen.begin(), screen.end(), uint16_t{100});
        const std::vector<uint16_t> world = screen;
        std::vector<uint16_t> saved(screen.size(), 0);
        std::vector<bool> covered(screen.size(), false);
        for (const Rectangle& area : c.areas)
            for (int32_t y = area.top; y < area.bottom; ++y)
                for (int32_t x = area.left; x < area.right; ++x)
                    if (const ptrdiff_t at = kBase + y * kPitch + x; at < ptrdiff_t(screen.size()))
                        covered[size_t(at)] = true;
        CSavedPixels pixels;
        pixels.SaveAreas(c.areas, CDrawTarget(screen, kBase, kPitch), screen, saved);
        std::fill(screen.begin(), screen.end(), uint16_t{7});
        pixels.Restore(screen, saved);
        for (size_t i = 0; i < screen.size(); ++i)
            EXPECT_EQ(screen[i], covered[i] ? world[i] : 7) << c.name << " at " << i;
    }
}

TEST(SavedPixelsTest, AreasSavedAfterRunsKeepWhatTheRunsSavedFirst)
{
    std::vector<uint16_t> screen(40);
    std::iota(screen.begin(), screen.end(), uint16_t{100});
    const std::vector<uint16_t> world = screen;
    std::vector<uint16_t> saved(screen.size(), 0);
    CSavedPixels pixels;
    pixels.Save(1, 12, 16, screen, saved);
    std::fill(screen.begin() + 12, screen.begin() + 16, uint16_t{1}); // a gump drawn over it
    pixels.SaveAreas(std::vector<Rectangle>{{0, 1, 8, 2}}, CDrawTarget(screen, 0, 10), screen, saved);
    std::fill(screen.begin(), screen.end(), uint16_t{7});
    pixels.Restore(screen, saved);
    for (size_t i = 0; i < screen.size(); ++i)
        EXPECT_EQ(screen[i], i >= 10 && i < 18 ? world[i] : 7) << i;
}

TEST(SavedPixelsTest, ForgottenOrOutOfRangeRunsPutNothingBack)
{
    std::vector<uint16_t> screen(16, 5);
    std::vector<uint16_t> saved(16, 0);
    CSavedPixels pixels;
    pixels.Save(0, 2, 6, screen, saved);
    pixels.Forget();
    pixels.Save(-1, 0, 4, screen, saved);  // no such row
    pixels.Save(1, 12, 20, screen, saved); // past the buffers
    pixels.Save(1, 9, 9, screen, saved);   // empty
    std::fill(screen.begin(), screen.end(), uint16_t{9});
    pixels.Restore(screen, saved);
    EXPECT_EQ(screen, std::vector<uint16_t>(16, 9));
    // Buffers of different sizes (the back buffer was made again) are not restored from.
    pixels.Save(0, 0, 4, screen, saved);
    std::vector<uint16_t> smaller(8, 3);
    pixels.Restore(smaller, saved);
    EXPECT_EQ(smaller, std::vector<uint16_t>(8, 3));
}

} // namespace
