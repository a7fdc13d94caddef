#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// The designs of houses that players built themselves, most recently used first, so that a known design
// need not be sent again. Each use raises a design's usage (up to 50), each save lowers it: designs not used
// age out. The cache is kept per character in "Multicache.dat".

struct MultiCacheComponent
{
    uint16_t graphic = 0;
    uint16_t hue = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    int16_t dz = 0;
    bool operator==(const MultiCacheComponent&) const = default;
};

// More components than this in one design is taken for damaged input.
inline constexpr int32_t kMaxDesignComponents = 16384;

class CMultiCacheEntry
{
public:
    // Usage 1, count zeroed components (at most kMaxDesignComponents).
    CMultiCacheEntry(uint32_t serial, int32_t revision, int32_t count, int16_t x, int16_t y, int16_t z);

    int32_t m_usage = 1;
    uint32_t m_serial = 0;
    int32_t m_revision = 0;
    int16_t m_x = 0;
    int16_t m_y = 0;
    int16_t m_z = 0;
    std::vector<MultiCacheComponent> m_components;
};

class CMultiCache
{
public:
    static constexpr int32_t kEvictByUsage = -1;

    // The entry of the serial's item at the item's position; its usage rises and it moves to the front.
    [[nodiscard]] CMultiCacheEntry* Find(uint32_t serial);
    void Add(std::unique_ptr<CMultiCacheEntry> entry, bool atFront);
    void Evict(int64_t serial);
    void Trim();
    void ApplyToMulti(uint32_t serial);
    void AddComponent(uint32_t serial, const MultiCacheComponent& component);
    void RemoveComponent(uint32_t serial, const MultiCacheComponent& component);
    void Load();
    void Save();
    // Parses a cache file's text (Load reads it from the file).
    void LoadFromText(std::string_view text);
    [[nodiscard]] std::string SaveToText();

    void Clear() { m_entries.clear(); }
    [[nodiscard]] size_t Size() const { return m_entries.size(); }
    [[nodiscard]] const std::list<std::unique_ptr<CMultiCacheEntry>>& Entries() const { return m_entries; }

private:
    void TrimTo(int32_t limit);
    std::list<std::unique_ptr<CMultiCacheEntry>> m_entries;
};

extern CMultiCache g_multiCache;

// The option HouseCacheSize, forced to at least 1 when it is applied.
[[nodiscard]] int32_t GetHouseCacheSize();
