/*
 * Stores the picture as one tightly packed block of pixels, row after row, and hands out
 * bounds-checked views of single rows.
 */
#include "platform/Frame.h"

#include <algorithm>

namespace platform
{

// Spans taken earlier from Pixels() or Row() must not be used after this.
void CFrame::Resize(Size size)
{
    m_size = {std::clamp(size.width, 0, kMaxFrameSide), std::clamp(size.height, 0, kMaxFrameSide)};
    m_pixels.assign(static_cast<size_t>(m_size.width) * static_cast<size_t>(m_size.height), 0);
}

void CFrame::Fill(uint16_t pixel)
{
    std::fill(m_pixels.begin(), m_pixels.end(), pixel);
}

std::span<uint16_t> CFrame::Row(int32_t y)
{
    if (y < 0 || y >= m_size.height)
        return {};
    // Row 2 of a 640-wide frame starts at pixel 1280.
    return std::span<uint16_t>(m_pixels).subspan(static_cast<size_t>(y) * Pitch(), Width());
}

std::span<const uint16_t> CFrame::Row(int32_t y) const
{
    if (y < 0 || y >= m_size.height)
        return {};
    return std::span<const uint16_t>(m_pixels).subspan(static_cast<size_t>(y) * Pitch(), Width());
}

} // namespace platform
