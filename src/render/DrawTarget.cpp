/*
 * Holds the single target the drivers draw into and works out which rows of a target touch its
 * memory. Both constructors call MemoryBounds once the memory, offset and pitch are set, and
 * clearing goes through Run, which cuts each row to memory.
 */
#include "render/DrawTarget.h"

#include <algorithm>

namespace
{

CDrawTarget g_drawTarget;

// Rounds down for a positive b, where plain division would round a negative a towards zero:
// FloorDiv(-25, 10) gives -(34 / 10) = -3, so a row only partly in memory still counts.
ptrdiff_t FloorDiv(ptrdiff_t a, ptrdiff_t b)
{
    return a >= 0 ? a / b : -((-a + b - 1) / b);
}

} // namespace

Rectangle CDrawTarget::MemoryBounds() const
{
    if (!IsValid())
        return {};
    const auto size = static_cast<ptrdiff_t>(m_memory.size());
    // Rows whose pixels [base + y*pitch, base + y*pitch + pitch) meet [0, size).
    const ptrdiff_t top = FloorDiv(-m_baseOffset, m_pitch);
    const ptrdiff_t bottom = FloorDiv(size - 1 - m_baseOffset, m_pitch) + 1;
    const auto clampRow = [](ptrdiff_t v)
    { return static_cast<int32_t>(v < INT32_MIN ? INT32_MIN : (v > INT32_MAX ? INT32_MAX : v)); };
    return {0, clampRow(top), m_pitch, clampRow(bottom)};
}

uint16_t* CDrawTarget::Pixel(int32_t x, int32_t y) const
{
    if (!IsValid())
        return nullptr;
    const ptrdiff_t index = m_baseOffset + ptrdiff_t{y} * m_pitch + x;
    if (index < 0 || index >= static_cast<ptrdiff_t>(m_memory.size()))
        return nullptr;
    return m_memory.data() + index;
}

void SetDrawTarget(const CDrawTarget& target)
{
    g_drawTarget = target;
}

void SetDrawTarget(uint16_t* pixels, int32_t pitch, int32_t height)
{
    g_drawTarget = CDrawTarget(pixels, pitch, height);
}

const CDrawTarget& GetDrawTarget()
{
    return g_drawTarget;
}

void ClearTargetRect(const Rectangle& rectangle, const CDrawTarget& target)
{
    for (int32_t y = rectangle.top; y < rectangle.bottom; ++y)
    {
        // Set afresh for each row, because Run shortens it.
        int32_t count = rectangle.Width();
        int32_t skip = 0;
        if (uint16_t* const row = target.Run(rectangle.left, y, count, skip))
            std::fill_n(row, count, uint16_t{0});
    }
}
