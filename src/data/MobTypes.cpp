/*
 * Answers questions about a body's type and flags from a fixed table that Load fills out of
 * mobtypes.txt. Lookups go through At, which sends numbers outside the table to entry 0; Load
 * never fills that entry, so such a body counts as unlisted. GetMobTypeTable hands out one shared
 * table.
 */
#include "data/MobTypes.h"

#include "core/FileManager.h"
#include "data/OptionalFiles.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{

constexpr int kLineSize = 1024; // 1022 characters, the line end and the terminator

// The first letters of the type words, in type order.
constexpr char kTypeLetters[] = {'M', 'S', 'A', 'H', 'E'};

} // namespace

const CMobTypes::Entry& CMobTypes::At(int32_t body) const
{
    return m_entries[body >= 0 && body < kMobTypeCount ? body : 0];
}

bool CMobTypes::HasFlags(int32_t body, uint32_t bits) const
{
    const Entry& entry = At(body);
    return entry.listed && (entry.flags & bits) != 0;
}

bool CMobTypes::IsListedAs(int32_t body, int32_t type) const
{
    const Entry& entry = At(body);
    return entry.listed && entry.type == type;
}

int32_t CMobTypes::GetType(int32_t body) const
{
    const Entry& entry = At(body);
    // Unlisted reads as equipment here, while IsHumanLike answers false for the same body.
    return entry.listed ? entry.type : kMobTypeEquipment;
}

bool CMobTypes::IsHumanLike(int32_t body) const
{
    const Entry& entry = At(body);
    return entry.listed &&
           (entry.type == kMobTypeHuman || entry.type == kMobTypeEquipment || (entry.flags & 0x1000) != 0);
}

bool CMobTypes::IsCreatureLike(int32_t body) const
{
    // Bodies up to 399, negative ones included, count without a table entry; from 400 on the entry
    // decides.
    if (body <= 399)
        return true;
    const Entry& entry = At(body);
    return entry.listed &&
           (entry.type == kMobTypeAnimal || entry.type == kMobTypeMonster || (entry.flags & 0x2000) != 0);
}

void CMobTypes::Clear()
{
    m_entries = {};
}

bool CMobTypes::Load()
{
    FILE* file = FileManager::Open("mobtypes.txt", "r");
    static constexpr OptionalFile kMobTypesFile{"mobtypes.txt", "every body counts as equipment"};
    static_cast<void>(ReportOptionalFile(kMobTypesFile, file));
    if (file == nullptr)
        return false;
    char line[kLineSize];
    while (std::fgets(line, sizeof line, file) != nullptr)
    {
        if (char* comment = std::strchr(line, '#'))
            *comment = '\0';
        int body = 0;
        char word[kLineSize];
        unsigned int flags = 0;
        // A line left empty by the comment cut fails here too. The width 1023 leaves room in word
        // for the terminator.
        if (std::sscanf(line, "%d %1023s %x", &body, word, &flags) < 3)
            continue;
        // Refusing body 0 keeps the entry that At falls back on unlisted.
        if (body < 1 || body >= kMobTypeCount)
            continue;
        const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(word[0])));
        // The letter's position is the type: "400 human 1000" matches H at 3 and stores type 3
        // with flags 0x1000. An unknown letter stores nothing; a later line for the same body
        // replaces an earlier one.
        for (int32_t type = 0; type < static_cast<int32_t>(sizeof kTypeLetters); ++type)
        {
            if (kTypeLetters[type] != letter)
                continue;
            m_entries[body] = {true, type, flags};
            break;
        }
    }
    FileManager::Close(file);
    return true;
}

CMobTypes& GetMobTypeTable()
{
    static CMobTypes table;
    return table;
}
