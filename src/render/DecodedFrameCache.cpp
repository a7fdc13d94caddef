#include "render/DecodedFrameCache.h"

#include "render/AnimationDrawing.h"
#include "render/PixelFormat.h"

#include <algorithm>
#include <cstring>

namespace
{

// Two entries for each of kSets address buckets; the older of the two goes first.
constexpr size_t kSets = 256;
// Larger frames (far past any body's) are decoded for each draw into the caller's own entry, freed when
// it returns, so that what the cache holds stays bounded whatever the data files hold. The decoded form
// of many short runs is many times their bytes, so a frame is kept only while that form also fits
// kKeptDecodedBytes. With its colourings an entry then holds at most 32 + 32 KB on the heap (a body
// frame's some 6-10 KB), the whole cache at most 32 MB.
constexpr size_t kLargestKeptFrame = 16 * 1024;
constexpr size_t kKeptDecodedBytes = 32 * 1024;

struct Cache
{
    std::vector<CDecodedFrame> entries = std::vector<CDecodedFrame>(2 * kSets);
    uint64_t clock = 0;
};

Cache& TheCache()
{
    static Cache cache;
    return cache;
}

std::span<CDecodedFrame, 2> SetOf(const uint8_t* address)
{
    auto v = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(address));
    v = (v ^ (v >> 29)) * 0x9E3779B97F4A7C15u;
    const size_t set = static_cast<size_t>(v >> 32) % kSets;
    return std::span<CDecodedFrame, 2>(TheCache().entries.data() + 2 * set, 2);
}

bool SameBytes(std::span<const uint8_t> a, std::span<const uint8_t> b)
{
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size()) == 0);
}

// The runs of a picture into their box, sorted by length; on entry each run holds its picture row and
// its start in both orientations, from the anchor. The box's rows [top, bottom) are those of every run,
// empty ones too: the walk ends at the first run at or past the clip's bottom, so a box that fits must
// mean that no run reaches it.
void PlaceInBox(PlacedRuns& placed, int32_t top, int32_t bottom)
{
    std::vector<PlacedRun>& runs = placed.runs;
    placed.overlapping = false;
    if (runs.empty())
    {
        placed.top = placed.bottom = 0;
        placed.left = placed.right = {};
        return;
    }
    placed.top = top;
    placed.bottom = bottom;
    placed.left = {INT32_MAX, INT32_MAX};
    placed.right = {INT32_MIN, INT32_MIN};
    for (PlacedRun& run : runs)
    {
        for (size_t m = 0; m < 2; ++m)
        {
            placed.left[m] = std::min(placed.left[m], run.offset[m]);
            placed.right[m] = std::max(placed.right[m], run.offset[m] + run.count);
        }
    }
    std::vector<PlacedRun> byRow = runs;
    std::sort(byRow.begin(), byRow.end(),
              [](const PlacedRun& a, const PlacedRun& b)
              { return a.row != b.row ? a.row < b.row : a.offset[0] < b.offset[0]; });
    for (size_t i = 1; i < byRow.size(); ++i)
        placed.overlapping =
            placed.overlapping || (byRow[i].row == byRow[i - 1].row &&
                                   byRow[i].offset[0] < byRow[i - 1].offset[0] + byRow[i - 1].count);
    for (PlacedRun& run : runs)
    {
        run.row -= placed.top;
        for (size_t m = 0; m < 2; ++m)
            run.offset[m] -= placed.left[m];
    }
    std::stable_sort(runs.begin(), runs.end(),
                     [](const PlacedRun& a, const PlacedRun& b) { return a.count < b.count; });
}

} // namespace

bool CDecodedFrame::Holds(std::span<const uint8_t> runBytes, uint64_t key)
{
    if (m_address == nullptr || runBytes.data() != m_address || runBytes.size() != m_source.size())
        return false;
    if (key != 0 && key == m_key)
        return true;
    if (!SameBytes(runBytes, m_source))
        return false;
    // The same bytes: the key, which never stands for others, now finds them.
    if (key != 0)
        m_key = key;
    return true;
}

