/*
 * Keeps house designs in a list ordered by use and carries them between runs as tab-separated
 * text. Lookups go through Find, which compares an entry with the live item of that serial, so
 * edits and ApplyToMulti do nothing for an item the object store does not know. Adding a design
 * trims the list to the configured size, choosing victims by usage behind a protected front part.
 * Loading rebuilds the list in file order, and saving lowers the usage that Find raises.
 */
#include "world/MultiCache.h"

#include "app/ConfigFile.h"
#include "app/OptionTables.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "platform/Files.h"
#include "world/Item.h"
#include "world/MultiComponentList.h"
#include "world/ObjectStore.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <optional>

CMultiCache g_multiCache;

namespace
{

constexpr int32_t kMaxUsage = 50;
constexpr int32_t kCacheVersion = 5;
constexpr size_t kMaxLineLength = 254;
constexpr const char* kCacheFileName = "Multicache.dat";

// The per-character file first, then the one in the data directory.
std::vector<std::string> CachePaths()
{
    // The order is one of preference: Load takes the first path it can read, Save the first it can
    // write. Without a per-character name only the shared path is left.
    std::vector<std::string> paths;
    if (const std::optional<std::string> perCharacter = GetPerCharacterFileName(kCacheFileName))
        paths.push_back(FileManager::ResolvePath(std::string(FileManager::GetBaseDir()) + *perCharacter));
    paths.push_back(FileManager::ResolvePath(std::string(FileManager::GetBaseDir()) + kCacheFileName));
    return paths;
}

bool Matches(const CMultiCacheEntry& entry, uint32_t serial, const CItem& item)
{
    // The position is part of the key: an entry stored for a serial at (100, 200, 0) does not
    // match once that item stands at (100, 201, 0).
    return entry.m_serial == serial && entry.m_x == item.GetX() && entry.m_y == item.GetY() &&
           entry.m_z == item.GetZ();
}

} // namespace

CMultiCacheEntry::CMultiCacheEntry(uint32_t serial, int32_t revision, int32_t count, int16_t x, int16_t y,
                                   int16_t z)
    : m_serial(serial), m_revision(revision), m_x(x), m_y(y), m_z(z)
{
    // LoadFromText fills the components by index, so the vector gets its final size here. A count
    // of -3 gives an empty design, 20000 gives 16384.
    m_components.resize(static_cast<size_t>(std::clamp(count, 0, kMaxDesignComponents)));
}

int32_t GetHouseCacheSize()
{
    int32_t size = GetNumberOption(u"HouseCacheSize");
    if (size <= 0)
    {
        // The callers need at least 1: a negative limit would turn into a huge size_t in TrimTo
        // and stop the trimming.
        size = 1;
        SetNumberOption(u"HouseCacheSize", 1);
    }
    return size;
}

// The list keeps ownership, so the pointer holds only until the entry is evicted or the cache
// cleared. Every successful call counts as a use, even if the caller only looks.
CMultiCacheEntry* CMultiCache::Find(uint32_t serial)
{
    const CItem* const item = FindObjectBySerial(serial);
    if (item == nullptr)
        return nullptr;
    const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                    [&](const auto& entry) { return Matches(*entry, serial, *item); });
    if (found == m_entries.end())
        return nullptr;
    CMultiCacheEntry* const entry = found->get();
    if (entry->m_usage < kMaxUsage)
        ++entry->m_usage;
    // Splicing relinks the node without moving the entry, so pointers to it stay valid.
    if (found != m_entries.begin())
        m_entries.splice(m_entries.begin(), m_entries, found);
    return entry;
}

// Takes ownership and does not look for an entry with the same key; of two matches Find returns
// the one nearer the front. The trim can remove an entry just added at the back, so do not use a
// pointer to it afterwards.
void CMultiCache::Add(std::unique_ptr<CMultiCacheEntry> entry, bool atFront)
{
    if (entry == nullptr)
        return;
    if (atFront)
        m_entries.push_front(std::move(entry));
    else
        m_entries.push_back(std::move(entry));
    TrimTo(GetHouseCacheSize());
}

