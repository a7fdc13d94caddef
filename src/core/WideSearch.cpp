#include "core/WideSearch.h"

#include "core/WideText.h"

#include <algorithm>
#include <array>
#include <memory>
#include <vector>

namespace
{

struct FoldPair
{
    char16_t from;
    char16_t to;
};

// Code-page letters that arrive as bytes 0x80-0x9A, mapped to the Latin-1 letter they stand for.
constexpr std::array<FoldPair, 20> kFoldPairs = {{
    {0x80, 0xC7}, {0x81, 0xFC}, {0x82, 0xE9}, {0x83, 0xE3}, {0x84, 0xE4}, {0x85, 0xE0}, {0x87, 0xE7},
    {0x88, 0xEA}, {0x89, 0xEB}, {0x8A, 0xE8}, {0x8B, 0xEF}, {0x8C, 0xEE}, {0x8E, 0xC4}, {0x90, 0xEB},
    {0x93, 0xF4}, {0x94, 0xF6}, {0x96, 0xFB}, {0x97, 0xF9}, {0x99, 0xD6}, {0x9A, 0xDC},
}};
static_assert(std::is_sorted(kFoldPairs.begin(), kFoldPairs.end(),
                             [](const FoldPair& a, const FoldPair& b) { return a.from < b.from; }));

// Search tables, kept per thread and allocated on first use. The bad-character table holds, per folded
// unit, one more than its last position in the pattern (0: absent), so that only the entries a pattern
// set need clearing afterwards instead of all 65536.
struct SearchTables
{
    std::array<int32_t, 0x10000> lastPosition{};
    std::vector<char16_t> pattern;
    std::vector<int32_t> suffix;
    std::vector<int32_t> goodSuffix;
};

SearchTables& Tables()
{
    thread_local std::unique_ptr<SearchTables> tables;
    if (!tables)
        tables = std::make_unique<SearchTables>();
    return *tables;
}

// goodSuffix[j]: the shift after j units matched from the pattern's end and a mismatch before them.
void BuildGoodSuffix(const std::vector<char16_t>& pattern, std::vector<int32_t>& suffix,
                     std::vector<int32_t>& goodSuffix)
{
    const auto m = static_cast<int32_t>(pattern.size());
    // suffix[i]: the length of the longest common suffix of pattern[0..i] and the whole pattern.
    suffix.assign(static_cast<size_t>(m), 0);
    suffix[m - 1] = m;
    int32_t g = m - 1;
    int32_t f = m - 1;
    for (int32_t i = m - 2; i >= 0; --i)
    {
        if (i > g && suffix[i + m - 1 - f] < i - g)
        {
            suffix[i] = suffix[i + m - 1 - f];
        }
        else
        {
            g = std::min(g, i);
            f = i;
            while (g >= 0 && pattern[g] == pattern[g + m - 1 - f])
                --g;
            suffix[i] = f - g;
        }
    }
    // byMismatch[i] (stored at goodSuffix[m - 1 - i]): the shift for a mismatch at pattern position i.
    std::vector<int32_t>& shift = goodSuffix;
    shift.assign(static_cast<size_t>(m), m);
    int32_t j = 0;
    for (int32_t i = m - 1; i >= 0; --i)
    {
        if (suffix[i] == i + 1)
        {
            for (; j < m - 1 - i; ++j)
            {
                if (shift[j] == m)
                    shift[j] = m - 1 - i;
            }
        }
    }
    for (int32_t i = 0; i <= m - 2; ++i)
        shift[m - 1 - suffix[i]] = m - 1 - i;
    std::reverse(shift.begin(), shift.end());
}

} // namespace

char16_t FoldWideCase(char16_t unit)
{
    if (unit >= kFoldPairs.front().from && unit <= kFoldPairs.back().from)
    {
        for (const FoldPair& pair : kFoldPairs)
        {
            if (pair.from == unit)
            {
                unit = pair.to;
                break;
            }
        }
    }
    if ((unit >= 0x41 && unit <= 0x5A) || (unit >= 0xC0 && unit <= 0xDD))
        return static_cast<char16_t>(unit + 0x20);
    if (unit >= 0x100 && unit <= 0x176)
        return static_cast<char16_t>(unit | 1);
    if (unit >= 0x179 && unit <= 0x17D)
        return static_cast<char16_t>((unit + 1) & ~1);
    return unit;
}

int32_t FindWideNoCase(const char16_t* pattern, const char16_t* text)
{
    const int32_t m = WideLen(pattern);
    const int32_t n = WideLen(text);
    if (m == 0 || n < m)
        return -1;

    SearchTables& tables = Tables();
    tables.pattern.resize(static_cast<size_t>(m));
    for (int32_t k = 0; k < m; ++k)
    {
        const char16_t folded = FoldWideCase(pattern[k]);
        tables.pattern[k] = folded;
        tables.lastPosition[folded] = k + 1;
    }
    BuildGoodSuffix(tables.pattern, tables.suffix, tables.goodSuffix);

    int32_t found = -1;
    int32_t position = m - 1;
    while (position < n)
    {
        int32_t matched = 0;
        while (matched < m && tables.pattern[m - 1 - matched] == FoldWideCase(text[position - matched]))
            ++matched;
        if (matched == m)
        {
            found = position - (m - 1);
            break;
        }
        const int32_t last = tables.lastPosition[FoldWideCase(text[position - matched])];
        const int32_t badCharacter = last == 0 ? m : m - last;
        position += std::max(badCharacter - matched, tables.goodSuffix[matched]);
    }

    for (const char16_t folded : tables.pattern)
        tables.lastPosition[folded] = 0;
    return found;
}
