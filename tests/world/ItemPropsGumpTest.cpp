// The item-properties popup and its icon over a world of a few objects, synthetic gump art, the HTML
// tests' block font and a manual clock: the four modes, placement, sizes, texts and the mode cycling.
#include "world/ItemPropsGump.h"

#include "WorldModelFixture.h"
#include "app/OptionEffects.h"
#include "app/OptionTables.h"
#include "app/ShellOptionEffects.h"
#include "data/Cliloc.h"
#include "gump/GumpTestSupport.h"
#include "gump/HtmlTestSupport.h"
#include "gump/controls/ButtonGump.h"
#include "gump/html/HtmlGump.h"
#include "render/NotorietyHues.h"
#include "world/PropertyLists.h"

namespace
{

constexpr uint16_t kPlainGraphic = 0xF00;
constexpr uint32_t kSword = 0x40000001;
constexpr uint32_t kShield = 0x40000002;
constexpr uint32_t kOgre = 0x00000777;

// The text pointer of a CWideString may be null, and a u16string must not be built from null, so
// that case becomes an empty string.
std::u16string Text(const CWideString& text)
{
    return text.GetText() != nullptr ? std::u16string(text.GetText()) : std::u16string();
}

// Time stands still unless a test calls Advance, and the popup notices the new time only at its
// next call. A test therefore moves the clock and then calls UpdateItemPropsPopup to see the
// effect of a delay.
class ItemPropsGumpTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        // The font bytes are a member because the font table receives only spans into them. They
        // must stay alive until TearDown frees the fonts.
        m_font = htmltest::BlockFont();
        // Only fonts 0 to 2 get the block font; the others are set to empty so that none is left
        // from another test.
        for (int n = 0; n < kUnicodeFontCount; ++n)
            SetUnicodeFontForTests(n, n <= 2 ? std::span<const uint8_t>(m_font) : std::span<const uint8_t>());
        ResetUnicodeFontStateForTests();
        gumptest::g_testTicks = 100000;
        platform::SetTickSource(gumptest::TestTicks);
        InitGumpManager();
        ClearGumpArtCache();
        for (const int32_t art : {9274, 9204, 9203})
            m_art.AddSolid(uint32_t(art), 8, 8, 0x1234);
        m_art.AddSolid(227, 30, 20, 0x2227);
        m_art.AddSolid(225, 24, 24, 0x2225);
        m_art.AddSolid(236, 26, 26, 0x2236);
        m_art.AddSolid(2710, 16, 16, 0x2710);
        m_art.AddSolid(2711, 16, 16, 0x2711);
        // The source captures this fixture, so TearDown has to replace it before m_art is
        // destroyed. The cache was emptied above for a like reason: art from an earlier test could
        // otherwise be found under the same ids.
        SetGumpArtRecordSource([this](uint32_t id) { return m_art.Find(id); });
        m_source.staticTiles[kPlainGraphic] = StaticTileInfo{0, 2, 1, 0};
        EnterWorld();
        g_inWorld = true;
        ResetItemPropsState();
        g_propertyCache.clear();
        g_propertyRequests.clear();
        SetToggleOption(u"ItemPropsIcon", 1);
        g_clilocTable.Set(1060000, "sword of ~1_name~");
        g_clilocTable.Set(1060001, "line one");
        g_clilocTable.Set(1060002, "line two");
        g_clilocTable.Set(1060003, "line three");
        ASSERT_NE(UpdateObjectFromServer(Item(kSword, kPlainGraphic, 101, 100)), nullptr);
        ASSERT_NE(UpdateObjectFromServer(Item(kShield, kPlainGraphic, 102, 100)), nullptr);
        ASSERT_NE(UpdateObjectFromServer(Item(kOgre, 400, 103, 100)), nullptr);
        // The first entry of a list is the name and the others are the properties. The argument
        // takes the place of ~1_name~, which gives "sword of ash".
        AddPropertyEntry(kSword, 1, 1060000, std::u16string_view(u"ash"));
        AddPropertyEntry(kSword, 1, 1060001, std::nullopt);
        AddPropertyEntry(kSword, 1, 1060002, std::nullopt);
        AddPropertyEntry(kSword, 1, 1060003, std::nullopt);
        MoveMouse(300, 200);
    }
    void TearDown() override
    {
        ShutdownGumpManager();
        SetGumpArtRecordSource({});
        ClearGumpArtCache();
        ResetItemPropsState();
        g_propertyCache.clear();
        g_propertyRequests.clear();
        // Options outlive the fixture, so both that these tests change go back to fixed values.
        SetToggleOption(u"ItemPropsIcon", 1);
        SetStringOption(u"ItemPropsMode", u"Follow Mouse");
        g_clilocTable.Clear();
        g_inWorld = false;
        platform::SetTickSource(nullptr);
        FreeUnicodeFonts();
        ResetUnicodeFontStateForTests();
        WorldModelTest::TearDown();
    }

    static void Advance(uint32_t ms) { gumptest::g_testTicks += ms; }
    static void MoveMouse(int32_t x, int32_t y) { GumpInputTick(x, y); }
    static CItemPropsGump* Popup() { return FindItemPropsGump(); }
    // The popup object also exists in its minimised form, so finding it is not enough to say that
    // the texts are on screen.
    static bool IsShown()
    {
        const CItemPropsGump* const popup = Popup();
        return popup != nullptr && !popup->IsMinimizedForm();
    }
    // A hover every frame for the given time.
    static void HoverFor(uint32_t serial, uint32_t ms)
    {
        // The last step is cut short to make the total exact: 400 ms is 12 frames of 33 and one of
        // 4. The pair of calls after the loop then runs at just that moment, so a delay of 400 ms
        // has passed.
        for (uint32_t t = 0; t < ms; t += 33)
        {
            ShowItemPropsPopup(serial, false, true);
            UpdateItemPropsPopup();
            Advance(std::min<uint32_t>(33, ms - t));
        }
        ShowItemPropsPopup(serial, false, true);
        UpdateItemPropsPopup();
    }
    static void ClickPopup(CGump* gump)
    {
        gump->OnMouseDown(2, 2);
        gump->OnMouseUp(2, 2);
    }

    gumptest::ArtStore m_art;
    std::vector<uint8_t> m_font;
};

