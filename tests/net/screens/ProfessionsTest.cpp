// The profession file: its keyword lines, the skill keywords, and a malformed file whose bad lines are
// refused one by one with a log line while the good blocks around them are kept.

#include "net/screens/Professions.h"

#include "data/Cliloc.h"

#include <algorithm>
#include <gmock/gmock.h>
#include <string>

namespace
{

using testing::ElementsAre;
using testing::HasSubstr;

struct Parsed
{
    std::vector<std::unique_ptr<ProfessionRecord>> records;
    std::string log;
};

Parsed Parse(std::string_view text)
{
    Parsed out;
    testing::internal::CaptureStderr();
    ParseProfessions(text, out.records);
    out.log = testing::internal::GetCapturedStderr();
    return out;
}

size_t CountLines(const std::string& text)
{
    return static_cast<size_t>(std::count(text.begin(), text.end(), '\n'));
}

TEST(ProfessionsTest, EveryKeywordFillsItsField)
{
    // Keywords in mixed case, CR LF line ends, quotes around the name and the children.
    const Parsed parsed = Parse("Begin\r\n"
                                "  name \"Lampwright\"\r\n"
                                "\tTrueName \"the lamp maker of Quenby\"\r\n"
                                "DESC 7\r\n"
                                "NameId 1072400\r\n"
                                "DescId 1072401\r\n"
                                "TopLevel TRUE\r\n"
                                "Gump 5571\r\n"
                                "Type profession\r\n"
                                "Stat Str 25\r\n"
                                "Stat dex 35\r\n"
                                "Stat INT 20\r\n"
                                "Skill Magery 50\r\n"
                                "Skill tinkering, 30\r\n"
                                "Skill Glassblowing 20\r\n"
                                "Skill Alchemy 0\r\n"
                                "Colour red\r\n"
                                "End\r\n"
                                "Begin\n"
                                "Name Wayfarers\n"
                                "Type Category\n"
                                "TopLevel maybe\n"
                                "Children \"Lampwright\", Reedcutter.Peddler\tDrover\n"
                                "End\n");
    EXPECT_EQ(parsed.log, "");
    ASSERT_EQ(parsed.records.size(), 2U);
    const ProfessionRecord& lamp = *parsed.records[0];
    EXPECT_EQ(lamp.name, "Lampwright");
    EXPECT_EQ(lamp.trueName, "the lamp maker of Quenby");
    EXPECT_EQ(lamp.professionNumber, 7);
    EXPECT_EQ(lamp.nameCliloc, 1072400);
    EXPECT_EQ(lamp.descriptionCliloc, 1072401);
    EXPECT_TRUE(lamp.topLevel);
    EXPECT_EQ(lamp.iconArt, 5571);
    EXPECT_FALSE(lamp.category);
    EXPECT_EQ(lamp.strength, 25);
    EXPECT_EQ(lamp.dexterity, 35);
    EXPECT_EQ(lamp.intelligence, 20);
    // Magery is keyword 25, Tinkering 37, Alchemy 0; a keyword not in the table keeps its place as 65535.
    EXPECT_THAT(lamp.skills, ElementsAre(ProfessionSkill{25, 50}, ProfessionSkill{37, 30},
                                         ProfessionSkill{65535, 20}, ProfessionSkill{0, 0}));
    EXPECT_TRUE(lamp.children.empty());
    EXPECT_EQ(lamp.parent, nullptr);

    const ProfessionRecord& group = *parsed.records[1];
    EXPECT_TRUE(group.category);
    EXPECT_FALSE(group.topLevel) << "only \"true\" sets the top-level flag";
    EXPECT_THAT(group.children, ElementsAre("Lampwright", "Reedcutter", "Peddler", "Drover"));
}

TEST(ProfessionsTest, SkillKeywordsCountFromZeroWithoutRegardToCase)
{
    struct Case
    {
        const char* keyword;
        int32_t id;
    };
    // Positions in the keyword table: the first, a few in between, the last, and words not in it.
    const Case cases[] = {
        {"Alchemy", 0},  {"alchemy", 0},       {"ItemID", 3},        {"Magery", 25}, {"RESISTINGSPELLS", 26},
        {"Stealth", 47}, {"Spellweaving", 54}, {"Glassblowing", -1}, {"", -1},       {"Alchemy ", -1}};
    for (const Case& c : cases)
        EXPECT_EQ(SkillIdFromKeyword(c.keyword), c.id) << '"' << c.keyword << '"';
}

TEST(ProfessionsTest, AMalformedFileRefusesItsBadLinesAndKeepsItsGoodBlocks)
{
    const std::string longLine = "Name " + std::string(260, 'x');
    const std::string longName = "Name " + std::string(140, 'y');
    const std::string text = "Name Stray\n"          // 1: before any block
                             "End\n"                 // 2: no block to end
                             "Begin\n"               // 3
                             "Name Reedcutter\n"     // 4
                             "Desc\n"                // 5: no value
                             "Desc twelve\n"         // 6: not a number
                             "Gump 12x\n"            // 7: not a number
                             "Stat Luck 30\n"        // 8: no such stat
                             "Stat Str\n"            // 9: no value after the stat
                             "Skill Fishing 70000\n" // 10: past 16 bits
                             "TrueName unquoted\n"   // 11: no quotes
                             "Skill Fishing 40\n"    // 12: good
                             + longLine + "\n"       // 13: longer than 254 characters
                             + longName +
                             "\n"                 // 14: kept, cut to 127 characters
                             "End\n"              // 15
                             "Begin\n"            // 16: this block never ends...
                             "Name Peddler\n"     // 17
                             "Begin\n"            // 18: ...so it is dropped here
                             "Name Drover\n"      // 19
                             "Desc 4\n"           // 20
                             "End\n"              // 21
                             "Begin\n"            // 22: open at the end of the text
                             "Name Tollkeeper\n"; // 23
    const Parsed parsed = Parse(text);
    ASSERT_EQ(parsed.records.size(), 2U);
    const ProfessionRecord& reed = *parsed.records[0];
    EXPECT_EQ(reed.name, std::string(127, 'y'));
    EXPECT_EQ(reed.professionNumber, 0);
    EXPECT_EQ(reed.iconArt, 0);
    EXPECT_EQ(reed.strength, 0);
    EXPECT_EQ(reed.trueName, "");
    EXPECT_THAT(reed.skills, ElementsAre(ProfessionSkill{18, 40}));
    EXPECT_EQ(parsed.records[1]->name, "Drover");
    EXPECT_EQ(parsed.records[1]->professionNumber, 4);

    for (const char* line : {"line 1 ", "line 2 ", "line 5 ", "line 6 ", "line 7 ", "line 8 ", "line 9 ",
                             "line 10 ", "line 11 ", "line 13 ", "line 14:", "line 18 "})
        EXPECT_THAT(parsed.log, HasSubstr(line));
    EXPECT_THAT(parsed.log, HasSubstr("no \"End\""));
    // Eleven refused lines (the dropped block among them), the cut name and the block left open: one log
    // line each.
    EXPECT_EQ(CountLines(parsed.log), 13U) << parsed.log;
}

TEST(ProfessionsTest, AnEmptyOrBlankTextGivesNoRecordAndNoComplaint)
{
    for (const char* text : {"", "\n\n", "   \t\r\n", "Colour blue\n"})
    {
        const Parsed parsed = Parse(text);
        EXPECT_TRUE(parsed.records.empty()) << text;
        EXPECT_EQ(parsed.log, "") << text;
    }
}

} // namespace

