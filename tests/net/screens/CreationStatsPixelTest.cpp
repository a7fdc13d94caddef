// The stats page of character creation drawn with the sample data's art, fonts, professions and texts:
// the top level of professions, and the advanced mode with its sliders, fields and the open skill list.
// A mismatch writes the picture beside the build.

#include "data/Cliloc.h"
#include "gump/controls/ControlPixelSupport.h"
#include "net/screens/CharacterCreationRecord.h"
#include "net/screens/CreationStatsGump.h"
#include "net/screens/ProfessionButtonGump.h"
#include "net/screens/Professions.h"
#include "sampledata/ProfessionsWriter.h"
#include "sampledata/SkillsWriter.h"
#include "windows/character/CharacterServices.h"

#include <gtest/gtest.h>
#include <map>

namespace
{

class CreationStatsPixelTest : public controltest::ControlPixelFixture
{
protected:
    void SetUp() override
    {
        ControlPixelFixture::SetUp();
        std::map<int32_t, std::string> texts;
        sampledata::AddProfessionTexts(texts);
        for (auto& [number, text] : texts)
            g_clilocTable.Set(number, text);
        g_clilocTable.Set(3000326, "Choose a Trade for Your Character");
        for (int32_t skill = 0; skill < sampledata::kSkillCount; ++skill)
        {
            const std::string_view name = sampledata::SkillName(skill);
            SetSkillName(skill, std::u16string(name.begin(), name.end()).c_str());
        }
        const sampledata::Bytes prof = sampledata::BuildProfessionsFile();
        g_professions.clear();
        ParseProfessions(std::string_view(reinterpret_cast<const char*>(prof.data()), prof.size()),
                         g_professions);
        testing::internal::CaptureStderr(); // art the sample data does not have, named in the log
        m_page = OpenCreationStatsPage();
    }
    void TearDown() override
    {
        static_cast<void>(testing::internal::GetCapturedStderr());
        if (CCreationStatsGump* const page = GetCreationStatsGump())
            page->Destroy(1);
        g_professions.clear();
        g_clilocTable.Clear();
        for (int32_t skill = 0; skill < sampledata::kSkillCount; ++skill)
            SetSkillName(skill, u"");
        g_characterCreationRecord = {};
        g_creationAdvancedMode = false;
        ControlPixelFixture::TearDown();
    }

    CCreationStatsGump* m_page = nullptr;
};

TEST_F(CreationStatsPixelTest, TheTopLevelOfProfessions)
{
    ASSERT_EQ(m_page->ProfessionButtons().size(), 4U);
    ExpectPicture({0, 0, 640, 480}, 0x972dc1857b7ea4beull, "creation-stats-professions");
}

TEST_F(CreationStatsPixelTest, TheAdvancedModeWithTheSkillListOpen)
{
    m_page->OnProfessionButton(m_page->ProfessionButtons().back());
    ASSERT_TRUE(g_creationAdvancedMode);
    m_page->OnCreationEvent(CCreationStatsGump::kFirstSkillFieldEvent + 1);
    ExpectPicture({0, 0, 640, 480}, 0x87025de58395ee3cull, "creation-stats-advanced");
}

} // namespace
