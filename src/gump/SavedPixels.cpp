/*
 * Copies pixels between two buffers of the same layout and remembers, per screen row, which
 * offsets were copied. SaveAreas turns rectangles into joined column runs and hands them to Save,
 * which records them; Restore copies the recorded runs back and forgets them. A list of the rows
 * in use lets restoring and forgetting skip the rest.
 */
#include "gump/SavedPixels.h"

#include "render/SpanRoutines.h"

#include <algorithm>

void CSavedPixels::Save(int32_t row, ptrdiff_t begin, ptrdiff_t end, std::span<const uint16_t> from,
                        std::span<uint16_t> to)
{
    // Offsets count from the start of the buffer, not of the row. An empty run, or one that does
    // not fit both buffers, is dropped whole.
    if (row < 0 || begin < 0 || end <= begin || static_cast<size_t>(end) > std::min(from.size(), to.size()))
        return;
    if (static_cast<size_t>(row) >= m_rows.size())
        m_rows.resize(static_cast<size_t>(row) + 1);
    std::vector<SavedRun>& runs = m_rows[static_cast<size_t>(row)];
    // A row is listed just when its first run arrives, so it appears once until Forget.
    if (runs.empty())
        m_used.push_back(row);
    const auto copy = [&](ptrdiff_t first, ptrdiff_t last)
    { CopyRow(to.data() + first, from.data() + first, static_cast<int>(last - first)); };
    // Runs mostly come left to right: past the row's last run nothing needs joining.
    if (runs.empty() || runs.back().end < begin)
    {
        copy(begin, end);
        runs.push_back({begin, end});
        return;
    }
    // The runs that meet or touch [begin, end) become one; only the gaps between them are copied.
    size_t first = 0;
    // Skips the runs that end before begin; one that ends exactly at begin touches and is joined.
    while (first < runs.size() && runs[first].end < begin)
        ++first;
    size_t last = first;
    // at is the first pixel not yet known to be saved. With runs 10-20 and 30-40, saving 15-35
    // copies only 20-30 and leaves one run 10-40. Copying saved pixels again could replace them
    // with what has been drawn since.
    ptrdiff_t at = begin;
    SavedRun merged{begin, end};
    for (; last < runs.size() && runs[last].begin <= end; ++last)
    {
        if (runs[last].begin > at)
            copy(at, runs[last].begin);
        at = std::max(at, runs[last].end);
        merged.begin = std::min(merged.begin, runs[last].begin);
        merged.end = std::max(merged.end, runs[last].end);
    }
    if (at < end)
        copy(at, end);
    const auto at0 = runs.begin() + static_cast<ptrdiff_t>(first);
    // No run was met: the new one goes in at its sorted place.
    if (first == last)
        runs.insert(at0, merged);
    else
    {
        *at0 = merged;
        runs.erase(at0 + 1, runs.begin() + static_cast<ptrdiff_t>(last));
    }
}

void CSavedPixels::SaveAreas(std::span<const Rectangle> areas, const CDrawTarget& screen,
                             std::span<const uint16_t> from, std::span<uint16_t> to)
{
    // A sweep down the screen: between two area edges the same areas cross every row, so their columns
    // are sorted and joined once for the whole band.
    m_areas.clear();
    m_edges.clear();
    for (const Rectangle& area : areas)
        if (!area.IsEmpty())
        {
            m_areas.push_back(area);
            m_edges.push_back(area.top);
            m_edges.push_back(area.bottom);
        }
    // Sorted by top, so that next only moves forward during the sweep.
    std::sort(m_areas.begin(), m_areas.end(),
              [](const Rectangle& a, const Rectangle& b) { return a.top < b.top; });
    std::sort(m_edges.begin(), m_edges.end());
    m_edges.erase(std::unique(m_edges.begin(), m_edges.end()), m_edges.end());
    m_active.clear();
    size_t next = 0;
    // Areas spanning rows 0-10 and 5-20 give the bands 0-5, 5-10 and 10-20.
    for (size_t band = 0; band + 1 < m_edges.size(); ++band)
    {
        const int32_t top = m_edges[band];
        const int32_t bottom = m_edges[band + 1];
        // Ended areas leave before new ones enter. Every top and bottom is an edge, so an active
        // area covers its whole band.
        std::erase_if(m_active, [top](const Rectangle& area) { return area.bottom <= top; });
        for (; next < m_areas.size() && m_areas[next].top <= top; ++next)
            m_active.push_back(m_areas[next]);
        if (m_active.empty())
            continue;
        std::sort(m_active.begin(), m_active.end(),
                  [](const Rectangle& a, const Rectangle& b) { return a.left < b.left; });
        m_columns.clear();
        for (const Rectangle& area : m_active)
            if (!m_columns.empty() && area.left <= m_columns.back().end)
                m_columns.back().end = std::max<ptrdiff_t>(m_columns.back().end, area.right);
            else
                m_columns.push_back({area.left, area.right});
        // Rows above the screen are skipped, since Save takes no negative row.
        for (int32_t y = std::max(top, 0); y < bottom; ++y)
            for (const SavedRun& column : m_columns)
            {
                int32_t count = static_cast<int32_t>(column.end - column.begin);
                int32_t skip = 0;
                const uint16_t* in = screen.Run(static_cast<int32_t>(column.begin), y, count, skip);
                if (in == nullptr)
                    continue;
                // The pointer difference is an offset into from, which holds only if screen draws
                // into that same buffer.
                const ptrdiff_t begin = in - from.data();
                Save(y, begin, begin + count, from, to);
            }
    }
}

void CSavedPixels::Restore(std::span<uint16_t> to, std::span<const uint16_t> from)
{
    // After a size change the offsets would name other pixels, so nothing is copied, but the runs
    // are still forgotten.
    if (to.size() == from.size())
        for (const int32_t row : m_used)
            for (const SavedRun& run : m_rows[static_cast<size_t>(row)])
                CopyRow(to.data() + run.begin, from.data() + run.begin,
                        static_cast<int>(run.end - run.begin));
    Forget();
}

// The row lists are emptied, not released, so the next saves can reuse their memory.
void CSavedPixels::Forget()
{
    for (const int32_t row : m_used)
        m_rows[static_cast<size_t>(row)].clear();
    m_used.clear();
}
