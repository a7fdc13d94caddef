#include "SpeechTestSupport.h"
#include "platform/Clock.h"
#include "render/SpanRoutines.h"

#include <string>

namespace
{

using testsupport::kBlockGlyphHeight;
using testsupport::kBlockGlyphWidth;

class BarkGumpTest : public SpeechTest
{
protected:
    static constexpr uint32_t kSpeaker = 0x00000100;

    void SetUp() override
    {
        SpeechTest::SetUp();
        m_speaker = UpdateObjectFromServer(Item(kSpeaker, 400, 102, 100));
        ASSERT_NE(m_speaker, nullptr);
        CentreViewScrollOn(100, 100, 0);
        // Without body art the speaker has no drawn rectangle: give it one in the middle of the view.
        const int32_t x = GetViewScrollX() + 300;
        const int32_t y = GetViewScrollY() + 200;
        m_speaker->SetRectForTests({x, y, x + 40, y + 60});
    }
    // The speaker's reference point: its rectangle's centre less the scroll, and its top less the scroll + 4.
    [[nodiscard]] int32_t AnchorX() const
    {
        return (m_speaker->GetRect().left + m_speaker->GetRect().right) / 2 - GetViewScrollX();
    }
    [[nodiscard]] int32_t AnchorY() const { return m_speaker->GetRect().top - GetViewScrollY() + 4; }

    CItem* m_speaker = nullptr;
};

TEST_F(BarkGumpTest, BarksStackOverTheSpeakerAndKeepTheirOwnTime)
{
    // Two one-line barks then one of two lines (a 50-character text wraps at 200 pixels: 33 blocks a line).
    CBarkGump* const first = ShowBark(m_speaker, "hello", 0, 3, nullptr, false);
    ASSERT_NE(first, nullptr);
    const int32_t width = 5 * kBlockGlyphWidth;
    EXPECT_EQ(first->m_width, width);
    EXPECT_EQ(first->m_height, kBlockGlyphHeight);
    EXPECT_EQ(first->GetX(), AnchorX() - width / 2);
    EXPECT_EQ(first->GetY(), AnchorY() - kBlockGlyphHeight);
    EXPECT_EQ(first->GetLife(), 4000u); // one line x 100 x 40 ms

    CBarkGump* const second = ShowBark(m_speaker, "again", 0, 3, nullptr, false);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetY(), AnchorY() - kBlockGlyphHeight);
    EXPECT_EQ(first->GetY(), AnchorY() - 2 * kBlockGlyphHeight);

    const std::string wrapped = "aaaa bbbb cccc dddd eeee ffff gggg hhhh iiii jjjj";
    CBarkGump* const third = ShowBark(m_speaker, wrapped.c_str(), 0, 3, nullptr, false);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->m_height, 2 * kBlockGlyphHeight);
    EXPECT_EQ(third->GetLife(), 8000u);
    EXPECT_EQ(second->GetY(), AnchorY() - 3 * kBlockGlyphHeight);
    EXPECT_EQ(first->GetY(), AnchorY() - 4 * kBlockGlyphHeight);
    EXPECT_EQ(CountChain(m_speaker), 3);
    EXPECT_EQ(GetNewestBark(m_speaker), third);
    EXPECT_EQ(JournalLines(), (std::vector<std::string>{"hello", "again", wrapped}));

    // Expiry: the one-line barks go after 4000 ms (not at 4000), the two-line one after 8000.
    Ticks() += 4000;
    UpdateGumps();
    EXPECT_EQ(CountChain(m_speaker), 3);
    Ticks() += 1;
    UpdateGumps();
    EXPECT_EQ(CountChain(m_speaker), 1);
    EXPECT_EQ(GetNewestBark(m_speaker), third);
    Ticks() += 4000;
    UpdateGumps();
    EXPECT_EQ(GetNewestBark(m_speaker), nullptr);
}

TEST_F(BarkGumpTest, BarksFollowTheirOwnerWhenTheViewScrolls)
{
    CBarkGump* const bark = ShowBark(m_speaker, "hi", 0, 3, nullptr, false);
    ASSERT_NE(bark, nullptr);
    const int32_t x = bark->GetX();
    const int32_t y = bark->GetY();
    SetViewScroll(GetViewScrollX() + 10, GetViewScrollY() - 7);
    UpdateGumps();
    EXPECT_EQ(bark->GetX(), x - 10);
    EXPECT_EQ(bark->GetY(), y + 7);
    // The player's own barks stay where they were made.
    CBarkGump* const own = ShowBark(g_playerMobile, "me", 0, 3, nullptr, false);
    ASSERT_NE(own, nullptr);
    const int32_t ownX = own->GetX();
    SetViewScroll(GetViewScrollX() + 10, GetViewScrollY());
    UpdateGumps();
    EXPECT_EQ(own->GetX(), ownX);
}

