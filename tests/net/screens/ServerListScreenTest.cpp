// The server-list screen: the row order, the ping and loss texts, the preselected server, picking a row,
// the OK arrow, Enter and the back arrow.

#include "LoginScreensTestSupport.h"
#include "core/ClientConfig.h"
#include "gump/controls/ScrollChoiceGump.h"
#include "net/screens/ServerListGump.h"

#include <gmock/gmock.h>

using testing::ElementsAre;

namespace
{

ServerListEntry Entry(uint16_t index, const char* name, int8_t zone, uint8_t distance)
{
    ServerListEntry entry;
    entry.index = index;
    entry.name = name;
    entry.timeZone = zone;
    entry.timeZoneDistance = distance;
    return entry;
}

class ServerListScreenTest : public loginscreentest::LoginScreenFixture
{
protected:
    void SetUp() override
    {
        LoginScreenFixture::SetUp();
        OpenNewMainMenu();
        // Time-zone distances 3, 0, 3 and an entry whose zone byte is 50 first in the packet.
        g_serverList = {Entry(40, "Unsorted", 50, 0), Entry(11, "Brightwater ", 2, 3),
                        Entry(12, "Coldmere", 5, 0), Entry(13, "Duskvale", 1, 3)};
    }
    CServerListGump* Open()
    {
        GetLoginScreens()->OpenServerListScreen();
        return GetServerListGump();
    }
    // Rows at (229, 105 + 10 k) on screen: the list's rectangle starts 74 and 10 into the list at (150, 90),
    // and rows are 10 high.
    void PressRow(int32_t k) { Press(229, 105 + 10 * k); }
    std::vector<uint16_t> SelectServerIndices()
    {
        std::vector<uint16_t> indices;
        for (const auto& packet : m_sink->sent)
            if (packet.size() == 3 && packet[0] == 0xA0)
                indices.push_back(static_cast<uint16_t>(packet[1] << 8 | packet[2]));
        return indices;
    }
};

TEST(ServerListSortTest, TimeZoneDistanceOrdersTheRows)
{
    struct Case
    {
        const char* name;
        std::vector<std::pair<int8_t, uint8_t>> entries; // zone byte, distance
        std::vector<uint8_t> order;
    };
    // Worked by hand with the selection sort: the smallest distance first, the earliest of equal ones
    // first, zone byte 50 never chosen while others remain.
    const Case cases[] = {
        {"3, 0, 3 and a 50", {{1, 3}, {2, 0}, {3, 3}, {50, 0}}, {1, 0, 2, 3}},
        {"the 50 first in the packet", {{50, 0}, {1, 3}, {2, 0}, {3, 3}}, {2, 1, 3, 0}},
        {"already in order", {{0, 0}, {1, 1}, {2, 2}}, {0, 1, 2}},
        {"one entry", {{4, 7}}, {0}},
        {"none", {}, {}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<ServerListEntry> entries;
        for (const auto& [zone, distance] : c.entries)
            entries.push_back(Entry(static_cast<uint16_t>(entries.size()), "x", zone, distance));
        EXPECT_EQ(SortServerList(entries), c.order);
    }
}

TEST(ServerListSortTest, PingAndLossTexts)
{
    struct Case
    {
        uint32_t probes;
        uint32_t replies;
        uint32_t average;
        const char* ping;
        const char* loss;
    };
    // "%3.1dms" and "%3.0f%%": three places, right-aligned; a server that answered nothing shows "-".
    const Case cases[] = {
        {10, 7, 45, " 45ms", " 30%"}, {10, 10, 1234, "1234ms", "  0%"}, {10, 0, 0, "-", "-"},
        {0, 0, 0, "-", "-"},          {10, 12, 5, "  5ms", "  0%"},
    };
    for (const Case& c : cases)
    {
        const PingFigures figures{c.probes, c.replies, c.average};
        std::string ping;
        std::string loss;
        FormatPingTexts(&figures, ping, loss);
        EXPECT_EQ(ping, c.ping);
        EXPECT_EQ(loss, c.loss);
    }
    std::string ping;
    std::string loss;
    FormatPingTexts(nullptr, ping, loss);
    EXPECT_EQ(ping, "-");
    EXPECT_EQ(loss, "-");
}

TEST_F(ServerListScreenTest, TheRowsFollowTheSortAndShowDashesWithoutPings)
{
    CServerListGump* const screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(g_focusGump, screen);
    CScrollChoiceGump* const list = screen->List();
    ASSERT_EQ(list->Count(), 4);
    EXPECT_THAT(screen->RowOrder(), ElementsAre(2, 1, 3, 0));
    EXPECT_EQ(list->ChoiceText(0), "Coldmere");
    EXPECT_EQ(list->ChoiceId(0), 12);
    EXPECT_EQ(list->SecondText(0), "-");
    EXPECT_EQ(list->ThirdText(0), "-");
    EXPECT_EQ(list->ChoiceText(3), "Unsorted");
    EXPECT_EQ(list->m_closeOnRightClick, 0);
}

TEST_F(ServerListScreenTest, PressingARowSelectsItsServerAndWaitsForTheRelay)
{
    CServerListGump* const screen = Open();
    ASSERT_NE(screen, nullptr);
    const CLiveRef<CGump> handle(screen);
    // Row 1 is Brightwater; its name loses the trailing blank as the shard name.
    PressRow(1);
    EXPECT_FALSE(IsLiveObject(handle));
    EXPECT_THAT(SelectServerIndices(), ElementsAre(11));
    EXPECT_EQ(g_currentShardName, "Brightwater");
    EXPECT_EQ(g_clientConfig.lastServerId, 11);
    EXPECT_EQ(TopBoxText(), "Connecting... ");
    EXPECT_NE(GetMainMenu(), nullptr);
}

TEST_F(ServerListScreenTest, APressBelowTheLastRowPicksNothing)
{
    CServerListGump* const screen = Open();
    ASSERT_NE(screen, nullptr);
    PressRow(6);
    Tick(4);
    Release(229, 165);
    EXPECT_TRUE(SelectServerIndices().empty());
    EXPECT_EQ(GetServerListGump(), screen);
}

TEST_F(ServerListScreenTest, TheLastServerIsPreselectedForTheArrowAndEnter)
{
    // LastServerID names the fourth entry; the arrow and Enter pick it whatever the row order.
    g_clientConfig.lastServerId = 13;
    CServerListGump* screen = Open();
    ASSERT_NE(screen, nullptr);
    EXPECT_EQ(screen->PreselectedIndex(), 13);
    Click(615, 440);
    EXPECT_THAT(SelectServerIndices(), ElementsAre(13));
    m_sink->sent.clear();
    TopBox()->Destroy(1);

    screen = Open();
    Key(platform::Key::Enter);
    EXPECT_THAT(SelectServerIndices(), ElementsAre(13));
    m_sink->sent.clear();
    TopBox()->Destroy(1);

    // A LastServerID that names no entry falls back to the first entry of the packet.
    g_clientConfig.lastServerId = 99;
    screen = Open();
    EXPECT_EQ(screen->PreselectedIndex(), 40);
}

TEST_F(ServerListScreenTest, TheBackArrowReturnsToANewMainMenu)
{
    CServerListGump* const screen = Open();
    ASSERT_NE(screen, nullptr);
    const CLiveRef<CGump> oldMenu(GetMainMenu());
    Click(590, 440);
    EXPECT_EQ(GetServerListGump(), nullptr);
    EXPECT_FALSE(IsLiveObject(oldMenu));
    EXPECT_NE(GetMainMenu(), nullptr);
    EXPECT_TRUE(SelectServerIndices().empty());
}

} // namespace
