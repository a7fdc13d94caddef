#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// One "Begin" ... "End" block of "prof.txt".
struct ProfessionSkill
{
    uint16_t id = 0; // 65535 for a keyword not in the skill table
    uint16_t value = 0;
    bool operator==(const ProfessionSkill&) const = default;
};

struct ProfessionRecord
{
    static constexpr size_t kMaxNameChars = 127;

    std::string name; // the key by which children are found
    std::string trueName;
    int32_t professionNumber = 0; // "Desc"
    int32_t nameCliloc = 0;
    int32_t descriptionCliloc = 0;
    int32_t iconArt = 0;
    bool category = false;
    bool topLevel = false;
    uint16_t strength = 0;
    uint16_t dexterity = 0;
    uint16_t intelligence = 0;
    std::vector<ProfessionSkill> skills;
    std::vector<std::string> children;
    ProfessionRecord* parent = nullptr; // set by the stats page
};

// The professions of "prof.txt", read once per run.
extern std::vector<std::unique_ptr<ProfessionRecord>> g_professions;

// Fills g_professions from "prof.txt" when it is empty. A missing file leaves it empty.
void LoadProfessions();
// Parses the text of a "prof.txt" and appends its records to the list. Lines outside a block, a block
// without "End" at the end of the text and keywords without a value are refused with a log line.
void ParseProfessions(std::string_view text, std::vector<std::unique_ptr<ProfessionRecord>>& out);

// The skill keywords of "prof.txt": 0-54, or -1.
[[nodiscard]] int32_t SkillIdFromKeyword(std::string_view keyword);

// The first record with that name (without regard to case), or null.
[[nodiscard]] ProfessionRecord* FindProfession(std::string_view name);

// The clilocs of the first record with that profession number: new texts, empty when there is none.
// GetProfessionDescription gives cliloc 1061225 for -1 and 1061226 for 0.
[[nodiscard]] std::u16string GetProfessionName(int32_t professionNumber);
[[nodiscard]] std::u16string GetProfessionDescription(int32_t professionNumber);