TEST_F(BarkGumpTest, AddBarkTrimsToTwoAndKeptBarksSurviveReplacement)
{
    auto* const speaker = static_cast<CStaticObject*>(m_speaker);
    speaker->AddBark("kept", 0, 3, nullptr, true);
    for (const char* text : {"one", "two", "three"})
        speaker->AddBark(text, 0, 3, nullptr, false);
    // Each AddBark trims the unkept oldest to at most two before adding: kept, two, three.
    std::vector<std::string> chain;
    for (const CBarkGump* bark = GetNewestBark(m_speaker); bark != nullptr; bark = bark->GetOlder())
        chain.push_back(bark->GetText());
    EXPECT_EQ(chain, (std::vector<std::string>{"three", "two", "kept"}));
    speaker->ReplaceBark("now", 0, 3, nullptr, false);
    chain.clear();
    for (const CBarkGump* bark = GetNewestBark(m_speaker); bark != nullptr; bark = bark->GetOlder())
        chain.push_back(bark->GetText());
    EXPECT_EQ(chain, (std::vector<std::string>{"now", "kept"}));
}

TEST_F(BarkGumpTest, TheSystemColumnDropsItsOldestButNeverTheNewBark)
{
    // The column sits 45 pixels above the bottom; 31 lines of 15 fit under the 479-pixel limit, 32 do not.
    for (int line = 0; line < 40; ++line)
        ShowSystemMessage(0, 3, ("line " + std::to_string(line)).c_str());
    EXPECT_EQ(CountChain(nullptr), 31);
    ASSERT_NE(g_systemBarks, nullptr);
    EXPECT_EQ(g_systemBarks->GetText(), "line 39");
    EXPECT_EQ(g_systemBarks->GetX(), 0);
    // Stacked bottom up from the newest without gaps.
    for (const CBarkGump* bark = g_systemBarks; bark->GetOlder() != nullptr; bark = bark->GetOlder())
        EXPECT_EQ(bark->GetOlder()->GetY() + bark->GetOlder()->m_height, bark->GetY());
    EXPECT_EQ(g_journalCount, 40);
}

TEST_F(BarkGumpTest, JournalCopiesFollowTheFontAndThePrefix)
{
    // Font 8 is shown but not journaled; the prefix is journaled but not shown, and is used up.
    ASSERT_NE(ShowBark(m_speaker, "quiet", 0, 8, nullptr, false), nullptr);
    SetBarkSpeakerName("Ann");
    g_barkPrefixMode = kBarkPrefixSpeaker;
    CBarkGump* const said = ShowBark(m_speaker, "hello", 0, 3, nullptr, false);
    ASSERT_NE(said, nullptr);
    EXPECT_EQ(said->GetText(), "hello");
    g_barkPrefixMode = kBarkPrefixYouSee;
    ASSERT_NE(ShowUnicodeBark(m_speaker, u"a rock", 0, 3, nullptr, nullptr), nullptr);
    ASSERT_NE(ShowUnicodeBark(nullptr, u"plain", 0, 3, nullptr, nullptr), nullptr);
    EXPECT_EQ(JournalLines(), (std::vector<std::string>{"Ann: hello", "You see: a rock", "plain"}));
    EXPECT_EQ(g_barkPrefixMode, kBarkPrefixNone);
}

TEST_F(BarkGumpTest, AnItemInAClosedContainerIsJournaledButNotShown)
{
    ASSERT_TRUE(PutBagWithItem(0x40000010, 101, 101, 0x40000011));
    CItem* const inside = FindObjectBySerial(0x40000011);
    ASSERT_NE(inside, nullptr);
    EXPECT_EQ(ShowBark(inside, "inside", 0, 3, nullptr, false), nullptr);
    EXPECT_EQ(GetNewestBark(inside), nullptr);
    EXPECT_EQ(JournalLines(), (std::vector<std::string>{"inside"}));
}

TEST_F(BarkGumpTest, AnEmptyTextIsTheSizeOfOneSpaceAndRightClickRemovesIt)
{
    CBarkGump* const bark = ShowBark(m_speaker, "", 0, 3, nullptr, false);
    ASSERT_NE(bark, nullptr);
    EXPECT_EQ(bark->m_width, kBlockGlyphWidth);
    EXPECT_EQ(bark->m_height, kBlockGlyphHeight);
    bark->OnRightMouseUp(0, 0);
    EXPECT_EQ(GetNewestBark(m_speaker), nullptr);
}

