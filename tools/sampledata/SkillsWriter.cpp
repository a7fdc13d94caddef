/*
 * Turns one table of skill names and flags into the indexed skill records and into name lookups.
 * Both functions use the skill number as the index into that table, so a record's number and the
 * name returned for it cannot drift apart.
 */
#include "sampledata/SkillsWriter.h"

#include <string_view>

namespace sampledata
{

namespace
{

struct Skill
{
    std::string_view name;
    bool usedDirectly;
};

// The position in the table is the skill number, so moving an entry renumbers skills: "Alchemy" is
// 0 and "Spellweaving" is 54. One entry too many would not compile; one too few would leave an
// empty name at the end.
constexpr Skill kSkills[kSkillCount] = {
    {"Alchemy", false},
    {"Anatomy", true},
    {"Animal Lore", true},
    {"Item Identification", true},
    {"Arms Lore", true},
    {"Parrying", false},
    {"Begging", true},
    {"Blacksmithy", false},
    {"Bowcraft/Fletching", false},
    {"Peacemaking", true},
    {"Camping", false},
    {"Carpentry", false},
    {"Cartography", false},
    {"Cooking", false},
    {"Detecting Hidden", true},
    {"Discordance", true},
    {"Evaluating Intelligence", true},
    {"Healing", false},
    {"Fishing", false},
    {"Forensic Evaluation", true},
    {"Herding", false},
    {"Hiding", true},
    {"Provocation", true},
    {"Inscription", true},
    {"Lockpicking", false},
    {"Magery", false},
    {"Resisting Spells", false},
    {"Tactics", false},
    {"Snooping", false},
    {"Musicianship", false},
    {"Poisoning", true},
    {"Archery", false},
    {"Spirit Speak", true},
    {"Stealing", true},
    {"Tailoring", false},
    {"Animal Taming", true},
    {"Taste Identification", true},
    {"Tinkering", false},
    {"Tracking", true},
    {"Veterinary", false},
    {"Swordsmanship", false},
    {"Mace Fighting", false},
    {"Fencing", false},
    {"Wrestling", false},
    {"Lumberjacking", false},
    {"Mining", false},
    {"Meditation", true},
    {"Stealth", true},
    {"Remove Trap", true},
    {"Necromancy", false},
    {"Focus", false},
    {"Chivalry", false},
    {"Bushido", false},
    {"Ninjitsu", false},
    {"Spellweaving", false},
};

} // namespace

CIndexedFileWriter BuildSkillFiles()
{
    CIndexedFileWriter files;
    for (int i = 0; i < kSkillCount; ++i)
    {
        Bytes record;
        CByteWriter writer(record);
        // Skill 1 becomes the byte 1 followed by "Anatomy", skill 0 the byte 0 followed by
        // "Alchemy".
        writer.Put8(kSkills[i].usedDirectly ? 1 : 0);
        writer.PutText(kSkills[i].name);
        files.Put(static_cast<uint32_t>(i), record);
    }
    return files;
}

// Numbers outside 0..54 give an empty view. The others refer to string literals, so the view never
// expires.
std::string_view SkillName(int skill)
{
    return skill >= 0 && skill < kSkillCount ? kSkills[skill].name : std::string_view();
}

} // namespace sampledata