void CDecodedFrame::Decode(const AnimationFrameRuns& runs, uint64_t key)
{
    m_address = runs.data.data();
    m_key = key;
    m_source.assign(runs.data.begin(), runs.data.end());
    m_indices.clear();
    m_indices.reserve(m_source.size());
    m_rows.clear();
    m_runs.clear();
    DropColourings();
    // Decoded from the copy, so that what is drawn is exactly what Holds compares.
    const AnimationFrameRuns copy{m_source};
    size_t position = 0;
    size_t end = 0; // of the last whole run
    FrameRun run;
    bool markerInside = false;
    while (NextFrameRun(copy, position, run))
    {
        end = position;
        markerInside = markerInside || ReadLe32(run.indices - 4) == kFrameRunsEnd;
        if (m_rows.empty() || m_rows.back().row != run.row)
        {
            const auto at = static_cast<uint32_t>(m_runs.size());
            m_rows.push_back({run.row, at, at});
        }
        m_runs.push_back({run.column, run.count, static_cast<uint32_t>(m_indices.size())});
        m_indices.insert(m_indices.end(), run.indices, run.indices + run.count);
        m_rows.back().endRun = static_cast<uint32_t>(m_runs.size());
    }
    m_whole = end == m_source.size() && !markerInside;
    // The colourings this frame may keep, each room for exactly its pixels: kColouringBytes holds.
    for (size_t i = 0; i < kColourings; ++i)
    {
        std::vector<uint16_t>& colours = m_colourings[i].colours;
        if (i >= KeptColourings() || colours.capacity() > m_indices.size())
            std::vector<uint16_t>().swap(colours);
        colours.clear();
    }

    // The frame, and its shadow: the even rows at half height, sheared left by half the frame row.
    m_body.runs.clear();
    m_shadow.runs.clear();
    std::array<int32_t, 2> bodyRows{INT32_MAX, INT32_MIN};
    std::array<int32_t, 2> shadowRows{INT32_MAX, INT32_MIN};
    for (const DecodedRow& group : m_rows)
    {
        bodyRows = {std::min(bodyRows[0], group.row), std::max(bodyRows[1], group.row + 1)};
        if ((group.row & 1) == 0)
            shadowRows = {std::min(shadowRows[0], group.row / 2), std::max(shadowRows[1], group.row / 2 + 1)};
        for (uint32_t r = group.firstRun; r < group.endRun; ++r)
        {
            const DecodedRun& run = m_runs[r];
            if (run.count == 0)
                continue;
            // Mirrored, a run covers [-column - count, -column).
            const int32_t mirrored = -run.column - run.count;
            m_body.runs.push_back({group.row, {run.column, mirrored}, run.count, run.pixel});
            if ((group.row & 1) == 0)
            {
                const int32_t shear = group.row / 2;
                m_shadow.runs.push_back({shear, {run.column - shear, mirrored - shear}, run.count, 0});
            }
        }
    }
    PlaceInBox(m_body, bodyRows[0], bodyRows[1]);
    PlaceInBox(m_shadow, shadowRows[0], shadowRows[1]);
}

size_t CDecodedFrame::DecodedBytes() const
{
    return m_source.capacity() + m_indices.capacity() + m_rows.capacity() * sizeof(DecodedRow) +
           m_runs.capacity() * sizeof(DecodedRun) +
           (m_body.runs.capacity() + m_shadow.runs.capacity()) * sizeof(PlacedRun);
}

size_t CDecodedFrame::HeldBytes() const
{
    size_t bytes = DecodedBytes();
    for (const Colouring& colouring : m_colourings)
        bytes += colouring.colours.capacity() * sizeof(uint16_t);
    return bytes;
}

size_t CDecodedFrame::KeptColourings() const
{
    return std::clamp<size_t>(kColouringBytes / (sizeof(uint16_t) * (m_indices.size() + 1)), 1, kColourings);
}

void CDecodedFrame::DropColourings()
{
    m_hasPalette = false;
    m_paletteKey = 0;
    for (Colouring& colouring : m_colourings)
        colouring.used = false;
}