TEST_F(BarkGumpTest, DeletingTheOwnerDeletesItsBarks)
{
    ASSERT_NE(ShowBark(m_speaker, "bye", 0, 3, nullptr, false), nullptr);
    ASSERT_NE(ShowBark(m_speaker, "now", 0, 3, nullptr, false), nullptr);
    DeleteObjectFromServer(kSpeaker);
    for (CGump* gump = g_topGump; gump != nullptr; gump = gump->m_next)
        EXPECT_FALSE(gump->IsWorldText());
}

TEST_F(BarkGumpTest, ABarkUnderAnotherIsDrawnHalfOverTheView)
{
    // A second speaker with the same rectangle: its one-block bark covers the middle of the first one's four.
    CItem* const other = UpdateObjectFromServer(Item(kSpeaker + 1, 400, 102, 100));
    ASSERT_NE(other, nullptr);
    other->SetRectForTests(m_speaker->GetRect());
    CBarkGump* const under = ShowBark(m_speaker, "aaaa", 0, 3, nullptr, false);
    CBarkGump* const over = ShowBark(other, "b", 0, 3, nullptr, false);
    ASSERT_NE(under, nullptr);
    ASSERT_NE(over, nullptr);
    EXPECT_TRUE(IsCoveredByBark(under));
    EXPECT_FALSE(IsCoveredByBark(over));
    g_backBuffer.SetViewPosition(0, 0);
    for (int32_t y = 0; y < kHeight; ++y)
        for (int32_t x = 0; x < kWidth; ++x)
            g_backBuffer.ViewPixel(x, y) = 0;
    DrawGumps({0, 0, kWidth, kHeight});
    const auto shown = [this](int32_t x, int32_t y) { return m_frame[size_t(y) * kWidth + size_t(x)]; };
    // The block glyphs are 0x4210: half over black is ((0 + 0x4210) >> 1) | 1 = 0x2109; the top bark is
    // copied as it is.
    EXPECT_EQ(shown(under->GetX() + 1, under->GetY() + 1), 0x2109);
    EXPECT_EQ(shown(over->GetX() + 1, over->GetY() + 1), 0x4210);
}

TEST(BarkPixels, OutlineSurroundsTextButNotTheBorder)
{
    // A 5 x 4 block with one text pixel at (2, 1): its eight neighbours become the outline colour 1.
    std::vector<uint16_t> pixels(5 * 4, 0);
    pixels[1 * 5 + 2] = 0x7FFF;
    DrawTextOutline(pixels.data(), 5, 5, 4, 1);
    const std::vector<uint16_t> expected = {
        0, 1, 1,      1, 0, //
        0, 1, 0x7FFF, 1, 0, //
        0, 1, 1,      1, 0, //
        0, 0, 0,      0, 0,
    };
    EXPECT_EQ(pixels, expected);
}

TEST(BarkPixels, OutlineFollowsRowsWiderThanThePicture)
{
    // The same picture in rows of 8 (a block's rows are rounded up): the outline stands around the text
    // pixel in its own row, and the three pixels past each row's picture stay as they were.
    constexpr uint16_t kPad = 0x1234;
    std::vector<uint16_t> pixels(8 * 4, 0);
    for (size_t row = 0; row < 4; ++row)
        for (size_t x = 5; x < 8; ++x)
            pixels[row * 8 + x] = kPad;
    pixels[1 * 8 + 2] = 0x7FFF;
    DrawTextOutline(pixels.data(), 8, 5, 4, 1);
    const std::vector<uint16_t> expected = {
        0, 1, 1,      1, 0, kPad, kPad, kPad, //
        0, 1, 0x7FFF, 1, 0, kPad, kPad, kPad, //
        0, 1, 1,      1, 0, kPad, kPad, kPad, //
        0, 0, 0,      0, 0, kPad, kPad, kPad,
    };
    EXPECT_EQ(pixels, expected);
}

TEST(BarkPixels, HalfBlendIn565NeverGivesZero)
{
    // 565: ((dst >> 1) & 0x7BEF) + ((src >> 1) & 0x7BEF), lowest bit forced on; a zero source is skipped.
    // Red 0xF800 over green 0x07E0: 0x7800 + 0x03E0 = 0x7BE0, then 0x7BE1.
    SetUse565(true);
    std::vector<uint16_t> destination = {0x07E0, 0x07E0};
    const std::vector<uint16_t> source = {0xF800, 0};
    BlendRowsHalf(1, 2, destination.data(), source.data(), 2, 2);
    SetUse565(false);
    EXPECT_EQ(destination, (std::vector<uint16_t>{0x7BE1, 0x07E0}));
}

} // namespace
