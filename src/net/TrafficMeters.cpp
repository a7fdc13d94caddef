/*
 * Adds bytes to the count of their second, filling skipped seconds with zeros.
 */
#include "net/TrafficMeters.h"

void CByteRateMeter::Add(const uint32_t bytes, const uint32_t nowMs)
{
    if (bytes == 0)
        return;
    const uint32_t unit = nowMs / kUnitMs;
    if (unit < m_first)
        return;
    if (unit >= m_next + kWindowUnits)
    {
        m_counts.clear();
        m_first = unit;
        m_next = unit;
    }
    if (unit >= m_next)
    {
        while (m_next <= unit)
        {
            m_counts.push_back(0);
            ++m_next;
        }
    }
    m_counts[unit - m_first] += bytes;
    // Below 60 the subtraction wraps, so the second test stops it; at next 61, unit 0 goes.
    while (m_next - kWindowUnits > m_first && m_next > kWindowUnits)
    {
        m_counts.pop_front();
        ++m_first;
    }
}
