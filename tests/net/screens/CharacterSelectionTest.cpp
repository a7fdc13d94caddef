// The character-selection screen: its rows, selection by click, play (with and without the password box),
// delete with its confirmation box, the messages for empty rows and a full list, and Escape.

#include "LoginScreensTestSupport.h"
#include "core/ClientConfig.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/InputControlGump.h"
#include "net/screens/CreationStatsGump.h"
#include "net/screens/DeleteCharGump.h"
#include "net/screens/LoginGump.h"
#include "net/screens/PlayCharGump.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{

// With 10 x 10 frame pieces: rows at (190, 150 + 40 k), 280 x 30; New at (190, 395), Delete at (408, 395),
// the OK arrow at (610, 435) and the back arrow at (586, 435), all 20 x 20.
constexpr int32_t kRowX = 200;
int32_t RowY(int32_t k)
{
    return 160 + 40 * k;
}

class CharacterSelectionTest : public loginscreentest::LoginScreenFixture
{
protected:
    void SetUp() override
    {
        LoginScreenFixture::SetUp();
        g_clientConfig.defaultChar = 0;
        OpenNewMainMenu();
    }
    // The list the CharacterList handler stores, then the screen it opens.
    CLoginGump* OpenWith(std::vector<CharacterSlot> slots)
    {
        g_characterSlots = {};
        for (size_t i = 0; i < slots.size() && i < g_characterSlots.size(); ++i)
            g_characterSlots[i] = slots[i];
        GetLoginScreens()->OpenCharacterSelectionScreen();
        return GetLoginGump();
    }
    static std::vector<std::string> RowNames(const CLoginGump& screen)
    {
        std::vector<std::string> names;
        for (int32_t k = 0; k < CLoginGump::kRowCount; ++k)
            names.push_back(screen.Row(k)->m_visible != 0 ? screen.Row(k)->Text() : "(hidden)");
        return names;
    }
};

TEST_F(CharacterSelectionTest, RowsAreAddedAndRemovedInOrder)
{
    CLoginGump* const screen =
        OpenWith({{0, "Arlen", ""}, {1, "Bryn", ""}, {2, "Cato", ""}, {3, "Dela", ""}});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->GetCharacterCount(), 4);
    screen->AddCharacter("", 5);
    EXPECT_EQ(screen->GetCharacterCount(), 4) << "an empty name adds nothing";
    // Removing row 2 of 4 moves rows 3 and 4 up with their slots and leaves row 4 hidden.
    screen->RemoveCharacter(1);
    EXPECT_THAT(RowNames(*screen), ElementsAre("Arlen", "Cato", "Dela", "(hidden)", "(hidden)", "(hidden)"));
    screen->RemoveCharacter(7);
    EXPECT_EQ(screen->GetCharacterCount(), 3) << "a slot that is not listed changes nothing";
    Click(kRowX, RowY(1));
    EXPECT_EQ(screen->SelectedRow(), 1);
    EXPECT_EQ(screen->SelectedSlot(), 2);
    EXPECT_EQ(screen->Row(1)->m_highlight, 1);
    EXPECT_EQ(screen->Row(0)->m_highlight, 0);

    // Six characters hide "New"; one fewer shows it again.
    screen->AddCharacter("Eske", 4);
    screen->AddCharacter("Fenn", 5);
    screen->AddCharacter("Gale", 6);
    EXPECT_EQ(screen->GetCharacterCount(), 6);
    EXPECT_EQ(screen->NewButton()->m_visible, 0);
    screen->AddCharacter("Hale", 7);
    EXPECT_EQ(screen->GetCharacterCount(), 6) << "the seventh has no row";
    screen->CreateNewCharacter();
    EXPECT_EQ(TopBoxText(), kTooManyCharactersText);
    TopBox()->Destroy(1);
    screen->RemoveCharacter(0);
    EXPECT_EQ(screen->NewButton()->m_visible, 1);
}

TEST_F(CharacterSelectionTest, PlayingWritesTheRowPositionAndHidesTheScreen)
{
    g_clientConfig.slotSpeechHues[4] = 77;
    g_clientConfig.slotEmoteHues[4] = 88;
    CLoginGump* const screen = OpenWith({{2, "Arlen", ""}, {4, "Bryn", ""}});
    ASSERT_NE(screen, nullptr);
    Click(kRowX, RowY(1));
    Click(615, 440);
    EXPECT_EQ(g_currentCharacterName, "Bryn");
    // DefaultChar is the row position (1), not the server slot (4); the hues are the slot's.
    EXPECT_EQ(g_clientConfig.defaultChar, 1);
    EXPECT_EQ(g_clientConfig.speechHue, 77);
    EXPECT_EQ(g_clientConfig.emoteHue, 88);
    EXPECT_EQ(screen->m_visible, 0);
}

