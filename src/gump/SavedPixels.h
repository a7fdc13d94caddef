#pragma once

#include "render/DrawTarget.h"
#include "render/Rectangle.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

// Pixels [begin, end) of the back buffer, held in the save-under buffer at the same places.
struct SavedRun
{
    ptrdiff_t begin = 0;
    ptrdiff_t end = 0;
};

// The world pixels saved under the gumps until they are put back, one sorted list of disjoint runs per
// screen row: a pixel under several gumps is copied once each way.
class CSavedPixels
{
public:
    // Copies the pixels of [begin, end) in screen row row (never negative) that are not saved yet.
    void Save(int32_t row, ptrdiff_t begin, ptrdiff_t end, std::span<const uint16_t> from,
              std::span<uint16_t> to);
    // Saves every pixel under the screen areas, where screen is the target over from: the same pixels as
    // saving area after area, but each row's runs are joined first and copied once.
    void SaveAreas(std::span<const Rectangle> areas, const CDrawTarget& screen,
                   std::span<const uint16_t> from, std::span<uint16_t> to);
    // Puts every saved pixel back when the two buffers still have the same size, then forgets them.
    void Restore(std::span<uint16_t> to, std::span<const uint16_t> from);
    void Forget();

private:
    std::vector<std::vector<SavedRun>> m_rows;
    std::vector<int32_t> m_used; // the rows with runs
    // Scratch for SaveAreas, kept to spare the allocations.
    std::vector<Rectangle> m_areas;
    std::vector<int32_t> m_edges;
    std::vector<Rectangle> m_active;
    std::vector<SavedRun> m_columns;
};