namespace
{

TEST(ProfessionsTest, NamesAndDescriptionsComeFromTheFirstRecordWithTheNumber)
{
    g_professions.clear();
    testing::internal::CaptureStderr();
    ParseProfessions("Begin\nName Drover\nDesc 5\nNameId 1072500\nDescId 1072501\nEnd\n"
                     "Begin\nName Drover2\nDesc 5\nNameId 1072502\nDescId 1072503\nEnd\n",
                     g_professions);
    static_cast<void>(testing::internal::GetCapturedStderr());
    g_clilocTable.Set(1061225, "Pick a trade.");
    g_clilocTable.Set(1061226, "Set it all by hand.");
    g_clilocTable.Set(1072500, "Drover");
    g_clilocTable.Set(1072501, "Brings herds down.");
    g_clilocTable.Set(1072502, "Second drover");
    struct Case
    {
        int32_t number;
        const char16_t* name;
        const char16_t* description;
    };
    // -1 and 0 have their own descriptions and no name; 5 is the first record's; 9 has no record.
    const Case cases[] = {{-1, u"", u"Pick a trade."},
                          {0, u"", u"Set it all by hand."},
                          {5, u"Drover", u"Brings herds down."},
                          {9, u"", u""}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(GetProfessionName(c.number), c.name) << c.number;
        EXPECT_EQ(GetProfessionDescription(c.number), c.description) << c.number;
    }
    EXPECT_EQ(FindProfession("DROVER"), g_professions[0].get());
    EXPECT_EQ(FindProfession("Drove"), nullptr);
    g_clilocTable.Clear();
    g_professions.clear();
}

} // namespace