TEST_F(ItemPropsGumpTest, AtIconWaitsFourHundredMillisecondsAndOpensAtTheSavedPlace)
{
    SetItemPropsMode(kItemPropsAtIcon, false);
    SetItemPropsSavedPlace(50, 60);
    ShowItemPropsPopup(kSword, false, true);
    Advance(399);
    UpdateItemPropsPopup();
    EXPECT_FALSE(IsShown());
    // Another object restarts the delay.
    ShowItemPropsPopup(kShield, false, true);
    Advance(1);
    UpdateItemPropsPopup();
    EXPECT_FALSE(IsShown());
    Advance(398);
    UpdateItemPropsPopup();
    EXPECT_FALSE(IsShown());
    Advance(1);
    UpdateItemPropsPopup();
    ASSERT_TRUE(IsShown());
    EXPECT_EQ(GetItemPropsPopupObject(), kShield);
    EXPECT_EQ(Popup()->m_x, 50);
    EXPECT_EQ(Popup()->m_y, 60);
    // Leaving the object hides it.
    HideItemPropsPopup();
    EXPECT_FALSE(IsShown());
    EXPECT_EQ(GetItemPropsPopupObject(), 0u);
}

TEST_F(ItemPropsGumpTest, TheTextsComeFromThePropertyList)
{
    SetItemPropsMode(kItemPropsAtIcon, false);
    HoverFor(kSword, 400);
    ASSERT_TRUE(IsShown());
    // The list holds lower-case text; the popup capitalises each word and wraps the result in a
    // centring tag.
    EXPECT_EQ(Text(Popup()->NameText()), u"<CENTER>Sword Of Ash</CENTER>");
    EXPECT_EQ(Text(Popup()->PropertyText()), u"<CENTER>Line One<BR>Line Two<BR>Line Three</CENTER>");
    // At Icon: the widest of the two texts plus 20 and the border; three lines of 18 pixels.
    // "Line Three" is 4 + 1 + 5 letters and a space: 9 x 6 + 8 = 62 wide; "Sword Of Ash" 10 x 6 + 2 x 8 = 76.
    EXPECT_EQ(Popup()->m_width, 76 + 20 + 8);
    // The height counts only the three property lines: 54 + 24 = 78.
    EXPECT_EQ(Popup()->m_height, 3 * 18 + 24);
    EXPECT_EQ(Popup()->NameControl()->m_visible, 1);
    EXPECT_EQ(Popup()->PropertyControl()->m_visible, 1);
    // An object that vanished shows "No Data"; a name that comes out empty shows "...".
    DeleteObjectFromServer(kSword);
    // The object is gone but the popup still refers to its serial, so the refresh has to cope with
    // a lookup that finds nothing.
    RefreshItemPropsPopup(true);
    EXPECT_EQ(Text(Popup()->PropertyText()), u"No Data");
    ShowItemPropsPopup(kOgre, false, true);
    HoverFor(kOgre, 400);
    EXPECT_EQ(Text(Popup()->NameText()), u"<CENTER>...</CENTER>");
}

