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
