#pragma once

#include "render/Rectangle.h"

#include <cstddef>
#include <cstdint>
#include <span>

// Where the drivers write: pixel (x, y) is memory[baseOffset + y * pitch + x]. The base may sit anywhere in
// the memory (the world view points it at the ring position of a dirty rectangle), so every run is also held
// to the memory's bounds: nothing is ever written outside it, whatever the clip says.
class CDrawTarget
{
public:
    CDrawTarget() = default;
    CDrawTarget(std::span<uint16_t> memory, ptrdiff_t baseOffset, int32_t pitch)
        : m_memory(memory), m_baseOffset(baseOffset), m_pitch(pitch > 0 ? pitch : 0), m_bounds(MemoryBounds())
    {
    }
    // A plain pixel array of pitch x height pixels.
    CDrawTarget(uint16_t* pixels, int32_t pitch, int32_t height)
        : m_memory(pixels, pixels != nullptr && pitch > 0 && height > 0 ? size_t(pitch) * size_t(height) : 0),
          m_baseOffset(0), m_pitch(pitch > 0 ? pitch : 0), m_bounds(MemoryBounds())
    {
    }

    [[nodiscard]] int32_t Pitch() const { return m_pitch; }
    [[nodiscard]] bool IsValid() const { return m_pitch > 0 && !m_memory.empty(); }
    // Columns 0..pitch and every row that has any pixel in memory.
    [[nodiscard]] Rectangle Bounds() const { return m_bounds; }

    // The run of count pixels at (x, y) held to memory: returns the first writable pixel and sets skip to the
    // number of pixels cut from the run's start and count to what remains; null when nothing remains.
    [[nodiscard]] uint16_t* Run(int32_t x, int32_t y, int32_t& count, int32_t& skip) const
    {
        // Inline: the drivers ask for one run per row.
        skip = 0;
        if (count <= 0 || !IsValid())
            return nullptr;
        const auto size = static_cast<ptrdiff_t>(m_memory.size());
        ptrdiff_t first = m_baseOffset + ptrdiff_t{y} * m_pitch + x;
        ptrdiff_t end = first + count;
        if (end <= 0 || first >= size)
            return nullptr;
        if (first < 0)
        {
            skip = static_cast<int32_t>(-first);
            first = 0;
        }
        if (end > size)
            end = size;
        count = static_cast<int32_t>(end - first);
        return m_memory.data() + first;
    }
    // The box's top-left pixel when every row of the box lies wholly in memory, else null. Memory is one
    // piece, so the box is in it when its first and last rows are.
    [[nodiscard]] uint16_t* BoxInMemory(const Rectangle& box) const
    {
        const int32_t width = box.right - box.left;
        int32_t firstCount = width;
        int32_t lastCount = width;
        int32_t skip = 0;
        uint16_t* const first = Run(box.left, box.top, firstCount, skip);
        if (first == nullptr || skip != 0 || firstCount != width || box.bottom <= box.top)
            return nullptr;
        if (Run(box.left, box.bottom - 1, lastCount, skip) == nullptr || skip != 0 || lastCount != width)
            return nullptr;
        return first;
    }
    // One pixel, or null outside memory.
    [[nodiscard]] uint16_t* Pixel(int32_t x, int32_t y) const;

private:
    [[nodiscard]] Rectangle MemoryBounds() const;

    std::span<uint16_t> m_memory;
    ptrdiff_t m_baseOffset = 0;
    int32_t m_pitch = 0;
    // Asked for every picture drawn: worked out once with the target.
    Rectangle m_bounds;
};

// Fills the rectangle with 0 (nothing drawn), held to the target's memory.
void ClearTargetRect(const Rectangle& rectangle, const CDrawTarget& target);

// The target of the art drivers (DrawArt and friends, animation frames, rotated art).
void SetDrawTarget(const CDrawTarget& target);
void SetDrawTarget(uint16_t* pixels, int32_t pitch, int32_t height);
[[nodiscard]] const CDrawTarget& GetDrawTarget();