TEST_F(ItemPropsGumpTest, FollowMouseOpensBesideThePointerAndFlipsAtTheEdges)
{
    SetItemPropsMode(kItemPropsFollowMouse, false);
    struct Case
    {
        int32_t mx, my;
        bool right, above;
    };
    const Case cases[] = {
        {300, 200, false, false}, {20, 200, true, false}, {300, 470, false, true}, {10, 475, true, true}};
    for (const Case& c : cases)
    {
        HideItemPropsPopup();
        MoveMouse(c.mx, c.my);
        HoverFor(kSword, 400);
        ASSERT_TRUE(IsShown());
        const CItemPropsGump* const popup = Popup();
        // The popup is 96 wide. With the pointer at 300 it opens on the left at 194; at 20 the
        // left side would begin at -86, so it goes to the right, at 30.
        EXPECT_EQ(popup->m_x, c.right ? c.mx + 10 : c.mx - popup->m_width - 10) << c.mx << "," << c.my;
        // The popup is 76 high. At pointer height 200 it opens below, at 210; at 470 there is no
        // room below, so it stands above, from 394.
        EXPECT_EQ(popup->m_y, c.above ? c.my - popup->m_height : c.my + 10) << c.mx << "," << c.my;
    }
    // Follow Mouse: the whole popup is the body art, w x (h + 22).
    EXPECT_EQ(Popup()->m_width, 76 + 20);
    EXPECT_EQ(Popup()->m_height, 3 * 18 + 22);
}

