// The walking keys end to end inside the client: key presses through the headless backend and the window
// procedure reach the speech line, which asks the walker for one step per press; the steps queue while
// earlier ones wait for the server, up to four, and the acknowledgements move the view centre.

#include "ShellTestSupport.h"
#include "render/CellGrid.h"
#include "render/RoofCutoff.h"
#include "render/WorldView.h"
#include "support/FakeTerrainSource.h"
#include "support/RecordingPacketSink.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/Terrain.h"
#include "world/Walking.h"

#include <vector>

namespace
{

using platform::Key;
using platform::RawEvent;

// The main window with the speech line over a flat empty world around (100, 100); the player faces north.
class KeyWalkTest : public shelltest::ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        SetTerrainSource(&m_source);
        InitWorldView();
        InitTerrainState();
        ResetRoofCutoffState();
        SetTickTime(100000, 100);
        InitWorldStore();
        ResetPlayerStepState();
        SetViewCentre(100, 100, 0);
        m_player = CreatePlayerMobile(0x1000, 400);
        ResetPlayerPosition(-1, 0, 0, 0);
        CreateSpeechEntry();
        ASSERT_TRUE(CreateMainWindow());
        Pump();
        g_inWorld = true;
    }
    void TearDown() override
    {
        g_inWorld = false;
        ShutdownWorldStore();
        ResetStaticsWindow();
        ClearCellGrid();
        InitTerrainState();
        SetTerrainSource(nullptr);
        ShellFixture::TearDown();
    }

    void Tap(Key key, bool repeat = false)
    {
        Backend().Inject(RawEvent::KeyPress(key, repeat));
        Backend().Inject(RawEvent::KeyRelease(key));
        Pump();
    }
    std::vector<std::vector<uint8_t>> MoveRequests() const
    {
        std::vector<std::vector<uint8_t>> found;
        for (const auto& packet : m_sink.sent)
            if (packet.size() == 7 && packet[0] == 0x02)
                found.push_back(packet);
        return found;
    }
    // The world steps of a second: every queued step is walked.
    static void WalkEverything()
    {
        for (int i = 0; i < 40; ++i)
            StepPlayer();
    }

    testsupport::CRecordingPacketSink m_sink;
    CFakeTerrainSource m_source;
    CPlayerMobile* m_player = nullptr;
};

TEST_F(KeyWalkTest, EachNavigationKeyAsksForTheStepOfItsScreenDirection)
{
    // The keys walk the way they point on the screen. A tile's north neighbour is drawn up and to the
    // right (x + 22, y - 22), so screen up is north-west (7), screen down south-east (3), screen right
    // north-east (1), screen left south-west (5); the four corner keys point along the tile axes: Page Up
    // north (0), Page Down east (2), End south (4), Home west (6).
    const std::pair<Key, uint8_t> rows[] = {{Key::PageUp, 0}, {Key::PageDown, 2}, {Key::End, 4},
                                            {Key::Home, 6},   {Key::Left, 5},     {Key::Up, 7},
                                            {Key::Right, 1},  {Key::Down, 3}};
    for (const auto& [key, direction] : rows)
    {
        SCOPED_TRACE(static_cast<int>(direction));
        ResetPlayerPosition(-1, 0, 0, 0);
        m_sink.sent.clear();
        Tap(key);
        const auto moves = MoveRequests();
        ASSERT_EQ(moves.size(), 1u);
        EXPECT_EQ(moves[0][1], direction); // walking, not running
    }
}

TEST_F(KeyWalkTest, PressesQueueWhileEarlierStepsWaitUpToFourThenTheAcknowledgementsMoveThePlayer)
{
    // Facing north, the first End is a turn to the south; the next three are moves. Each press is a
    // request of its own with the next sequence, none waits for an acknowledgement; the fifth finds the
    // queue full and sends nothing.
    for (int i = 0; i < 5; ++i)
        Tap(Key::End);
    const auto moves = MoveRequests();
    ASSERT_EQ(moves.size(), 4u);
    for (uint8_t i = 0; i < 4; ++i)
    {
        EXPECT_EQ(moves[i][1], 4) << int{i};
        EXPECT_EQ(moves[i][2], i) << int{i}; // the sequence after a reset counts from 0
    }
    EXPECT_EQ(GetWalkQueueState().count, 4);

    // A held key (the repeat bit) waits until the queued steps are walked.
    Tap(Key::End, true);
    EXPECT_EQ(MoveRequests().size(), 4u);

    // The server takes all four: the turn and three moves south from (100, 100).
    for (uint8_t sequence = 0; sequence < 4; ++sequence)
        AcknowledgeWalkStep(sequence);
    WalkEverything();
    EXPECT_EQ(GetWalkQueueState().count, 0);
    EXPECT_EQ(GetViewCentreX(), 100);
    EXPECT_EQ(GetViewCentreY(), 103);
    EXPECT_EQ(m_player->GetX(), 100);
    EXPECT_EQ(m_player->GetY(), 103);
    EXPECT_EQ(m_player->GetDirection() & 7, 4);

    // Once walked, a held key steps again.
    m_sink.sent.clear();
    Tap(Key::End, true);
    ASSERT_EQ(MoveRequests().size(), 1u);
    EXPECT_EQ(MoveRequests()[0][2], 4);
}

} // namespace
