/*
 * Reads two optional text files into global tables: one gives a body its numbers in the further
 * animation files, the other replaces an item's graphic, gump and hue for a certain body. The
 * loaders fill the tables and the getters only look things up, so before loading, or without the
 * files, the equipment getters fall back to the item's own numbers.
 */
#include "data/BodyConversion.h"

#include "core/FileManager.h"
#include "data/OptionalFiles.h"

#include <cstdio>
#include <cstring>
#include <string>

std::array<BodyConvRecord, kBodyConvCount> g_bodyConvTable;
std::map<int32_t, std::map<int32_t, EquipConvRecord>> g_equipConv;

namespace
{

constexpr int kLineSize = 255; // 254 characters and the terminator
constexpr int32_t kGumpBase = 50000;

FILE* OpenInDataDirectory(const char* name)
{
    return FileManager::OpenPath((std::string(FileManager::GetBaseDir()) + name).c_str(), "r");
}

// The next line with its comment cut off; false at the end of the file.
bool NextLine(FILE* file, char (&line)[kLineSize])
{
    // A line longer than the buffer arrives in pieces, each handled as a line of its own.
    if (std::fgets(line, sizeof line, file) == nullptr)
        return false;
    line[kLineSize - 1] = '\0';
    if (char* comment = std::strchr(line, '#'))
        *comment = '\0';
    return true;
}

} // namespace

// The table is not cleared first, so entries the file does not name keep their values.
bool LoadBodyConv()
{
    FILE* file = OpenInDataDirectory("bodyconv.def");
    static constexpr OptionalFile kBodyConvFile{"bodyconv.def",
                                                "bodies are drawn only from the first animation files"};
    static_cast<void>(ReportOptionalFile(kBodyConvFile, file));
    if (file == nullptr)
        return false;
    char line[kLineSize];
    while (NextLine(file, line))
    {
        int body = 0;
        BodyConvRecord record;
        // Blank lines, comment lines and lines with fewer than five numbers are skipped.
        if (std::sscanf(line, "%d %d %d %d %d", &body, &record.anim2, &record.anim3, &record.anim4,
                        &record.anim5) < 5)
            continue;
        if (body < 0 || body >= kBodyConvCount)
            continue;
        // When a body is listed twice, the later line wins.
        g_bodyConvTable[body] = record;
    }
    FileManager::Close(file);
    return true;
}

bool LoadEquipConv()
{
    // Cleared before opening, so a missing file leaves no old entries behind.
    g_equipConv.clear();
    FILE* file = OpenInDataDirectory("Equipconv.def");
    static constexpr OptionalFile kEquipConvFile{"Equipconv.def", "every body wears items in their own art"};
    static_cast<void>(ReportOptionalFile(kEquipConvFile, file));
    if (file == nullptr)
        return false;
    char line[kLineSize];
    while (NextLine(file, line))
    {
        int body = 0;
        int graphic = 0;
        EquipConvRecord record;
        unsigned long hue = 0;
        // The hue is read as hexadecimal, unlike the other columns: "21" gives 33.
        if (std::sscanf(line, "%d %d %d %d %lx", &body, &graphic, &record.graphic, &record.gump, &hue) < 5)
            continue;
        record.hue = static_cast<uint32_t>(hue);
        g_equipConv[body][graphic] = record;
    }
    FileManager::Close(file);
    return true;
}

const BodyConvRecord* GetBodyConv(int32_t body)
{
    return body >= 0 && body < kBodyConvCount ? &g_bodyConvTable[body] : nullptr;
}

namespace
{

// Uses find, since indexing the maps would add an empty entry for each failed lookup.
const EquipConvRecord* FindEquipConv(int32_t body, int32_t graphic)
{
    const auto bodyFound = g_equipConv.find(body);
    if (bodyFound == g_equipConv.end())
        return nullptr;
    const auto found = bodyFound->second.find(graphic);
    return found == bodyFound->second.end() ? nullptr : &found->second;
}

} // namespace

int32_t GetEquipConvGraphic(int32_t body, int32_t graphic)
{
    const EquipConvRecord* record = FindEquipConv(body, graphic);
    return record != nullptr ? record->graphic : graphic;
}

// A gump of -1 means the replacement graphic plus the base, a positive one is used as it stands,
// and 0 or another negative falls back to the original graphic. For graphic 400 replaced by 500,
// these give 50500, the gump itself and 50400.
int32_t GetEquipConvGump(int32_t body, int32_t graphic)
{
    const EquipConvRecord* record = FindEquipConv(body, graphic);
    if (record == nullptr)
        return graphic + kGumpBase;
    if (record->gump == -1)
        return record->graphic + kGumpBase;
    if (record->gump > 0)
        return record->gump;
    return graphic + kGumpBase;
}

void ResetBodyConvForTests()
{
    g_bodyConvTable.fill(BodyConvRecord{});
    g_equipConv.clear();
}