TEST_F(ItemPropsGumpTest, FollowMouseShowsTheIconWhileOpenAndGoesBackToIt)
{
    SetItemPropsMode(kItemPropsFollowMouse, false);
    SetItemPropsSavedPlace(400, 300);
    // Creates the popup in its minimised form at the saved place, before any object has been
    // hovered.
    EnsureItemPropsPopup();
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(Popup()->IsMinimizedForm());
    EXPECT_EQ(Popup()->m_x, 400);
    HoverFor(kSword, 400);
    ASSERT_TRUE(IsShown());
    // While the popup is beside the pointer, a separate gump holds the saved place. It lives only
    // as long as the popup is open.
    CItemPropsIconGump* const icon = Popup()->Icon();
    ASSERT_TRUE(IsLiveObject(icon));
    EXPECT_EQ(icon->m_x, 400);
    EXPECT_EQ(icon->m_y, 300);
    EXPECT_STREQ(icon->m_debugName, "ItemPropertiesIcon gump");
    EXPECT_EQ(icon->m_width, 24) << "art 225 in Follow Mouse";
    // Moving the icon moves the saved place with it: 400 - 100 and 300 - 50. The minimised popup
    // then comes back at (300, 250) and not where the icon first stood.
    icon->MoveBy(-100, -50, true);
    HideItemPropsPopup();
    EXPECT_FALSE(IsLiveObject(icon));
    EXPECT_TRUE(Popup()->IsMinimizedForm());
    EXPECT_EQ(Popup()->m_x, 300);
    EXPECT_EQ(Popup()->m_y, 250);
    int32_t x = 0;
    int32_t y = 0;
    GetItemPropsSavedPlace(x, y);
    EXPECT_EQ(x, 300);
    EXPECT_EQ(y, 250);
}

TEST_F(ItemPropsGumpTest, WithoutTheIconOptionTheMinimisedPopupIsNotDrawnInModesTwoAndThree)
{
    EnsureItemPropsPopup();
    // At Icon is the exception in the table: there the minimised popup stays visible with the
    // option off.
    const struct
    {
        int32_t mode;
        uint8_t option;
        int32_t visible;
    } cases[] = {{kItemPropsFollowMouse, 0, 0},
                 {kItemPropsSingleClick, 0, 0},
                 {kItemPropsAtIcon, 0, 1},
                 {kItemPropsFollowMouse, 1, 1},
                 {kItemPropsSingleClick, 1, 1}};
    for (const auto& c : cases)
    {
        SetItemPropsMode(c.mode, false);
        SetToggleOption(u"ItemPropsIcon", c.option);
        UpdateItemPropsPopup();
        EXPECT_EQ(Popup()->m_visible, c.visible) << c.mode << " " << int{c.option};
    }
    SetToggleOption(u"ItemPropsIcon", 0);
    SetItemPropsMode(kItemPropsFollowMouse, false);
    HoverFor(kSword, 400);
    // With the option off, opening the popup creates no icon gump to hold its place.
    EXPECT_EQ(Popup()->Icon(), nullptr);
}

TEST_F(ItemPropsGumpTest, SingleClickKeepsThePopupThreeSecondsAndAHalfSecondPerLine)
{
    SetItemPropsMode(kItemPropsSingleClick, false);
    ShowItemPropsPopup(kSword, false, true); // hovers do nothing in this mode
    UpdateItemPropsPopup();
    EXPECT_FALSE(IsShown());
    MoveMouse(200, 150);
    // The second argument marks a click, which opens the popup at once in this mode, without the
    // 400 ms delay.
    ShowItemPropsPopup(kSword, true, true);
    ASSERT_TRUE(IsShown());
    EXPECT_EQ(Popup()->m_x, 200 - Popup()->m_width - 10);
    Advance(100);
    // A hide request does not close the popup before its time is over, unlike in At Icon, where
    // leaving the object hides it at once.
    HideItemPropsPopup(); // the pointer left: too early
    EXPECT_TRUE(IsShown());
    // The sword's list has four entries, the name and three properties, so the time is 3000 + 4 x
    // 500 = 5000 ms. This reaches 4999, and the next millisecond ends it.
    Advance(4899);
    UpdateItemPropsPopup();
    EXPECT_TRUE(IsShown());
    Advance(1);
    UpdateItemPropsPopup();
    EXPECT_FALSE(IsShown());
}

