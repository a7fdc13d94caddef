// The update range: the commands and the throttled 0xC8 requests on a manual clock, the automatic rule, the
// server's range releasing exactly what lies outside it, and the colouring switch.
#include "world/UpdateRange.h"

#include "InWorldFixture.h"
#include "comm/Journal.h"
#include "net/PacketDispatcher.h"
#include "platform/Clock.h"
#include "support/TestFonts.h"

#include <algorithm>
#include <string>

namespace
{

class UpdateRangeTest : public InWorldTest
{
protected:
    void SetUp() override
    {
        InWorldTest::SetUp();
        ResetUpdateRange();
        SetRangeColor(true);
        m_sink.sent.clear();
    }
    void TearDown() override
    {
        ResetUpdateRange();
        SetRangeColor(true);
        InWorldTest::TearDown();
    }

    // The ranges of the 0xC8 requests sent since the last call.
    std::vector<int32_t> TakeRequests()
    {
        std::vector<int32_t> ranges;
        for (const std::vector<uint8_t>& packet : m_sink.sent)
        {
            EXPECT_EQ(packet.size(), 2u);
            EXPECT_EQ(packet[0], 0xC8);
            ranges.push_back(packet.size() == 2 ? packet[1] : -1);
        }
        m_sink.sent.clear();
        return ranges;
    }
    static void ServerRange(std::vector<uint8_t> packet) { GetPacketHandler(0xC8)(packet); }
};

TEST_F(UpdateRangeTest, IncreaseFromTheDefaultSendsNothingButStopsTheAutomaticRule)
{
    IncreaseUpdateRange();
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_FALSE(GetUpdateRangeState().automatic);
    EXPECT_FALSE(GetUpdateRangeState().pending);
    EXPECT_EQ(GetUpdateRangeState().desiredRange, 18);
}

TEST_F(UpdateRangeTest, RequestsAreThrottledAndRetriedByTheWorldStep)
{
    SetUpdateRangeCommand(10);
    EXPECT_EQ(TakeRequests(), std::vector<int32_t>{10});
    ServerRange({0xC8, 10});
    Ticks() += 5000; // long ago
    const uint32_t first = Ticks();
    DecreaseUpdateRange();
    EXPECT_EQ(TakeRequests(), std::vector<int32_t>{9});
    Ticks() += 100;
    DecreaseUpdateRange();
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_TRUE(GetUpdateRangeState().pending);
    EXPECT_EQ(GetUpdateRangeState().pendingValue, 8);
    // World steps every 76 ms: the first one more than 750 ms after the first request sends it.
    std::vector<uint32_t> sentAt;
    for (Ticks() = first + 76; Ticks() < first + 1000; Ticks() += 76)
    {
        AutoUpdateRange();
        if (!TakeRequests().empty())
            sentAt.push_back(Ticks() - first);
    }
    EXPECT_EQ(sentAt, std::vector<uint32_t>{760});
}

TEST_F(UpdateRangeTest, TheSameRangeAsPendingOrInForceChangesNothing)
{
    SetUpdateRangeCommand(10);
    EXPECT_EQ(TakeRequests(), std::vector<int32_t>{10});
    SetUpdateRangeCommand(12); // held back by the throttle
    EXPECT_TRUE(GetUpdateRangeState().pending);
    SetUpdateRangeCommand(12);
    EXPECT_EQ(GetUpdateRangeState().pendingValue, 12);
    Ticks() += 1000;
    AutoUpdateRange();
    EXPECT_EQ(TakeRequests(), std::vector<int32_t>{12});
    // Nothing pending: the player's range decides. The server has not changed it from 18.
    Ticks() += 1000;
    SetUpdateRangeCommand(18);
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_FALSE(GetUpdateRangeState().pending);
}

TEST_F(UpdateRangeTest, ARequestEqualToTheLastSentIsSentAgainOnlyAfterTheServersRange)
{
    SetUpdateRangeCommand(12);
    EXPECT_EQ(TakeRequests(), std::vector<int32_t>{12});
    // The server has not answered: the player's range is still 18, so 12 is pending again, but it equals
    // the last request and waits.
    Ticks() += 1000;
    SetUpdateRangeCommand(12);
    EXPECT_TRUE(GetUpdateRangeState().pending);
    for (int32_t step = 0; step < 3; ++step)
    {
        Ticks() += 1000;
        AutoUpdateRange();
    }
    EXPECT_TRUE(TakeRequests().empty());
    ServerRange({0xC8, 15});
    Ticks() += 1000;
    AutoUpdateRange();
    EXPECT_EQ(TakeRequests(), std::vector<int32_t>{12});
}

TEST_F(UpdateRangeTest, CommandsTable)
{
    struct Step
    {
        const char* keyword;
        const char* argument;
        int32_t desired;
    };
    const Step steps[] = {
        {"SetUpdateRange", "12", 12}, {"ModifyUpdateRange", "-3", 9}, {"ModifyUpdateRange", "+30", 18},
        {"MinUpdateRange", "", 5},    {"DecreaseUpdateRange", "", 5}, {"IncreaseUpdateRange", "", 6},
        {"MaxUpdateRange", "", 18},   {"SetUpdateRange", "2", 5},     {"DefaultUpdateRange", "", 18}};
    for (const Step& step : steps)
    {
        Ticks() += 1000;
        EXPECT_TRUE(RunUpdateRangeCommand(step.keyword, step.argument)) << step.keyword;
        EXPECT_EQ(GetUpdateRangeState().desiredRange, step.desired) << step.keyword << " " << step.argument;
        // The server grants every request.
        for (const int32_t range : TakeRequests())
            ServerRange({0xC8, static_cast<uint8_t>(range)});
    }
    EXPECT_FALSE(RunUpdateRangeCommand("Walk", ""));
    // Out of the world the commands do nothing.
    g_inWorld = false;
    EXPECT_TRUE(RunUpdateRangeCommand("SetUpdateRange", "7"));
    EXPECT_EQ(GetUpdateRangeState().desiredRange, 18);
}

TEST_F(UpdateRangeTest, InfoNamesTheDesiredRangeWhenItDiffers)
{
    // A system message needs the 8-bit fonts; it is journaled as it is shown.
    testsupport::LoadBlockFonts();
    InitJournal();
    const auto LastSystemMessage = []
    { return g_journalTail != nullptr ? g_journalTail->text : std::string(); };
    ShowUpdateRangeInfo();
    EXPECT_EQ(LastSystemMessage(), "Current update range is 18");
    SetUpdateRangeCommand(10);
    ShowUpdateRangeInfo();
    EXPECT_EQ(LastSystemMessage(), "Desired update range is 10, current is 18");
    ServerRange({0xC8, 10});
    ShowUpdateRangeInfo();
    EXPECT_EQ(LastSystemMessage(), "Current update range is 10");
}

TEST_F(UpdateRangeTest, AutomaticRangeFollowsTheGameAreaWidth)
{
    // ceil(width x (the float nearest 1/44) + 3); 18 at both game-area sizes, so nothing is asked for.
    Ticks() += 1000;
    AutoUpdateRange();
    EXPECT_TRUE(TakeRequests().empty());
    EXPECT_TRUE(GetUpdateRangeState().automatic);
    const struct
    {
        int32_t width;
        int32_t cells;
    } cases[] = {{640, 18}, {800, 22}, {440, 14}, {439, 13}, {441, 14}, {88, 6}, {0, 3}};
    for (const auto& c : cases)
        EXPECT_EQ(ComputeAutomaticUpdateRange(c.width), c.cells) << c.width;
}

TEST_F(UpdateRangeTest, AServerRangeReleasesExactlyTheObjectsOutsideIt)
{
    // Items at every distance 1..18 east of the player, and one north-west at distance 11.
    std::vector<CItem*> items;
    for (int16_t d = 1; d <= 18; ++d)
        items.push_back(
            UpdateObjectFromServer(Item(0x40000000u + uint32_t(d), kPlainGraphic, int16_t(100 + d), 100)));
    CItem* const diagonal = UpdateObjectFromServer(Item(0x40000100u, kPlainGraphic, 89, 92));
    // A container at distance 12 with an item inside goes with its contents.
    ASSERT_NE(diagonal, nullptr);
    ASSERT_TRUE(PutBagWithItem(0x40000200u, 112, 112, 0x40000201u));
    for (CItem* item : items)
        ASSERT_NE(item, nullptr);

    ServerRange({0xC8, 10});
    EXPECT_EQ(g_playerMobile->GetUpdateRange(), 10);
    for (uint32_t d = 1; d <= 18; ++d)
        EXPECT_EQ(FindObjectBySerial(0x40000000u + d) != nullptr, d <= 10) << d;
    EXPECT_EQ(FindObjectBySerial(0x40000100u), nullptr);
    EXPECT_EQ(FindObjectBySerial(0x40000200u), nullptr);
    EXPECT_EQ(FindObjectBySerial(0x40000201u), nullptr);
    EXPECT_EQ(FindObjectBySerial(0x1000), g_playerMobile);
    // The server's range never replaces what the player asked for.
    EXPECT_EQ(GetUpdateRangeState().desiredRange, 18);

    // A wider range keeps everything; a short packet means 18; 24 is taken as it comes.
    ServerRange({0xC8, 24});
    EXPECT_EQ(g_playerMobile->GetUpdateRange(), 24);
    ServerRange({0xC8});
    EXPECT_EQ(g_playerMobile->GetUpdateRange(), 18);
    for (uint32_t d = 1; d <= 10; ++d)
        EXPECT_NE(FindObjectBySerial(0x40000000u + d), nullptr) << d;
}

TEST_F(UpdateRangeTest, ServerRangesOfZeroAndBeyondTheGridAreBoundedWithOneLogLine)
{
    const struct
    {
        uint8_t range;
        int32_t kept;
        const char* says;
    } cases[] = {
        {0, 18, "no range"}, {255, kMaxServerUpdateRange, "beyond"}, {32, kMaxServerUpdateRange, "beyond"}};
    for (const auto& c : cases)
    {
        testing::internal::CaptureStderr();
        ServerRange({0xC8, c.range});
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        EXPECT_EQ(g_playerMobile->GetUpdateRange(), c.kept) << int{c.range};
    }
    testing::internal::CaptureStderr();
    ServerRange({0xC8, 31});
    ServerRange({0xC8, 1});
    EXPECT_TRUE(testing::internal::GetCapturedStderr().empty());
    EXPECT_EQ(g_playerMobile->GetUpdateRange(), 1);
}

TEST_F(UpdateRangeTest, ResetGoesBackToTheStartButKeepsTheColouring)
{
    SetUpdateRangeCommand(10);
    ServerRange({0xC8, 10});
    ToggleRangeColoring();
    EXPECT_FALSE(IsRangeColorOn());
    ResetUpdateRange();
    const UpdateRangeState& state = GetUpdateRangeState();
    EXPECT_EQ(state.desiredRange, 18);
    EXPECT_EQ(state.lastSentRange, -1);
    EXPECT_FALSE(state.pending);
    EXPECT_TRUE(state.automatic);
    EXPECT_TRUE(state.firstColouringPass);
    EXPECT_EQ(g_playerMobile->GetUpdateRange(), 18);
    EXPECT_FALSE(IsRangeColorOn());
    EnableRangeColoring();
    EXPECT_TRUE(IsRangeColorOn());
    DisableRangeColoring();
    EXPECT_FALSE(IsRangeColorOn());
}

TEST_F(UpdateRangeTest, ObjectsOutsideTheRangeAreOutOfRangeForDrawing)
{
    CItem* const near = UpdateObjectFromServer(Item(0x40000001u, kPlainGraphic, 105, 100));
    CItem* const far = UpdateObjectFromServer(Item(0x40000002u, kPlainGraphic, 112, 100));
    ASSERT_TRUE(near && far);
    EXPECT_TRUE(far->IsWithinUpdateRange());
    g_playerMobile->SetUpdateRange(10);
    EXPECT_TRUE(near->IsWithinUpdateRange());
    EXPECT_FALSE(far->IsWithinUpdateRange());
    // The colouring pass after a step of the view starts with the whole view.
    UpdateRangeColoring();
    EXPECT_FALSE(GetUpdateRangeState().firstColouringPass);
    EXPECT_EQ(GetUpdateRangeState().lastColouredX, 100);
    MoveViewCentre(1, 0, 0);
    EXPECT_EQ(GetUpdateRangeState().lastColouredX, 101);
}

} // namespace