void CMultiCache::Evict(int64_t serial)
{
    if (m_entries.empty())
        return;
    // The 64-bit parameter keeps the marker -1 apart from the serial 0xFFFFFFFF, which arrives as
    // 4294967295.
    if (serial != kEvictByUsage)
    {
        const CItem* const item = FindObjectBySerial(static_cast<uint32_t>(serial));
        if (item == nullptr)
            return;
        const auto found = std::find_if(m_entries.begin(), m_entries.end(),
                                        [&](const auto& entry)
                                        { return Matches(*entry, static_cast<uint32_t>(serial), *item); });
        if (found != m_entries.end())
            m_entries.erase(found);
        return;
    }
    // The front tenth is never chosen by usage.
    const auto protectedCount = static_cast<size_t>(std::max(1, GetHouseCacheSize() / 10));
    if (m_entries.size() <= protectedCount)
    {
        m_entries.pop_back();
        return;
    }
    auto it = std::next(m_entries.begin(), static_cast<std::ptrdiff_t>(protectedCount));
    // With usages 4, 2, 7, 2 behind the protected part, the victim moves to the first 2 and then,
    // through <=, to the last.
    auto victim = it;
    for (; it != m_entries.end(); ++it)
        if ((*it)->m_usage <= (*victim)->m_usage)
            victim = it; // among equal usages the one nearer the back
    m_entries.erase(victim);
}

void CMultiCache::TrimTo(int32_t limit)
{
    while (m_entries.size() > static_cast<size_t>(limit))
        Evict(kEvictByUsage);
}

void CMultiCache::Trim()
{
    TrimTo(GetHouseCacheSize());
}

void CMultiCache::ApplyToMulti(uint32_t serial)
{
    CItem* const item = FindObjectBySerial(serial);
    if (item == nullptr)
        return;
    const CMultiCacheEntry* const entry = Find(serial);
    if (entry == nullptr)
        return;
    // The order must be kept, because BuildMultiFromDesign turns the first component into the
    // item's own graphic and hue.
    std::vector<MultiDesignComponent> components;
    components.reserve(entry->m_components.size());
    for (const MultiCacheComponent& c : entry->m_components)
        components.push_back({c.graphic, c.hue, c.dx, c.dy, c.dz});
    BuildMultiFromDesign(item, components);
}

void CMultiCache::AddComponent(uint32_t serial, const MultiCacheComponent& component)
{
    CMultiCacheEntry* const entry = Find(serial);
    if (entry == nullptr || static_cast<int32_t>(entry->m_components.size()) >= kMaxDesignComponents)
        return;
    ++entry->m_revision;
    entry->m_components.push_back(component);
}

void CMultiCache::RemoveComponent(uint32_t serial, const MultiCacheComponent& component)
{
    CMultiCacheEntry* const entry = Find(serial);
    if (entry == nullptr || entry->m_components.empty())
        return;
    // The edit counts as the server will count it; a piece the design does not hold takes nothing away
    // (dropping some other piece would leave the cached house unlike the real one).
    ++entry->m_revision;
    auto& components = entry->m_components;
    // Equality covers graphic, hue and all three offsets. Of two identical pieces one stays.
    const auto found = std::find(components.begin(), components.end(), component);
    if (found != components.end())
        components.erase(found);
}

