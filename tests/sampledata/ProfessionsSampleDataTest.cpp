// The sample "prof.txt" read with the client's own parser: every block is whole, the professions give the
// sums the creation sliders keep, the categories' children exist, and the names and descriptions are in
// the English cliloc file.
#include "data/Cliloc.h"
#include "net/screens/Professions.h"
#include "sampledata/SampleData.h"

#include <gtest/gtest.h>
#include <set>

namespace
{

// Parses the generated profession list and checks each record by itself, then the links between
// records. The lookup helper returns a pointer into the caller's file list, or null when the name
// is absent, so the list has to outlive the pointer. A first pass over the records collects their
// names and tests texts, stats and skills; a second resolves child names against the collected
// set.
const sampledata::Bytes* FindFile(const std::vector<sampledata::SampleFile>& files, const std::string& name)
{
    for (const sampledata::SampleFile& file : files)
        if (file.name == name)
            return &file.bytes;
    return nullptr;
}

TEST(ProfessionsSampleDataTest, TheSampleProfessionsReadWholeAndKeepTheSlidersSums)
{
    const std::vector<sampledata::SampleFile> files = sampledata::BuildSampleData();
    const sampledata::Bytes* const prof = FindFile(files, "prof.txt");
    const sampledata::Bytes* const cliloc = FindFile(files, "cliloc.enu");
    ASSERT_NE(prof, nullptr);
    ASSERT_NE(cliloc, nullptr);

    std::vector<std::unique_ptr<ProfessionRecord>> records;
    // The parser's complaints are expected on stderr, so an empty capture stands for a clean read.
    testing::internal::CaptureStderr();
    ParseProfessions(std::string_view(reinterpret_cast<const char*>(prof->data()), prof->size()), records);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_GE(records.size(), 4U);

    CClilocTable texts;
    texts.LoadBytes(*cliloc, "cliloc.enu");
    std::set<std::string> names;
    std::set<int32_t> numbers;
    size_t topLevel = 0;
    for (const std::unique_ptr<ProfessionRecord>& record : records)
    {
        SCOPED_TRACE(record->name);
        EXPECT_TRUE(names.insert(record->name).second) << "names are unique";
        EXPECT_TRUE(numbers.insert(record->professionNumber).second) << "numbers are unique";
        EXPECT_GT(record->professionNumber, 0) << "0 is the advanced choice";
        EXPECT_NE(texts.Find(record->nameCliloc), nullptr);
        EXPECT_NE(texts.Find(record->descriptionCliloc), nullptr);
        EXPECT_NE(record->iconArt, 0);
        // Counted before the category branch, so top-level categories are included as well.
        topLevel += record->topLevel ? 1 : 0;
        if (record->category)
        {
            EXPECT_FALSE(record->children.empty());
            // Categories are held to no stat or skill rules.
            continue;
        }
        // The stats page's bounds: stats 10..60 adding up to 80, three different skills 0..50 adding up
        // to 100.
        EXPECT_EQ(record->strength + record->dexterity + record->intelligence, 80);
        for (const uint16_t stat : {record->strength, record->dexterity, record->intelligence})
        {
            EXPECT_GE(stat, 10);
            // With a sum of 80 and a minimum of 10, the largest possible stat is 80 - 10 - 10 =
            // 60.
            EXPECT_LE(stat, 60);
        }
        ASSERT_EQ(record->skills.size(), 3U);
        std::set<uint16_t> ids;
        int sum = 0;
        for (const ProfessionSkill& skill : record->skills)
        {
            EXPECT_LT(skill.id, 55) << "a keyword of the skill table";
            EXPECT_LE(skill.value, 50);
            ids.insert(skill.id);
            sum += skill.value;
        }
        // Ids must differ because a repeated skill could still reach the sum: 50 + 50 + 0 = 100
        // passes with three distinct ids and fails here with two alike.
        EXPECT_EQ(ids.size(), 3U);
        EXPECT_EQ(sum, 100);
    }
    EXPECT_GE(topLevel, 2U);
    // Runs only after all names are known, since a category may list a child that comes later in
    // the file.
    for (const std::unique_ptr<ProfessionRecord>& record : records)
        for (const std::string& child : record->children)
            EXPECT_EQ(names.count(child), 1U) << record->name << " lists " << child;
}

} // namespace