TEST_F(CharacterSelectionTest, ACharacterWithAPasswordIsPlayedThroughThePasswordBox)
{
    CLoginGump* const screen = OpenWith({{0, "Arlen", ""}, {3, "Bryn", "sesame"}});
    ASSERT_NE(screen, nullptr);
    Click(kRowX, RowY(1));
    Key(platform::Key::Enter);
    auto* const box = dynamic_cast<CPlayCharGump*>(FindGumpByDebugName("PlayChar gump"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(screen->m_visible, 0);
    EXPECT_EQ(g_focusGump, box->PasswordEntry());
    Type("opensesame");
    EXPECT_EQ(box->PasswordEntry()->m_password, 1);
    Key(platform::Key::Enter);
    EXPECT_EQ(FindGumpByDebugName("PlayChar gump"), nullptr);
    EXPECT_EQ(g_clientConfig.characterPassword, "opensesame");
    EXPECT_EQ(g_currentCharacterName, "Bryn");
    EXPECT_EQ(screen->m_visible, 0) << "the play request keeps the screen hidden";

    // Cancelling the box (Escape) shows the screen again.
    screen->m_visible = 1;
    screen->PlaySelectedCharacter();
    ASSERT_NE(FindGumpByDebugName("PlayChar gump"), nullptr);
    Key(platform::Key::Escape);
    EXPECT_EQ(FindGumpByDebugName("PlayChar gump"), nullptr);
    EXPECT_EQ(screen->m_visible, 1);
}

TEST_F(CharacterSelectionTest, DeleteAsksFirstThenSendsTheSlot)
{
    CLoginGump* const screen = OpenWith({{0, "Arlen", ""}, {5, "Bryn", ""}});
    ASSERT_NE(screen, nullptr);
    Click(kRowX, RowY(1));
    Click(415, 400);
    auto* const box = dynamic_cast<CDeleteCharGump*>(FindGumpByDebugName("DeleteChar gump"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(screen->m_visible, 0);
    // 2 x 10 + 268 by 2 x 10 + 124, centred on 640 x 480.
    EXPECT_EQ(box->m_x, 176);
    EXPECT_EQ(box->m_y, 168);
    EXPECT_TRUE(TakeSentIds().empty()) << "nothing goes before the confirmation";

    // Cancel (at (164, 104) in the box) closes it and shows the screen again.
    Click(176 + 170, 168 + 110);
    EXPECT_EQ(FindGumpByDebugName("DeleteChar gump"), nullptr);
    EXPECT_EQ(screen->m_visible, 1);

    Click(415, 400);
    ASSERT_NE(FindGumpByDebugName("DeleteChar gump"), nullptr);
    Key(platform::Key::Enter);
    EXPECT_EQ(FindGumpByDebugName("DeleteChar gump"), nullptr);
    ASSERT_EQ(m_sink->sent.size(), 1u);
    const std::vector<uint8_t>& packet = m_sink->sent[0];
    ASSERT_EQ(packet.size(), 39u);
    EXPECT_EQ(packet[0], 0x83);
    // 30 zero bytes of password, then the slot (5) in four bytes, high byte first.
    EXPECT_EQ(std::count(packet.begin() + 1, packet.begin() + 31, 0), 30);
    EXPECT_THAT(std::vector<uint8_t>(packet.begin() + 31, packet.begin() + 35), ElementsAre(0, 0, 0, 5));
    EXPECT_EQ(TopBoxText(), kDeletingCharacterText);
    EXPECT_EQ(g_loginMessageBox, TopBox());
    EXPECT_EQ(screen->m_visible, 0);

    // The server's answer refills the rows and shows the screen again.
    g_characterSlots = {};
    g_characterSlots[0] = {0, "Arlen", ""};
    GetLoginScreens()->RefreshCharacterSelectionScreen();
    EXPECT_EQ(screen->GetCharacterCount(), 1);
    EXPECT_EQ(screen->m_visible, 1);
}

TEST_F(CharacterSelectionTest, EmptyRowsGiveTheirMessages)
{
    // (An empty list goes straight to creation: the last character is deleted instead.)
    CLoginGump* const screen = OpenWith({{0, "Arlen", ""}});
    ASSERT_NE(screen, nullptr);
    screen->RemoveCharacter(0);
    EXPECT_EQ(screen->GetCharacterCount(), 0);
    Click(615, 440);
    EXPECT_EQ(TopBoxText(), kNoCharacterToPlayText);
    EXPECT_EQ(screen->m_visible, 0);
    // The box's button closes it and shows its owner, the screen, again.
    Key(platform::Key::Enter);
    EXPECT_EQ(TopBox(), nullptr);
    EXPECT_EQ(screen->m_visible, 1);

    Click(415, 400);
    EXPECT_EQ(TopBoxText(), kNoCharacterToDeleteText);
    EXPECT_EQ(screen->m_visible, 0);
    Key(platform::Key::Enter);
    EXPECT_EQ(screen->m_visible, 1);
}

TEST_F(CharacterSelectionTest, EscapeSaysGoodbyeAndOpensTheMainMenu)
{
    CLoginGump* const screen = OpenWith({{0, "Arlen", ""}});
    ASSERT_NE(screen, nullptr);
    const CLiveRef<CGump> oldMenu(GetMainMenu());
    SetKeyboardFocus(screen);
    g_sessionActive = true;
    Key(platform::Key::Escape);
    EXPECT_EQ(GetLoginGump(), nullptr);
    EXPECT_THAT(TakeSentIds(), ElementsAre(0x01));
    EXPECT_FALSE(IsLiveObject(oldMenu));
    EXPECT_NE(GetMainMenu(), nullptr);
    EXPECT_FALSE(g_sessionActive);
}

} // namespace

namespace
{

TEST_F(CharacterSelectionTest, AnAccountWithoutCharactersGoesStraightToCreation)
{
    CLoginGump* const screen = OpenWith({});
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->m_visible, 0);
    ASSERT_NE(GetCreationStatsGump(), nullptr);
    EXPECT_EQ(GetCreationStatsGump()->m_visible, 1);
    GetCreationStatsGump()->Destroy(1);
}

} // namespace