std::string CMultiCache::SaveToText()
{
    std::string text = " ver 5\n";
    char line[160];
    for (const auto& entry : m_entries)
    {
        // This ages the live entries as well as the text, so each call counts: a usage of 50 is
        // written as 49, and as 48 by the next call.
        --entry->m_usage;
        std::snprintf(line, sizeof line, "%" PRIu32 "\t%" PRId32 "\t%zu\t%d\t%d\t%d\t%" PRId32 "\n",
                      entry->m_serial, entry->m_revision, entry->m_components.size(), entry->m_x, entry->m_y,
                      entry->m_z, entry->m_usage);
        text += line;
        for (const MultiCacheComponent& c : entry->m_components)
        {
            std::snprintf(line, sizeof line, "%u\t%u\t%d\t%d\t%d\n", c.graphic, c.hue, c.dx, c.dy, c.dz);
            text += line;
        }
    }
    return text;
}

void CMultiCache::Save()
{
    // The text is built once, before the paths are tried, so a failed first write does not age the
    // designs twice.
    const std::string text = SaveToText();
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    for (const std::string& path : CachePaths())
        if (platform::ReplaceFileAtomically(path, bytes))
            return;
    LogError("%s: cannot be written; the house designs are not kept", kCacheFileName);
}

void CMultiCache::LoadFromText(std::string_view text)
{
    Clear();
    std::unique_ptr<CMultiCacheEntry> reading;
    size_t next = 0;
    int32_t skipped = 0;
    while (!text.empty())
    {
        const size_t end = text.find('\n');
        // Only the parsed copy is cut to the maximum length; the text itself still advances past
        // the whole line.
        std::string line(text.substr(0, std::min(end, kMaxLineLength)));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty())
            continue;
        long version = 0;
        if (std::sscanf(line.c_str(), " ver %ld", &version) == 1)
        {
            if (version < kCacheVersion)
                return;
            continue;
        }
        // While a design is being read, lines are its components; otherwise a line is a header. A
        // header with count 2 therefore claims the next two readable lines.
        if (reading != nullptr)
        {
            long v[5] = {};
            if (std::sscanf(line.c_str(), "%ld\t%ld\t%ld\t%ld\t%ld", &v[0], &v[1], &v[2], &v[3], &v[4]) != 5)
            {
                ++skipped;
                continue;
            }
            reading->m_components[next++] = {static_cast<uint16_t>(v[0]), static_cast<uint16_t>(v[1]),
                                             static_cast<int16_t>(v[2]), static_cast<int16_t>(v[3]),
                                             static_cast<int16_t>(v[4])};
            if (next == reading->m_components.size())
            {
                // Appending keeps the file's order, most recently used first. A design still short
                // of components when the text ends never gets here and is dropped.
                Add(std::move(reading), false);
                reading = nullptr;
            }
            continue;
        }
        long h[7] = {};
        const int fields = std::sscanf(line.c_str(), "%ld\t%ld\t%ld\t%ld\t%ld\t%ld\t%ld", &h[0], &h[1], &h[2],
                                       &h[3], &h[4], &h[5], &h[6]);
        // The zeroed array gives a header of fewer than three numbers a count of 0. Such a header
        // must not start a design, since the next line would be stored into an empty vector.
        if (fields < 1 || h[2] <= 0)
            continue;
        if (h[2] > kMaxDesignComponents)
        {
            ++skipped;
            continue;
        }
        reading = std::make_unique<CMultiCacheEntry>(static_cast<uint32_t>(h[0]), static_cast<int32_t>(h[1]),
                                                     static_cast<int32_t>(h[2]), static_cast<int16_t>(h[3]),
                                                     static_cast<int16_t>(h[4]), static_cast<int16_t>(h[5]));
        reading->m_usage = fields >= 7 ? static_cast<int32_t>(h[6]) : 1;
        next = 0;
    }
    if (skipped > 0)
        LogError("%s: %d lines could not be read and are skipped", kCacheFileName, skipped);
}

void CMultiCache::Load()
{
    Clear();
    for (const std::string& path : CachePaths())
    {
        std::vector<uint8_t> bytes;
        if (!platform::ReadWholeFile(path, bytes))
            continue;
        // The first readable file decides, even if its version is too old and leaves the cache
        // empty.
        LoadFromText(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
        return;
    }
}
