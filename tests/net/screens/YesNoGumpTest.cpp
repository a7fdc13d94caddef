// The yes/no box driven through the window procedure with synthetic art of known sizes.

#include "net/screens/YesNoGump.h"

#include "LoginScreensTestSupport.h"
#include "gump/GumpManager.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

std::vector<std::string> g_answers;

void RecordYes(CGump* box)
{
    g_answers.emplace_back("yes");
    box->Destroy(1);
}

void RecordNo(CGump* box)
{
    g_answers.emplace_back("no");
    box->Destroy(1);
}

// The login screens' fixture: the box is one of their dialogs.
class YesNoGumpTest : public loginscreentest::LoginScreenFixture
{
protected:
    void SetUp() override
    {
        LoginScreenFixture::SetUp();
        m_art.AddSolid(CYesNoGump::kBackgroundArt, 180, 110, 0x1111);
        for (uint32_t id = 2071; id <= 2076; ++id)
            m_art.AddSolid(id, 20, 20, static_cast<uint16_t>(0x0100 + id % 256));
        g_answers.clear();
    }
    void TearDown() override
    {
        g_answers.clear();
        LoginScreenFixture::TearDown();
    }
    static CYesNoGump* Open()
    {
        auto* const box = new CYesNoGump("Go on?", RecordYes, RecordNo, nullptr);
        AddGump(box, nullptr);
        return box;
    }
};

TEST_F(YesNoGumpTest, TheBoxIsCentredModalAndEachButtonAnswersOnce)
{
    struct Row
    {
        int32_t buttonX; // in the box
        const char* answer;
    };
    for (const Row row : {Row{100, "yes"}, Row{37, "no"}})
    {
        g_answers.clear();
        CYesNoGump* const box = Open();
        // 180 x 110 in the 640 x 480 game area.
        EXPECT_EQ(box->m_x, 230);
        EXPECT_EQ(box->m_y, 185);
        EXPECT_EQ(g_modalGump, box);
        // Enter, Escape and a right click leave it open.
        Key(platform::Key::Enter);
        Key(platform::Key::Escape);
        RightClick(230 + 50, 185 + 50);
        ASSERT_EQ(FindGumpByDebugName("YesNo gump"), box);
        EXPECT_TRUE(g_answers.empty());

        Click(230 + row.buttonX + 10, 185 + 75 + 10);
        EXPECT_EQ(g_answers, std::vector<std::string>{row.answer});
        EXPECT_EQ(FindGumpByDebugName("YesNo gump"), nullptr);
        EXPECT_EQ(g_modalGump, nullptr);
    }
}

} // namespace
