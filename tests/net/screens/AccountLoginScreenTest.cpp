// The main menu and its account-login panel: typing, focus, the OK arrow's flash, the menu buttons, Escape,
// and the version line with the patch number.

#include "LoginScreensTestSupport.h"
#include "data/Language.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/InputControlGump.h"
#include "net/PatchNumber.h"
#include "net/screens/AcctLoginGump.h"

#include <cstdio>
#include <gmock/gmock.h>
#include <set>

using testing::ElementsAre;
using testing::UnorderedElementsAre;

namespace
{

class AccountLoginScreenTest : public loginscreentest::LoginScreenFixture
{
protected:
    CAcctLoginGump* OpenPanel()
    {
        OpenNewMainMenu();
        CAcctLoginGump* const panel = GetAcctLoginGump();
        EXPECT_NE(panel, nullptr);
        return panel;
    }
    // The normal arts of the buttons right under the gump.
    static std::multiset<int32_t> ButtonArts(const CGump* gump)
    {
        std::multiset<int32_t> arts;
        for (CGump* child = gump->m_firstChild; child != nullptr; child = child->m_next)
            if (child->IsButtonGump())
                arts.insert(child->m_artId);
        return arts;
    }
    // The account field is at (328, 343) and the password field at (328, 383), both 210 x 30.
    void ClickAccountField() { Click(340, 355); }
    void ClickPasswordField() { Click(340, 395); }
};

TEST_F(AccountLoginScreenTest, TypingFillsThePasswordFirstThenTheClickedAccountField)
{
    CAcctLoginGump* const panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    CStyledInputControlGump* const account = panel->AccountField();
    CStyledInputControlGump* const password = panel->PasswordField();
    EXPECT_EQ(g_focusGump, password) << "the password field has the focus when the menu opens";
    EXPECT_EQ(password->m_highlight, 1);
    Type("hunter2");
    EXPECT_EQ(password->Text(), "hunter2");
    EXPECT_EQ(password->m_password, 1);

    ClickAccountField();
    EXPECT_EQ(g_focusGump, account);
    EXPECT_EQ(account->m_highlight, 1);
    EXPECT_EQ(password->m_highlight, 0);
    // Sixteen characters at most: the seventeenth is refused.
    Type("abcdefghijklmnopq");
    EXPECT_EQ(account->Text(), "abcdefghijklmnop");
    ClickPasswordField();
    EXPECT_EQ(g_focusGump, password);
    EXPECT_EQ(account->m_highlight, 0);
    EXPECT_EQ(password->m_highlight, 1);
}

TEST_F(AccountLoginScreenTest, TabMovesBetweenTheFieldsAndDoesNothingWithoutFocus)
{
    CAcctLoginGump* const panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    Key(platform::Key::Tab);
    EXPECT_EQ(g_focusGump, panel->AccountField());
    EXPECT_EQ(panel->AccountField()->m_highlight, 1);
    EXPECT_EQ(panel->PasswordField()->m_highlight, 0);
    Key(platform::Key::Tab);
    EXPECT_EQ(g_focusGump, panel->PasswordField());
    ReleaseKeyboardFocus();
    panel->OnChildTab();
    EXPECT_EQ(g_focusGump, nullptr);
}

TEST_F(AccountLoginScreenTest, TheOkArrowFlashesOnlyWhileBothFieldsHoldText)
{
    CAcctLoginGump* const panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    UpdateGumps();
    EXPECT_EQ(panel->OkArrow()->m_flashArt, 0);
    Type("pw");
    UpdateGumps();
    EXPECT_EQ(panel->OkArrow()->m_flashArt, 0) << "an empty account field keeps it dark";
    ClickAccountField();
    Type("a");
    UpdateGumps();
    EXPECT_EQ(panel->OkArrow()->m_flashArt, CAcctLoginGump::kOkArrowFlashArt);
    EXPECT_EQ(panel->OkArrow()->m_flashOffCount, 12);
    EXPECT_EQ(panel->OkArrow()->m_flashOnCount, 6);
    Key(platform::Key::Backspace);
    UpdateGumps();
    EXPECT_EQ(panel->OkArrow()->m_flashArt, 0);
}

TEST_F(AccountLoginScreenTest, TheMenuButtonsFollowTheGumpAndTheLanguage)
{
    SetSystemLanguageForTests(std::string());
    CAcctLoginGump* panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    // The panel: account, quit, sign-up, support, intro, credits, ratings board, and its OK arrow.
    EXPECT_THAT(ButtonArts(panel), UnorderedElementsAre(5519, 5513, 5522, 5525, 5510, 5507, 9013, 5540));
    // The menu under it: no intro and no ratings board.
    EXPECT_THAT(ButtonArts(GetMainMenu()), UnorderedElementsAre(5519, 5513, 5522, 5525, 5507));

    SetSystemLanguageForTests(std::string("ENU"));
    panel = OpenPanel();
    EXPECT_EQ(ButtonArts(panel).count(9013), 1u);
    SetSystemLanguageForTests(std::string("DEU"));
    panel = OpenPanel();
    EXPECT_EQ(ButtonArts(panel).count(9013), 0u);
}

TEST_F(AccountLoginScreenTest, EscapeBuildsANewMenuThatKeepsTheLastAccountName)
{
    g_accountName = "keeper";
    CAcctLoginGump* const panel = OpenPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->AccountField()->Text(), "keeper");
    const CLiveRef<CGump> oldMenu(GetMainMenu());
    const CLiveRef<CGump> oldPanel(panel);
    g_sessionActive = true;
    Type("secret");
    Key(platform::Key::Escape);
    EXPECT_FALSE(IsLiveObject(oldMenu));
    EXPECT_FALSE(IsLiveObject(oldPanel));
    ASSERT_NE(GetAcctLoginGump(), nullptr);
    EXPECT_EQ(GetAcctLoginGump()->AccountField()->Text(), "keeper");
    EXPECT_EQ(GetAcctLoginGump()->PasswordField()->Text(), "") << "passwords are never remembered";
    EXPECT_FALSE(g_sessionActive);
    EXPECT_EQ(Backend().Title(), "Vantor Online");
}

TEST_F(AccountLoginScreenTest, TheVersionLineCarriesThePatchNumber)
{
    // By hand from the rule: the identifier, optional blanks, a decimal number; the first matching line
    // decides, and a line with an identifier but no number ends the search with -1.
    struct Case
    {
        const char* file;
        int32_t patch;
    };
    const Case cases[] = {
        {"Win32_KVR3D_FanEvent 12\n", 12},       {"Win32_WL 7\n", 7},     {"Win32_WL_BETA\nWin32_WL 7\n", -1},
        {"nothing here\nWin32_ZQTR   33\n", 33}, {"Win32_QEfoo 5\n", -1}, {"", -1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.file);
        FILE* const file = std::tmpfile();
        ASSERT_NE(file, nullptr);
        std::fputs(c.file, file);
        std::rewind(file);
        EXPECT_EQ(ReadPatchNumberFrom(file), c.patch);
        std::fclose(file);
    }
    EXPECT_EQ(FormatVersionLine("1.0.3", 12), "ZQ Version 1.0.3 (Patch 12)");
    EXPECT_EQ(FormatVersionLine("1.0.3", -1), "ZQ Version 1.0.3 (Patch Unknown)");
    EXPECT_EQ(ReadPatchNumberFrom(nullptr), -1);
}

} // namespace
