/*
 * Parses the text remap files into tables that map a 16-bit id to replacement ids and a hue, and
 * answers lookups on them. Load passes a line through ParseLine and gives accepted records to the
 * virtual Add, where the art and sound tables drop ids that have data of their own. The body
 * tables keep such records and hide them at query time in Has. Loading the art table also edits
 * the flags in g_staticTileData, and FreeAll does not restore them.
 */
#include "data/DefTable.h"

#include "core/FileManager.h"
#include "data/ArtLoader.h"
#include "data/BodyConversion.h"
#include "data/DataFiles.h"
#include "data/OptionalFiles.h"
#include "world/TileData.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

CDefTables g_defTables;

namespace
{

constexpr int kLineSize = 255; // 254 characters and the terminator
constexpr uint32_t kPartialHue = 0x40000;
constexpr int32_t kSoundHeaderSize = 40;

bool IsDigit(char c)
{
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool IsSpace(char c)
{
    return std::isspace(static_cast<unsigned char>(c)) != 0;
}

// A decimal number at p (sign allowed), cut to the given width as the C conversions would.
long ReadNumber(const char* p)
{
    return std::strtol(p, nullptr, 10);
}

} // namespace

// Example: "5 {10, 20} 33 # note" gives id 5, replacements 10 and 20, hue 33. Ids are cut to 16
// bits, so 70000 becomes 4464 and -1 becomes 65535.
std::optional<DefRecord> CDefTable::ParseLine(const char* line)
{
    const char* p = line;
    while (*p != '\0' && IsSpace(*p))
        ++p;
    if (*p == '\0' || *p == '#')
        return std::nullopt;
    DefRecord record;
    record.id = static_cast<uint16_t>(static_cast<int16_t>(ReadNumber(p)));

    while (*p != '\0' && *p != '{')
        ++p;
    if (*p != '{')
        return std::nullopt;
    ++p;
    // "{}" is a valid empty list; PickReplacement then returns the id itself.
    if (*p != '}')
    {
        for (;;)
        {
            while (*p != '\0' && !IsDigit(*p))
                ++p;
            if (*p == '\0')
                return std::nullopt;
            record.entry.replacements.push_back(static_cast<uint16_t>(static_cast<int16_t>(ReadNumber(p))));
            while (IsDigit(*p))
                ++p;
            // A second number without a comma stops the list short of its brace, so "{1 2}" is
            // rejected below.
            while (*p != '\0' && *p != ',' && *p != '}' && !IsDigit(*p))
                ++p;
            if (*p != ',')
                break;
            // Allows a trailing comma, as in "{1, 2,}".
            ++p;
            if (*p == '}')
                break;
        }
    }
    if (*p != '}')
        return std::nullopt;
    ++p;

    // The hue is mandatory and may be negative; a line that ends before it is no record.
    while (*p != '\0' && !IsDigit(*p) && *p != '-')
        ++p;
    if (*p == '\0')
        return std::nullopt;
    record.entry.hue = static_cast<int32_t>(ReadNumber(p));
    while (IsDigit(*p) || *p == '-')
        ++p;
    while (*p != '\0' && IsSpace(*p))
        ++p;
    if (*p != '\0' && *p != '#')
        return std::nullopt;
    return record;
}

void CDefTable::Load(const std::string& path)
{
    FILE* file = FileManager::OpenPath(path.c_str(), "r");
    const OptionalFile shape{path.c_str(), "nothing is remapped through it"};
    // The verdict is not used here: only a null file stops the load.
    static_cast<void>(ReportOptionalFile(shape, file));
    if (file == nullptr)
        return;
    char line[kLineSize];
    // fgets delivers an overlong line in pieces, and each piece is parsed as a line of its own.
    while (std::fgets(line, sizeof line, file) != nullptr)
    {
        // The base-class Has keeps the first record even for an id that CBodyDefTable::Has would
        // hide. An id that Add refused stays unlisted, so its next record is offered again.
        std::optional<DefRecord> record = ParseLine(line);
        // Loading always asks the plain rule, whatever the variant answers later.
        if (record && !CDefTable::Has(record->id))
            Add(record->id, std::move(record->entry));
    }
    FileManager::Close(file);
}

bool CDefTable::Has(int32_t id) const
{
    const auto key = static_cast<uint16_t>(id);
    // The vector has no words before the first Add, so the empty test must come before the
    // indexing. Id 0x4005 is bit 5 of word 256.
    return !m_listed.empty() && ((m_listed[key / 64] >> (key % 64)) & 1) != 0;
}

void CDefTable::Add(uint16_t id, DefEntry entry)
{
    // The map and the bit set must change together, since Find reads one and Has the other.
    m_entries[id] = std::move(entry);
    if (m_listed.empty())
        m_listed.assign(0x10000 / 64, 0);
    m_listed[id / 64] |= uint64_t{1} << (id % 64);
}

// Looks only at the map, so for a body table it can return an entry whose id Has reports as not
// listed.
const DefEntry* CDefTable::Find(int32_t id) const
{
    const auto found = m_entries.find(static_cast<uint16_t>(id));
    return found == m_entries.end() ? nullptr : &found->second;
}

uint16_t CDefTable::PickReplacement(int32_t id, uint32_t seed) const
{
    // This call is virtual: a body hidden by CBodyDefTable::Has keeps its own id.
    if (!Has(id))
        return static_cast<uint16_t>(id);
    const DefEntry* entry = Find(id);
    if (entry == nullptr || entry->replacements.empty())
        return static_cast<uint16_t>(id);
    // One step of a linear congruential generator, with no stored state. Seed 0 gives 2531011 >>
    // 16 = 38, which picks index 2 of three replacements.
    const uint32_t state = seed * 214013u + 2531011u;
    const uint32_t value = (state >> 16) & 0x7FFF;
    return entry->replacements[value % entry->replacements.size()];
}

bool CBodyDefTable::Has(int32_t id) const
{
    if (id >= 0 && id < 2048)
    {
        const BodyConvRecord& conv = g_bodyConvTable[id];
        // An anim2 or anim3 column counts only when both the index and the data file of that pair
        // are present.
        const bool anim2 = g_dataFiles[datarow::kAnim2Index].present && g_dataFiles[datarow::kAnim2].present;
        const bool anim3 = g_dataFiles[datarow::kAnim3Index].present && g_dataFiles[datarow::kAnim3].present;
        if ((conv.anim2 != -1 && anim2) || (conv.anim3 != -1 && anim3) || conv.anim4 != -1 ||
            conv.anim5 != -1)
            return false;
    }
    return CDefTable::Has(id);
}

void CArtDefTable::Add(uint16_t id, DefEntry entry)
{
    // Needs the art files mapped, because the test is whether the id's own image can be had.
    if (GetArtImage(id) == nullptr)
        CDefTable::Add(id, std::move(entry));
}

void CArtDefTable::Load(const std::string& path)
{
    CDefTable::Load(path);
    for (int32_t i = 0; i < kTileDataCount; ++i)
    {
        StaticTileData& tile = g_staticTileData[i];
        if ((tile.flags & kPartialHue) == 0)
            continue;
        // An unlisted tile gets its own number back and so keeps its flag. Flags change in place:
        // a tile cleared earlier in the loop counts as lacking the flag for later tiles that it
        // replaces.
        const int32_t replacement = PickReplacement(0x4000 + i, 0) - 0x4000;
        // A replacement outside the static tiles has no flags at all.
        const StaticTileData* replacementTile = GetStaticTileData(replacement);
        if (replacementTile == nullptr || (replacementTile->flags & kPartialHue) == 0)
            tile.flags &= ~kPartialHue;
    }
}

void CSoundDefTable::Add(uint16_t id, DefEntry entry)
{
    IndexEntry own{};
    // An entry of 40 bytes or less has nothing after the header, so the id still gets its remap.
    if (ReadIndexEntry(datarow::kSoundIndex, id, own) && own.offset >= 0 && own.length > kSoundHeaderSize)
        return;
    CDefTable::Add(id, std::move(entry));
}

namespace
{

template <typename Table> std::unique_ptr<CDefTable> LoadTable(const char* name)
{
    auto table = std::make_unique<Table>();
    // Load runs on the finished object, not in a constructor, so its calls to Add reach the
    // override of Table. No separator is put between directory and name.
    table->Load(std::string(FileManager::GetBaseDir()) + name);
    return table;
}

} // namespace

void CDefTables::LoadAll()
{
    g_defTables.sound = LoadTable<CSoundDefTable>("sound.def");
    g_defTables.gump = LoadTable<CDefTable>("gump.def");
    g_defTables.anim1 = LoadTable<CDefTable>("anim1.def");
    g_defTables.anim2 = LoadTable<CDefTable>("anim2.def");
    g_defTables.anim3 = LoadTable<CDefTable>("anim3.def");
    g_defTables.anim4 = LoadTable<CDefTable>("anim4.def");
    g_defTables.art = LoadTable<CArtDefTable>("art.def");
    g_defTables.texterr = LoadTable<CDefTable>("texterr.def");
    g_defTables.body = LoadTable<CBodyDefTable>("body.def");
    g_defTables.corpse = LoadTable<CBodyDefTable>("corpse.def");
}

void CDefTables::FreeAll()
{
    // Destroys the tables, so pointers obtained from Find are invalid afterwards.
    g_defTables = CDefTables{};
}