TEST_F(ItemPropsGumpTest, SingleClickOnAPendingListQueuesItAndTheAnswerRefreshesInPlace)
{
    SetItemPropsMode(kItemPropsSingleClick, false);
    // A new revision marks the list as pending but does not ask for it; the request is queued only
    // by the click below.
    OnPropertyRevision(kShield, 4);
    ASSERT_TRUE(IsPropertyListPending(kShield));
    EXPECT_FALSE(g_propertyRequests.contains(kShield));
    MoveMouse(300, 200);
    ClickObject(FindObjectBySerial(kShield));
    EXPECT_TRUE(g_propertyRequests.contains(kShield));
    ASSERT_TRUE(IsShown());
    EXPECT_EQ(GetItemPropsPopupObject(), kShield);
    const int32_t x = Popup()->m_x;
    const int32_t y = Popup()->m_y;
    // The pointer moves far away first, so a refresh that placed the popup anew would show in the
    // position checks.
    MoveMouse(50, 50);
    // The old list is dropped before the new entries go in. They carry revision 4, the one
    // announced above, so the list is no longer pending.
    DropPropertyList(kShield);
    AddPropertyEntry(kShield, 4, 1060000, std::u16string_view(u"oak"));
    AddPropertyEntry(kShield, 4, 1060001, std::nullopt);
    OnPropertyListReceived(kShield);
    EXPECT_FALSE(g_propertyRequests.contains(kShield));
    EXPECT_EQ(Text(Popup()->NameText()), u"<CENTER>Sword Of Oak</CENTER>");
    EXPECT_EQ(Popup()->m_x, x);
    EXPECT_EQ(Popup()->m_y, y);
}

TEST_F(ItemPropsGumpTest, AlwaysUpIsAtLeastTheMinimumSizeAndItsButtonGoesToFollowMouse)
{
    SetItemPropsMode(kItemPropsAlwaysUp, false);
    SetItemPropsSavedPlace(40, 40);
    AddPropertyEntry(kShield, 1, 1060001, std::nullopt); // a name and no properties
    ShowItemPropsPopup(kShield, false, true);
    ASSERT_TRUE(IsShown());
    // One name and no properties would need far less room, so both numbers are the minimum size of
    // this mode.
    EXPECT_EQ(Popup()->m_width, 278);
    EXPECT_EQ(Popup()->m_height, 144);
    CButtonGump* const button = Popup()->ModeButton();
    ASSERT_TRUE(IsLiveObject(button));
    EXPECT_EQ(button->m_visible, 1);
    // The button keeps its distance from the right edge: 278 - 21 = 257.
    EXPECT_EQ(button->m_x, 278 - 21);
    // A hover of another object replaces it at once.
    ShowItemPropsPopup(kSword, false, true);
    EXPECT_EQ(GetItemPropsPopupObject(), kSword);
    // The button changes the mode, stores it in the option and minimises the popup to its saved
    // place, all in one click.
    button->OnMouseDown(1, 1);
    button->OnMouseUp(1, 1);
    EXPECT_EQ(GetItemPropsMode(), kItemPropsFollowMouse);
    EXPECT_EQ(GetStringOption(u"ItemPropsMode"), "Follow Mouse");
    EXPECT_TRUE(Popup()->IsMinimizedForm());
    EXPECT_EQ(Popup()->m_x, 40);
}

TEST_F(ItemPropsGumpTest, DoubleClickingTheMinimisedPopupStepsTheMode)
{
    SetItemPropsMode(kItemPropsSingleClick, false);
    SetItemPropsSavedPlace(100, 100);
    EnsureItemPropsPopup();
    CItemPropsGump* const popup = Popup();
    ASSERT_TRUE(popup->IsPointInside(2, 2));
    EXPECT_EQ(popup->m_width, 30) << "the size of art 227";
    // Two clicks 100 ms apart make a double click. Single Click is the last mode, so the step
    // wraps round to At Icon.
    ClickPopup(popup);
    Advance(100);
    ClickPopup(popup);
    EXPECT_EQ(GetItemPropsMode(), kItemPropsAtIcon);
    EXPECT_EQ(GetStringOption(u"ItemPropsMode"), "At Icon");
    // A slow second click is no double click; a drag is none either.
    ClickPopup(popup);
    Advance(600);
    ClickPopup(popup);
    EXPECT_EQ(GetItemPropsMode(), kItemPropsAtIcon);
    // Waits long enough that the click before cannot pair with the press that starts the drag.
    Advance(600);
    popup->OnMouseDown(2, 2);
    // The pointer goes from 2 to 9, so the popup moves from 100 to 107. The quick click that
    // follows does not pair with the drag, and the mode stays.
    popup->HandleCapturedMouseMove(9, 2);
    popup->OnMouseUp(9, 2);
    popup->OnMouseDown(9, 2);
    popup->OnMouseUp(9, 2);
    EXPECT_EQ(GetItemPropsMode(), kItemPropsAtIcon);
    EXPECT_EQ(popup->m_x, 107) << "dragged by 7";
    int32_t x = 0;
    int32_t y = 0;
    GetItemPropsSavedPlace(x, y);
    EXPECT_EQ(x, 107);
}

