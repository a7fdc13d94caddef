#include "gump/SavedPixels.h"

#include "render/SpanRoutines.h"

#include <algorithm>

void CSavedPixels::Save(int32_t row, ptrdiff_t begin, ptrdiff_t end, std::span<const uint16_t> from,
                        std::span<uint16_t> to)
{
    if (row < 0 || begin < 0 || end <= begin || static_cast<size_t>(end) > std::min(from.size(), to.size()))
        return;
    if (static_cast<size_t>(row) >= m_rows.size())
        m_rows.resize(static_cast<size_t>(row) + 1);
    std::vector<SavedRun>& runs = m_rows[static_cast<size_t>(row)];
    if (runs.empty())
        m_used.push_back(row);
    const auto copy = [&](ptrdiff_t first, ptrdiff_t last)
    { CopyRow(to.data() + first, from.data() + first, static_cast<int>(last - first)); };
    // The runs that meet or touch [begin, end) become one; only the gaps between them are copied.
    size_t first = 0;
    while (first < runs.size() && runs[first].end < begin)
        ++first;
    size_t last = first;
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
    if (first == last)
        runs.insert(at0, merged);
    else
    {
        *at0 = merged;
        runs.erase(at0 + 1, runs.begin() + static_cast<ptrdiff_t>(last));
    }
}

void CSavedPixels::Restore(std::span<uint16_t> to, std::span<const uint16_t> from)
{
    if (to.size() == from.size())
        for (const int32_t row : m_used)
            for (const SavedRun& run : m_rows[static_cast<size_t>(row)])
                CopyRow(to.data() + run.begin, from.data() + run.begin,
                        static_cast<int>(run.end - run.begin));
    Forget();
}

void CSavedPixels::Forget()
{
    for (const int32_t row : m_used)
        m_rows[static_cast<size_t>(row)].clear();
    m_used.clear();
}
