// The scroll choice's server-list caption and its wide texts.

#include "ControlTestSupport.h"
#include "data/Cliloc.h"
#include "gump/controls/ScrollChoiceGump.h"
#include "gump/controls/UnicodeInputControlGump.h"

using namespace gumptest;

namespace
{

class ScrollChoiceTest : public controltest::ControlFixture
{
protected:
    void TearDown() override
    {
        g_clilocTable.Clear();
        ControlFixture::TearDown();
    }
};

TEST_F(ScrollChoiceTest, ServerListModeShowsItsCaptionField)
{
    g_clilocTable.Set(1044580, "Sort by:");
    auto* const list = new CScrollChoiceGump(nullptr, 3500, 150, 90, 400, 316, nullptr, true, false);
    AddGump(list, nullptr);
    CUnicodeInputControlGump* caption = nullptr;
    for (CGump* child = list->m_firstChild; child != nullptr; child = child->m_next)
        if (child->IsUnicodeInputControl())
            caption = static_cast<CUnicodeInputControlGump*>(child);
    ASSERT_NE(caption, nullptr);
    // Under the frame, 40 above the list's bottom: (0, 276), 160 x 30, in white, taking no focus.
    EXPECT_EQ(caption->m_x, 0);
    EXPECT_EQ(caption->m_y, 316 - 40);
    EXPECT_EQ(caption->m_width, 160);
    EXPECT_EQ(caption->m_height, 30);
    EXPECT_EQ(caption->m_textColour, 0x7FFF);
    EXPECT_EQ(caption->m_focusable, 0);
    EXPECT_EQ(caption->m_maximum, 30);
    EXPECT_EQ(caption->Text(), u"Sort by:");

    // A list that is not a server list has none.
    auto* const plain = new CScrollChoiceGump(nullptr, 3500, 10, 10, 100, 100, nullptr, false, false);
    AddGump(plain, nullptr);
    for (CGump* child = plain->m_firstChild; child != nullptr; child = child->m_next)
        EXPECT_FALSE(child->IsUnicodeInputControl());
}

TEST_F(ScrollChoiceTest, WideTextsKeepTheLimits)
{
    auto* const list = new CScrollChoiceGump(nullptr, 3500, 10, 10, 180, 140, nullptr, false, true);
    AddGump(list, nullptr);
    // Only rows that exist take a wide text, cut to 79 units like the first texts.
    list->SetWideText(0, u"nothing yet");
    list->AddChoice(1, "one", 0);
    EXPECT_TRUE(list->WideText(0).empty());
    list->SetWideText(0, std::u16string(500, u'w'));
    EXPECT_EQ(list->WideText(0).size(), CScrollChoiceGump::kMaxTextChars);
    list->SetWideText(5, u"past the count");
    list->SetWideText(-1, u"before the first");
    list->Render();
    // Resetting empties every text of every record, the wide ones too.
    list->ResetChoices();
    EXPECT_EQ(list->Count(), 1);
    EXPECT_TRUE(list->ChoiceText(0).empty());
    EXPECT_TRUE(list->WideText(0).empty());
}

} // namespace