TEST_F(ItemPropsGumpTest, TheRestoredPopupLetsThePointerThroughExceptInAlwaysUp)
{
    SetItemPropsMode(kItemPropsAtIcon, false);
    HoverFor(kSword, 400);
    ASSERT_TRUE(IsShown());
    // In this mode the popup takes no pointer input, so whatever lies under it can still be
    // hovered and clicked.
    EXPECT_FALSE(Popup()->IsPointInside(10, 10));
    // Changing to Always Up keeps the open popup on screen; from now on it takes the pointer,
    // which its button and the right click need.
    SetItemPropsMode(kItemPropsAlwaysUp, false);
    ASSERT_TRUE(IsShown());
    EXPECT_TRUE(Popup()->IsPointInside(10, 10));
    // The right button puts it away.
    Popup()->OnRightMouseUp(10, 10);
    EXPECT_TRUE(Popup()->IsMinimizedForm());
    EXPECT_EQ(GetItemPropsMode(), kItemPropsFollowMouse);
}

TEST_F(ItemPropsGumpTest, NameColourByNotoriety)
{
    SetItemPropsMode(kItemPropsAtIcon, false);
    HoverFor(kSword, 400);
    EXPECT_EQ(Popup()->NameControl()->Document()->m_textColour, 0x7FE0);
    auto* const ogre = static_cast<CMobile*>(FindObjectBySerial(kOgre));
    const uint16_t saved = g_notorietyHues[3];
    // The colour is looked up in a global hue table. The entry for notoriety 3 is replaced by a
    // known hue and put back at the end of the test.
    g_notorietyHues[3] = 63;
    ogre->SetNotoriety(3);
    // The popup is closed first, so the next hover opens it anew for the ogre, with its notoriety
    // already set.
    HideItemPropsPopup();
    HoverFor(kOgre, 400);
    EXPECT_EQ(Popup()->NameControl()->Document()->m_textColour, 0x03E0);
    g_notorietyHues[3] = saved;
    EXPECT_EQ(Popup()->PropertyControl()->Document()->m_textColour, 0x7FFF);
}

TEST_F(ItemPropsGumpTest, ModeTextsAreReadFromTheOption)
{
    // The option text reaches the popup's mode only through the option effects. They are connected
    // for this test alone and detached at the end.
    SetOptionEffects(&ShellOptionEffects());
    // Upper and lower case make no difference, and the numbers are the modes' places in the cycle
    // that a double click steps through.
    const struct
    {
        const char16_t* text;
        int32_t mode;
    } cases[] = {
        {u"At Icon", 0}, {u"always up", 1}, {u"Follow Mouse", 2}, {u"SINGLE CLICK", 3}, {u"Sometimes", 3}};
    for (size_t i = 0; i < std::size(cases); ++i)
    {
        SetStringOption(u"ItemPropsMode", cases[i].text);
        EXPECT_EQ(GetItemPropsMode(), cases[i].mode) << i;
    }
    SetOptionEffects(nullptr);
}

} // namespace
