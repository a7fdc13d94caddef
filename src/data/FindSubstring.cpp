/*
 * Finds a match by sliding the pattern along the text and comparing from the pattern's right end,
 * so one mismatch can skip several positions. Two tables built from the lower-cased pattern set
 * the size of each move, while the text is lower-cased byte by byte as it is compared.
 */
#include "data/FindSubstring.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <vector>

namespace
{

unsigned char Lower(char c)
{
    // The inner cast keeps bytes above 127 from reaching tolower as negative values, which is
    // undefined.
    return static_cast<unsigned char>(std::tolower(static_cast<unsigned char>(c)));
}

} // namespace

// Boyer-Moore over lower-cased bytes: the bad-character and the good-suffix rule.
int32_t FindSubstringBmh(std::string_view pattern, std::string_view text)
{
    const auto m = static_cast<int32_t>(pattern.size());
    const auto n = static_cast<int32_t>(text.size());
    if (m == 0)
        return 0;
    if (m > n)
        return -1;
    std::vector<unsigned char> p(pattern.size());
    for (int32_t i = 0; i < m; ++i)
        p[static_cast<size_t>(i)] = Lower(pattern[static_cast<size_t>(i)]);

    std::array<int32_t, 256> last{};
    // With -1, a byte absent from the pattern moves the pattern wholly past it.
    last.fill(-1);
    for (int32_t i = 0; i < m; ++i)
        last[p[static_cast<size_t>(i)]] = i;

    // shift[j + 1]: how far to move when the mismatch is at j (the suffix p[j + 1..] matched).
    std::vector<int32_t> shift(static_cast<size_t>(m) + 1, 0);
    std::vector<int32_t> border(static_cast<size_t>(m) + 1, 0);
    // Works from the right: border[i] is where the widest border of the suffix at i starts.
    int32_t i = m;
    int32_t j = m + 1;
    border[static_cast<size_t>(i)] = j;
    while (i > 0)
    {
        while (j <= m && p[static_cast<size_t>(i - 1)] != p[static_cast<size_t>(j - 1)])
        {
            if (shift[static_cast<size_t>(j)] == 0)
                shift[static_cast<size_t>(j)] = j - i;
            j = border[static_cast<size_t>(j)];
        }
        --i;
        --j;
        border[static_cast<size_t>(i)] = j;
    }
    // Fills the unset shifts from borders of the whole pattern. "abab" ends with shifts 2, 2, 2,
    // 4, 1.
    j = border[0];
    for (i = 0; i <= m; ++i)
    {
        if (shift[static_cast<size_t>(i)] == 0)
            shift[static_cast<size_t>(i)] = j;
        if (i == j)
            j = border[static_cast<size_t>(j)];
    }

    int32_t s = 0;
    while (s <= n - m)
    {
        int32_t k = m - 1;
        while (k >= 0 && p[static_cast<size_t>(k)] == Lower(text[static_cast<size_t>(s + k)]))
            --k;
        if (k < 0)
            return s;
        // Can be zero or negative when the byte's last place lies right of k; the shift, at least
        // 1, still guarantees progress.
        const int32_t badCharacter = k - last[Lower(text[static_cast<size_t>(s + k)])];
        s += std::max(shift[static_cast<size_t>(k + 1)], badCharacter);
    }
    return -1;
}
