/*
 * Paints the two strips as one pattern turned on its side: row i of the horizontal strip is column
 * i of the vertical one.
 */
#include "sampledata/SampleEdgeStrips.h"

namespace sampledata
{

std::vector<std::pair<uint16_t, CImage16>> SampleEdgeStripArts()
{
    constexpr uint16_t kLight = Rgb(22, 18, 8);
    constexpr uint16_t kMiddle = Rgb(16, 12, 5);
    constexpr uint16_t kDark = Rgb(8, 6, 2);
    CImage16 horizontal(16, 4);
    CImage16 vertical(4, 16);
    const uint16_t shades[4] = {kLight, kMiddle, kMiddle, kDark};
    // Index 0 is the lit edge and index 3 the dark one, with two middle shades between.
    for (int i = 0; i < 4; ++i)
    {
        horizontal.FillRect(0, i, 16, 1, shades[i]);
        vertical.FillRect(i, 0, 1, 16, shades[i]);
    }
    // A notch every 16 pixels shows the tiling.
    horizontal.Set(15, 1, kDark);
    vertical.Set(1, 15, kDark);
    std::vector<std::pair<uint16_t, CImage16>> arts;
    arts.emplace_back(uint16_t{2700}, std::move(horizontal));
    arts.emplace_back(uint16_t{2701}, std::move(vertical));
    return arts;
}

} // namespace sampledata