std::span<const uint16_t> CDecodedFrame::Colours(uint32_t mode, const std::array<uint16_t, 256>& palette,
                                                 uint64_t paletteKey, std::span<const uint16_t, 32> ramp)
{
    if (paletteKey == 0 || paletteKey != m_paletteKey)
    {
        if (!m_hasPalette || m_palette != palette)
        {
            DropColourings();
            m_palette = palette;
            m_hasPalette = true;
        }
        m_paletteKey = paletteKey;
    }
    ++m_uses;
    const size_t kept = KeptColourings();
    // Keyed by the rule that applies: with no hue, or darkening, the colours are the palette's.
    const uint32_t entry = mode & 0x3FFF;
    const bool darken = (mode & kFrameModeDarken) != 0;
    const uint32_t key = entry == 0 || darken ? 0 : mode & (0x3FFF | kFrameModeGreyOnly);
    const auto sameRamp = [&](const Colouring& c)
    { return key == 0 || std::equal(ramp.begin(), ramp.end(), c.ramp.begin()); };
    Colouring* oldest = &m_colourings[0];
    for (Colouring& c : std::span(m_colourings).first(kept))
    {
        if (c.used && c.key == key && sameRamp(c))
        {
            c.lastUse = m_uses;
            return c.colours;
        }
        if (!c.used || (oldest->used && c.lastUse < oldest->lastUse))
            oldest = &c;
    }
    Colouring& c = *oldest;
    c.used = true;
    c.lastUse = m_uses;
    c.key = key;
    std::copy(ramp.begin(), ramp.end(), c.ramp.begin());

    // Each palette entry through the mode's rule once, then every pixel by its index.
    const bool greyOnly = (mode & kFrameModeGreyOnly) != 0;
    std::array<uint16_t, 256> table = palette;
    if (key != 0)
        for (uint16_t& colour : table)
            if (!greyOnly || IsGreyPixel(colour))
                colour = ramp[RedOf(colour)];
    c.colours.reserve(m_indices.size());
    c.colours.resize(m_indices.size());
    for (size_t i = 0; i < m_indices.size(); ++i)
        c.colours[i] = table[m_indices[i]];
    return c.colours;
}

CDecodedFrame& DecodedFrameOf(const AnimationFrameRuns& runs, uint64_t key,
                              std::unique_ptr<CDecodedFrame>& large)
{
    Cache& cache = TheCache();
    if (runs.data.size() > kLargestKeptFrame)
    {
        large = std::make_unique<CDecodedFrame>();
        large->Decode(runs, key);
        return *large;
    }
    const std::span<CDecodedFrame, 2> set = SetOf(runs.data.data());
    CDecodedFrame* victim = &set[0];
    for (CDecodedFrame& entry : set)
    {
        if (entry.Holds(runs.data, key))
        {
            entry.lastUse = ++cache.clock;
            return entry;
        }
        // What the address held before is gone: its entry is the one to reuse.
        if (entry.Address() == runs.data.data())
        {
            victim = &entry;
            break;
        }
        if (entry.lastUse < victim->lastUse)
            victim = &entry;
    }
    victim->Decode(runs, key);
    if (victim->DecodedBytes() > kKeptDecodedBytes)
    {
        // Too much to keep: the caller's, the entry left empty.
        large = std::make_unique<CDecodedFrame>(std::move(*victim));
        *victim = CDecodedFrame();
        return *large;
    }
    victim->lastUse = ++cache.clock;
    return *victim;
}

size_t DecodedFramesHeldBytes()
{
    size_t bytes = 0;
    for (const CDecodedFrame& entry : TheCache().entries)
        bytes += entry.HeldBytes();
    return bytes;
}

std::optional<AnimationFrameRuns> FindCheckedFrameRuns(std::span<const uint8_t> data)
{
    for (CDecodedFrame& entry : SetOf(data.data()))
    {
        const size_t size = entry.Size();
        if (entry.Address() == data.data() && entry.IsWholeRunList() && data.size() >= size + 4 &&
            ReadLe32(data.data() + size) == kFrameRunsEnd && entry.Holds(data.first(size), 0))
            return AnimationFrameRuns{data.first(size)};
    }
    return std::nullopt;
}
