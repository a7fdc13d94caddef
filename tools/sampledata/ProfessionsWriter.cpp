/*
 * Writes the sample professions as text and supplies the strings that text refers to by number.
 * Both functions walk the same table and take their ids from NameCliloc, so the file and the
 * strings agree as long as that formula is shared. A profession's number drives its name id,
 * description id and icon, which makes the numbers the part of the table to change with care.
 */
#include "sampledata/ProfessionsWriter.h"

#include <string_view>

namespace sampledata
{

namespace
{

constexpr int32_t kFirstNameCliloc = 1072400;

struct SampleSkill
{
    const char* keyword;
    int value;
};

struct SampleProfession
{
    const char* name;
    const char* trueName;
    int number;
    const char* description;
    bool topLevel;
    bool category;
    const char* children; // a category's members, blank-separated
    int strength, dexterity, intelligence;
    // Left empty for a category, which makes the keywords null; BuildProfessionsFile must not read
    // them then.
    SampleSkill skills[3];
};

// Stats add up to 80 within 10..60 and skills to 100 within 0..50, as the page's sliders would have them.
const SampleProfession kProfessions[] = {
    {"Lampwright",
     "lampwright",
     1,
     "Makes and mends the lanterns of the lower town.",
     true,
     false,
     "",
     25,
     20,
     35,
     {{"Tinkering", 50}, {"Magery", 30}, {"Alchemy", 20}}},
    {"Reedcutter",
     "reedcutter",
     2,
     "Works the marsh banks with a hooked blade and a flat boat.",
     true,
     false,
     "",
     45,
     25,
     10,
     {{"Lumberjacking", 40}, {"Fishing", 35}, {"Camping", 25}}},
    {"Wayfarers",
     "wayfarers",
     3,
     "Folk of the long roads: choose one of them.",
     true,
     true,
     "Drover Peddler Tollkeeper",
     0,
     0,
     0,
     {}},
    {"Drover",
     "drover",
     4,
     "Brings herds from the uplands to the market towns.",
     false,
     false,
     "",
     50,
     20,
     10,
     {{"Herding", 50}, {"AnimalLore", 30}, {"Veterinary", 20}}},
    {"Peddler",
     "peddler",
     5,
     "Carries needles, ribbons and news from door to door.",
     false,
     false,
     "",
     20,
     30,
     30,
     {{"ItemID", 40}, {"Begging", 30}, {"Snooping", 30}}},
    {"Tollkeeper",
     "tollkeeper",
     6,
     "Guards a bridge and counts what crosses it.",
     false,
     false,
     "",
     40,
     20,
     20,
     {{"Tactics", 50}, {"Swordsmanship", 30}, {"ArmsLore", 20}}},
};

// Each profession takes two consecutive ids, the name and then the description. Number 1 gets
// 1072400 and 1072401, number 4 gets 1072406 and 1072407. Numbers start at 1 and must be unique,
// or two professions would share texts.
int32_t NameCliloc(const SampleProfession& profession)
{
    return kFirstNameCliloc + 2 * (profession.number - 1);
}

} // namespace

Bytes BuildProfessionsFile()
{
    std::string text = "# Sample professions\r\n";
    for (const SampleProfession& p : kProfessions)
    {
        // Icons also go in twos, leaving room for the pressed face: number 4 gets 5571 + 6 = 5577,
        // pressed 5578.
        const int icon = kFirstProfessionIcon + 2 * (p.number - 1);
        text += "Begin\r\n";
        text += "\tName \"" + std::string(p.name) + "\"\r\n";
        text += "\tTrueName \"" + std::string(p.trueName) + "\"\r\n";
        text += "\tDesc " + std::to_string(p.number) + "\r\n";
        text += "\tNameId " + std::to_string(NameCliloc(p)) + "\r\n";
        text += "\tDescId " + std::to_string(NameCliloc(p) + 1) + "\r\n";
        // The line is left out rather than written as false; members of a category are reached
        // through its Children line, which repeats their names.
        if (p.topLevel)
            text += "\tTopLevel true\r\n";
        text += "\tGump " + std::to_string(icon) + "\r\n";
        text += std::string("\tType ") + (p.category ? "Category" : "Profession") + "\r\n";
        // A category writes its members in place of stats and skills. This branch also keeps its
        // null skill keywords away from std::string, which must not be built from a null pointer.
        if (p.category)
            text += "\tChildren " + std::string(p.children) + "\r\n";
        else
        {
            text += "\tStat Str " + std::to_string(p.strength) + "\r\n";
            text += "\tStat Dex " + std::to_string(p.dexterity) + "\r\n";
            text += "\tStat Int " + std::to_string(p.intelligence) + "\r\n";
            for (const SampleSkill& skill : p.skills)
                text += "\tSkill " + std::string(skill.keyword) + " " + std::to_string(skill.value) + "\r\n";
        }
        text += "End\r\n\r\n";
    }
    return Bytes(text.begin(), text.end());
}

void AddProfessionTexts(std::map<int32_t, std::string>& english)
{
    for (const SampleProfession& p : kProfessions)
    {
        // Assignment replaces a text already stored under the same id; the six professions occupy
        // 1072400 to 1072411.
        english[NameCliloc(p)] = p.name;
        english[NameCliloc(p) + 1] = p.description;
    }
}

} // namespace sampledata
