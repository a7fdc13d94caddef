/*
 * Drives the mouse and keyboard handling of the game window by hand and checks what comes out:
 * packets collected in m_sink, barks, highlights, question boxes and the placement preview. The
 * fixture sets up a small world with a player and a heavy chest, a headless backend and a clock
 * that moves when Tick is given milliseconds. Pointer moves are injected into the backend, button
 * presses go straight to the handlers, and timed decisions fall due inside Tick, so a test moves
 * first, then presses and releases, then lets time pass. The options, the cursor, the facet and
 * the backend are globals that outlive a test, so SetUp resets them and TearDown puts them back.
 * The test of the frame strips stands outside the fixture and does its own set-up and clean-up.
 */
#include "render/MapGump.h"

#include "app/CursorState.h"
#include "app/KeyCommands.h"
#include "app/MouseButtons.h"
#include "app/OptionTables.h"
#include "data/MultiPlacement.h"
#include "gump/GumpManager.h"
#include "gump/GumpTestSupport.h"
#include "net/screens/YesNoGump.h"
#include "platform/Backend.h"
#include "platform/Clock.h"
#include "platform/headless/HeadlessBackend.h"
#include "render/BackBuffer.h"
#include "render/GameAreaEdgeGump.h"
#include "render/Projection.h"
#include "render/TestImages.h"
#include "render/WorldView.h"
#include "windows/character/BarkGump.h"
#include "windows/world/WorldWindowServices.h"
#include "world/Facets.h"
#include "world/ItemPropsGump.h"
#include "world/MultiPreviewItem.h"
#include "world/ObjectInteractions.h"
#include "world/Pathfinder.h"
#include "world/TileData.h"
#include "world/WorldModelFixture.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

namespace
{

// Never set back between tests, so it keeps growing through the run; tests may rely on differences
// in time, not on its value.
uint32_t g_now = 100000;
// Installed as the platform's tick source in SetUp, so that the double-click, hover and help
// delays run on g_now instead of real time.
uint32_t TestTicks()
{
    return g_now;
}

constexpr uint16_t kHeavyGraphic = 0x0F00; // weight 255: not movable, so a click asks the server for its name
// Its bytes, 0x40 0 0 1, are what the packet checks below look for after the packet id.
constexpr uint32_t kChest = 0x40000001;
constexpr uint32_t kOther = 0x00000077;
constexpr uint16_t kLightGraphic = 0x0EEE; // weight 0: movable
constexpr uint32_t kCoin = 0x40000002;

// Builds art without gaps: each row is a single run of the full width starting at 0, so the middle
// of the drawn rectangle always lies on a pixel of the object and can be picked.
std::vector<uint8_t> SolidArt(uint16_t width, uint16_t height, uint16_t colour)
{
    std::vector<std::vector<testimages::ArtRun>> rows;
    for (int y = 0; y < height; ++y)
        rows.push_back({{0, std::vector<uint16_t>(width, colour)}});
    return testimages::StaticArtBytes(width, rows);
}

// A mobile that the mouse finds anywhere in its rectangle, so that picking needs no animation data.
class CPickableMobile final : public CMobile
{
public:
    using CMobile::CMobile;
    // Ignores the coordinates; the rectangle given through SetRectForTests is then what decides
    // whether the mouse is on the mobile.
    [[nodiscard]] bool HitTest(int32_t, int32_t) const override { return true; }
};

// The world of the model fixture under the game-area window, mouse input through the headless backend and
// a manual clock. The game area is 640 x 480 at (0, 0), so screen points are view points.
class MapGumpTest : public WorldModelTest
{
protected:
    // The order matters: the backend and the clock must be in place before the cursors and mouse
    // state are initialised, and the art must be in the source before the objects that use it are
    // made.
    void SetUp() override
    {
        WorldModelTest::SetUp();
        // The options as a fresh start has them: an earlier test may have left the defaults set.
        ResetOptionTables();
        auto backend = std::make_unique<platform::headless::CHeadlessBackend>();
        // Kept before the move below, which empties the unique_ptr; the platform layer owns the
        // backend from then on.
        m_backend = backend.get();
        platform::SetBackend(std::move(backend));
        platform::WindowOptions options;
        ASSERT_TRUE(m_backend->OpenWindow(options));
        platform::SetTickSource(TestTicks);
        g_backBuffer.ResizeGameArea(640, 480);
        g_backBuffer.SetViewPosition(0, 0);
        InitCursors();
        ResetMouseButtonsForTests();
        ResetKeyCommandsForTests();
        g_inWorld = true;
        // The tile table may be shorter than this graphic in the fixture, and writing past its end
        // would be undefined.
        if (g_staticTileData.size() > kHeavyGraphic)
            g_staticTileData[kHeavyGraphic].weight = 255;
        // The art source is keyed by graphic plus 0x4000. The chest gets a 30 x 30 picture, and
        // graphic 400, used below for mobiles, one of 30 x 60.
        m_source.art[0x4000 + kHeavyGraphic] = SolidArt(30, 30, 0x7C00);
        m_source.art[0x4000 + 400] = SolidArt(30, 60, 0x001F);
        // The chest comes after the player has entered the world, at (103, 103), three tiles off
        // on both axes from the player's (100, 100).
        m_player = EnterWorld();
        m_chest = UpdateObjectFromServer(Item(kChest, kHeavyGraphic, 103, 103));
        ASSERT_NE(m_chest, nullptr);
        CreateGameAreaGump();
        ASSERT_NE(g_mapGump, nullptr);
        g_mapGump->m_visible = 1; // as world entry shows it
        InitPathfinder();
    }
    // Undoes SetUp roughly in reverse: the gumps go while the backend and clock still exist, and
    // the world model goes last.
    void TearDown() override
    {
        ShutdownPathfinder();
        ResetLiftedItem();
        // The notoriety test reads a value above 100, which changes the wording of later warnings;
        // without this reset that would leak into the next test.
        g_noHighNotorietySeen = true;
        g_allFacetsFlagged = false;
        g_currentFacet = 0;
        ShutdownGumpManager();
        ResetItemPropsState();
        g_inWorld = false;
        ResetKeyCommandsForTests();
        ResetMouseButtonsForTests();
        DestroyCursors();
        platform::SetTickSource(nullptr);
        // Replacing the backend ends the life of the one m_backend points to, so the pointer must
        // not be used after this.
        platform::SetBackend(nullptr);
        WorldModelTest::TearDown();
    }

    // The middle of an object as drawn, in view (and screen) pixels.
    static platform::Point Middle(const CWorldObject* object)
    {
        // Object rectangles are in scrolled world pixels, hence the subtraction. The result holds
        // for the scroll position at the time of the call.
        const Rectangle& r = object->GetRect();
        return {(r.left + r.right) / 2 - GetViewScrollX(), (r.top + r.bottom) / 2 - GetViewScrollY()};
    }
    // Injecting only queues the event; the tick of 0 ms has it handled at once without moving the
    // clock.
    void Move(platform::Point point)
    {
        m_backend->Inject(platform::RawEvent::MouseMove(point.x, point.y));
        Tick();
    }
    // The clock advances before the update, so the update already sees the new time: Tick(600)
    // after a press is judged as 600 ms later.
    void Tick(uint32_t ms = 0)
    {
        g_now += ms;
        UpdateMouseTick();
    }
    // Calls the handler directly, so no tick is needed for the press to count. It does not move
    // the pointer: call Move first where the pointer's place matters.
    void Press(platform::Point p) { OnLeftButtonDown(p.x, p.y); }
    // A single click resolved by the double-click time.
    void Click(platform::Point p)
    {
        Move(p);
        Press(p);
        Release(p);
        // 600 ms is past the 500 ms double-click time, so the pending single click is carried out
        // here.
        Tick(600);
    }
    // The key stays down until the matching call with false, so a test must release it before a
    // click that is meant to be plain.
    void HoldKey(platform::Key key, bool down)
    {
        m_backend->Inject(down ? platform::RawEvent::KeyPress(key) : platform::RawEvent::KeyRelease(key));
    }
    // A mobile at (98, 98), five tiles west of the chest: its rectangle is the chest's moved by (-110, -110).
    CMobile* AddPickableMobile()
    {
        auto* const mobile = new CPickableMobile(kOther, 400, 0);
        mobile->PlaceInWorld(98, 98, 0);
        const Rectangle& chest = m_chest->GetRect();
        // Set after PlaceInWorld so that the placing cannot overwrite it. The chest's picture is
        // 30 pixels wide, so a shift of 110 keeps the two rectangles apart and a point in one
        // never picks the other.
        mobile->SetRectForTests({chest.left - 110, chest.top - 110, chest.right - 110, chest.bottom - 110});
        return mobile;
    }
    // A small movable item.
    CItem* AddCoin(int16_t x, int16_t y)
    {
        // Registered before the item is made, so the picture is there whenever the item's
        // rectangle is worked out.
        m_source.art[0x4000 + kLightGraphic] = SolidArt(20, 20, 0x03E0);
        return UpdateObjectFromServer(Item(kCoin, kLightGraphic, x, y));
    }
    // Null both when no modal gump is open and when the open one is of another kind.
    static CYesNoGump* OpenBox() { return dynamic_cast<CYesNoGump*>(g_modalGump); }
    void Release(platform::Point p) { OnLeftButtonUp(p.x, p.y); }
    // The packets with this id since the sink was last cleared.
    std::vector<std::vector<uint8_t>> Sent(uint8_t id) const
    {
        // Collects copies, so the result stays valid when a test clears the sink afterwards.
        // Sending order is kept.
        std::vector<std::vector<uint8_t>> found;
        for (const auto& packet : m_sink.sent)
            if (!packet.empty() && packet[0] == id)
                found.push_back(packet);
        return found;
    }
    // The id followed by the serial, highest byte first: 0x09 and 0x40000001 give 09 40 00 00 01.
    static std::vector<uint8_t> SerialPacket(uint8_t id, uint32_t serial)
    {
        return {id, static_cast<uint8_t>(serial >> 24), static_cast<uint8_t>(serial >> 16),
                static_cast<uint8_t>(serial >> 8), static_cast<uint8_t>(serial)};
    }

    // None of these three is owned here: the backend belongs to the platform layer, and the player
    // and chest to the world, which the base fixture takes down.
    platform::headless::CHeadlessBackend* m_backend = nullptr;
    CPlayerMobile* m_player = nullptr;
    CItem* m_chest = nullptr;
};

TEST_F(MapGumpTest, AClickWaitsForTheDoubleClickTimeThenAsksForTheName)
{
    const platform::Point chest = Middle(m_chest);
    // Checks the set-up: if something else covered the chest, the failures further down would
    // point at the wrong cause.
    ASSERT_EQ(GetTopObjectAt(chest.x, chest.y, false), m_chest);
    Move(chest);
    Press(chest);
    // The press alone already records the object; the release and the wait decide what is done
    // with it.
    EXPECT_EQ(GetLastClickObject(), kChest);
    Tick(10);
    Release(chest);
    Tick(100);
    EXPECT_TRUE(Sent(0x09).empty()); // a second press may still come
    Tick(400);                       // 510 ms after the press: past the 500 ms
    ASSERT_EQ(Sent(0x09).size(), 1u);
    EXPECT_EQ(Sent(0x09)[0], SerialPacket(0x09, kChest));
    // The same click must not also have been taken as a use.
    EXPECT_TRUE(Sent(0x06).empty());
}

TEST_F(MapGumpTest, TwoPressesWithinTheDoubleClickTimeUseTheObjectOnce)
{
    // The second press comes 150 ms after the first, well inside the 500 ms.
    const platform::Point chest = Middle(m_chest);
    Move(chest);
    Press(chest);
    Tick(50);
    Release(chest);
    Tick(100);
    // The second press lands 3 pixels away: still a double click.
    const platform::Point near{chest.x + 3, chest.y};
    Press(near);
    Tick(50);
    Release(near);
    // Long enough for a name request left over from either press to fall due; the check for 0x09
    // below shows that the double click cancelled it.
    Tick(1000);
    ASSERT_EQ(Sent(0x06).size(), 1u);
    EXPECT_EQ(Sent(0x06)[0], SerialPacket(0x06, kChest));
    EXPECT_TRUE(Sent(0x09).empty());
    // A double click uses; it never walks, however long the pointer rests there afterwards.
    for (int i = 0; i < 60; ++i)
        Tick(33);
    EXPECT_TRUE(Sent(0x02).empty());
}

TEST_F(MapGumpTest, APressHeldPastTheDoubleClickTimeIsADragNotAClick)
{
    const platform::Point chest = Middle(m_chest);
    Move(chest);
    Press(chest);
    // Two steps, so that one tick falls before the limit (300 ms) and one after it (600 ms) while
    // the button stays down.
    Tick(300);
    Tick(300);
    // The state is back to 0 before the release, so the release finds no click to finish and
    // nothing is sent later.
    EXPECT_EQ(g_mapGump->LeftState(), 0);
    Release(chest);
    Tick(600);
    EXPECT_TRUE(Sent(0x09).empty());
    EXPECT_TRUE(Sent(0x06).empty());

    // Moving more than 4 pixels with the button held also ends the click.
    Press(chest);
    // Five pixels is the smallest move that breaks the limit of 4. Only 10 ms pass, so it is the
    // distance and not the time that ends the click.
    m_backend->Inject(platform::RawEvent::MouseMove(chest.x + 5, chest.y));
    Tick(10);
    EXPECT_EQ(g_mapGump->LeftState(), 0);
    Release({chest.x + 5, chest.y});
    Tick(600);
    EXPECT_TRUE(Sent(0x09).empty());
}

TEST_F(MapGumpTest, WithTheTargetCursorAClickActsAtTheRelease)
{
    // The completion captures this by reference, so targeting has to end before the test returns.
    std::vector<CWorldObject*> picked;
    BeginTargetCursor();
    SetTargetCompletion([&picked](CWorldObject* target) { picked.push_back(target); });
    const platform::Point chest = Middle(m_chest);
    Move(chest);
    Press(chest);
    Release(chest);
    // Checked with no tick after the release: with the target cursor up there is no wait for a
    // second press.
    ASSERT_EQ(picked.size(), 1u);
    EXPECT_EQ(picked[0], m_chest);
    EndTargetCursor();
}

TEST_F(MapGumpTest, ThePlacementPreviewStandsOnTheLandUnderTheMouseForAFrame)
{
    CreateMultiPlacementPreview();
    // The pieces are given around the origin (50, 50, 0), so the second has the offset (+1, -1,
    // +7). With the cursor on (105, 102) it must land on (106, 101).
    const PlacementObject pieces[] = {{kHeavyGraphic, 0, 50, 50, 0}, {kHeavyGraphic, 0, 51, 49, 7}};
    ASSERT_EQ(g_multiPlacement->LoadFromObjectList(pieces, 50, 50, 0), 1);
    // The mouse rests on the land tile of (105, 102): its drawn middle.
    const CWorldObject* land = nullptr;
    // A cell's list is walked in full and the tile compared as well, because the list also holds
    // objects that are not land.
    for (const CWorldObject* o = GetCellHead(105, 102); o != nullptr; o = o->GetNext())
        if (o->IsLand() && o->GetX() == 105 && o->GetY() == 102)
            land = o;
    ASSERT_NE(land, nullptr);
    const platform::Point point = Middle(land);
    Move(point);

    PlacePreviewUnderMouse();
    EXPECT_EQ(g_multiPlacement->m_cursorX, 105);
    EXPECT_EQ(g_multiPlacement->m_cursorY, 102);
    // Follows the preview's own chain rather than a cell's. The cast is valid because that chain
    // holds preview items.
    const auto pieceAt = [](int32_t x, int32_t y) -> const CWorldObject*
    {
        for (const CWorldObject* o = GetPreviewListHead(); o != nullptr;
             o = static_cast<const CMultiPreviewItem*>(o)->GetPreviewNext())
            if (o->GetX() == x && o->GetY() == y)
                return o;
        return nullptr;
    };
    ASSERT_NE(pieceAt(105, 102), nullptr);
    const CWorldObject* const second = pieceAt(106, 101);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->GetZ(), 7) << "flat ground at 0, plus the piece's own 7";
    // The piece has to be in its cell's list too, since being in the preview chain alone would not
    // get it drawn with the world.
    EXPECT_TRUE(CellHolds(106, 101, second));

    // A frame puts the pieces up and takes them away again.
    DrawWorldView();
    // The list is empty again after the frame, while the cursor tile below is kept.
    EXPECT_EQ(GetPreviewListHead(), nullptr);
    EXPECT_EQ(g_multiPlacement->m_cursorX, 105);

    // Over another window there is no preview.
    g_multiPlacement->m_cursorX = -1;
    m_backend->Inject(platform::RawEvent::MouseMove(point.x, point.y));
    // A 20 x 20 gump centred on the pointer, so the topmost thing there is no longer the game
    // area.
    auto* const cover = new gumptest::CProbeGump(nullptr, "cover", point.x - 10, point.y - 10, 20, 20);
    AddGump(cover, nullptr);
    PlacePreviewUnderMouse();
    // The -1 set above is still there, which shows that the call gave up before it looked for a
    // tile.
    EXPECT_EQ(g_multiPlacement->m_cursorX, -1);
    EXPECT_EQ(GetPreviewListHead(), nullptr);
    delete cover;

    DestroyMultiPlacementPreview();
}

TEST_F(MapGumpTest, ADoubleClickOnAMobileUsesItInPeaceAndAttacksItInWar)
{
    // With a serial of 0x77 and graphic 400 the update makes a mobile, though it is returned as a
    // CItem; later tests cast it back.
    CItem* const other = UpdateObjectFromServer(Item(kOther, 400, 98, 102));
    ASSERT_NE(other, nullptr);
    struct Row
    {
        bool war;
        uint8_t id;
    };
    for (const Row row : {Row{false, 0x06}, Row{true, 0x05}})
    {
        // Cleared for each row, so that the size check counts this row's packets alone.
        m_sink.sent.clear();
        m_player->m_warMode = row.war;
        // Called directly, without mouse or clock, so this tests the choice of packet and not the
        // timing.
        DoubleClickObject(other);
        ASSERT_EQ(m_sink.sent.size(), 1u) << row.war;
        EXPECT_EQ(m_sink.sent[0], SerialPacket(row.id, kOther));
    }
    // The player itself: its own paperdoll, the serial with the top bit set.
    m_sink.sent.clear();
    // War mode is still on from the last row, so this also shows that the player is never attacked
    // by its own double click.
    DoubleClickObject(m_player);
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0], SerialPacket(0x06, m_player->GetSerial() | 0x80000000u));
}

TEST_F(MapGumpTest, AClickFarOutsideTheWindowIsIgnored)
{
    Press({5000, -7000});
    Release({5000, -7000});
    Tick(1000);
    EXPECT_TRUE(m_sink.sent.empty());
    // The press found no object, so there is nothing for a later tick to ask about.
    EXPECT_EQ(GetLastClickObject(), 0u);
}

TEST_F(MapGumpTest, RestingOnAnObjectAsksForItsHelpTextOnce)
{
    // The loops below add up to 660 ms each: one stays short of this delay, two in a row (1320 ms)
    // pass it.
    SetNumberOption(u"PopupHelpPreDelay", 1000);
    SetToggleOption(u"PopupHelpEnabled", 1);
    const platform::Point chest = Middle(m_chest);
    Move(chest);
    for (int i = 0; i < 20; ++i)
        Tick(33); // 660 ms of rest
    EXPECT_TRUE(Sent(0xB6).empty());
    // Moving within the object restarts the wait.
    Move({chest.x + 1, chest.y});
    for (int i = 0; i < 20; ++i)
        Tick(33);
    // 1320 ms have passed since the first move but only 660 since the second; a request here would
    // mean the wait was not restarted.
    EXPECT_TRUE(Sent(0xB6).empty());
    for (int i = 0; i < 20; ++i)
        Tick(33);
    ASSERT_EQ(Sent(0xB6).size(), 1u);
    const std::vector<uint8_t> request = Sent(0xB6)[0];
    // Bytes 1 to 4 are the serial of the chest, highest byte first.
    EXPECT_EQ((std::vector<uint8_t>(request.begin() + 1, request.begin() + 5)),
              (std::vector<uint8_t>{0x40, 0, 0, 1}));
    EXPECT_EQ(request[5], 0);
    // Another 3.3 seconds of rest on the same object must not repeat the request.
    for (int i = 0; i < 100; ++i)
        Tick(33);
    EXPECT_EQ(Sent(0xB6).size(), 1u);

    // Switched off: no request.
    m_sink.sent.clear();
    // Forgets that the chest was already asked about; otherwise the silence checked below could
    // come from that and not from the option.
    ResetMouseButtonsForTests();
    SetToggleOption(u"PopupHelpEnabled", 0);
    Move({chest.x + 2, chest.y});
    for (int i = 0; i < 100; ++i)
        Tick(33);
    EXPECT_TRUE(Sent(0xB6).empty());
    SetToggleOption(u"PopupHelpEnabled", 1);
}

TEST_F(MapGumpTest, TheRightButtonWalksTowardTheMouseAndRunsOutsideTheEllipse)
{
    struct Row
    {
        platform::Point point;
        uint8_t directionByte; // tile direction, 0x80 when running
    };
    // The game area's centre is (320, 240); screen right is tile direction 1 (sector 2, one more).
    const Row rows[] = {{{420, 240}, 0x01}, {{570, 240}, 0x81}, {{320, 100}, 0x07}, {{320, 470}, 0x83}};
    for (const Row& row : rows)
    {
        // Drops the step still under way from the row before, which would otherwise hold back or
        // turn this row's first step.
        ResetPlayerStepState();
        m_sink.sent.clear();
        Move(row.point);
        OnRightButtonDown(row.point.x, row.point.y);
        // The step is sent from the tick while the button is down, so the tick has to come between
        // press and release.
        Tick(33);
        OnRightButtonUp(row.point.x, row.point.y);
        const auto moves = Sent(0x02);
        // More than one step may be sent; the first one carries the direction being tested.
        ASSERT_FALSE(moves.empty()) << row.point.x << "," << row.point.y;
        EXPECT_EQ(moves[0][1], row.directionByte) << row.point.x << "," << row.point.y;
    }
}

TEST_F(MapGumpTest, TheSpeechLineWalkingCodesStepOneTileWithoutRunning)
{
    // -1 .. -8 give the tile directions 7, 0, 1, 6, 2, 5, 4, 3.
    const std::pair<int32_t, uint8_t> rows[] = {{-1, 7}, {-2, 0}, {-3, 1}, {-4, 6},
                                                {-5, 2}, {-6, 5}, {-7, 4}, {-8, 3}};
    for (const auto& [code, direction] : rows)
    {
        ResetPlayerStepState();
        m_sink.sent.clear();
        // The step goes out within the call, so no tick is needed. Comparing the whole byte below
        // also shows that the running bit 0x80 is clear.
        HandleKeyCommand(code);
        const auto moves = Sent(0x02);
        ASSERT_EQ(moves.size(), 1u) << code;
        EXPECT_EQ(moves[0][1], direction) << code;
    }
}

TEST_F(MapGumpTest, HoveringAMovableItemHighlightsItAndAsksForItsProperties)
{
    // Three tiles west of the player, away from the chest, so that the two pictures do not compete
    // for the pointer.
    CItem* const coin = AddCoin(97, 100);
    ASSERT_NE(coin, nullptr);
    ASSERT_TRUE(coin->IsMovable());
    const platform::Point point = Middle(coin);
    ASSERT_EQ(GetTopObjectAt(point.x, point.y, false), coin);
    Move(point);
    EXPECT_EQ(g_mapGump->HoveredItem(), coin);
    // The properties popup waits for the hover delay, then shows the item.
    for (int i = 0; i < 30; ++i)
    {
        // Tick updates the mouse only, so the popup's own update is called by hand after it. 30
        // rounds make 990 ms.
        Tick(33);
        UpdateItemPropsPopup();
    }
    EXPECT_EQ(GetItemPropsPopupObject(), kCoin);

    // The heavy chest is no candidate: nothing stays highlighted.
    Move(Middle(m_chest));
    EXPECT_EQ(g_mapGump->HoveredItem(), nullptr);
    EXPECT_EQ(g_mapGump->HoveredMobile(), nullptr);
}

TEST(GameAreaEdgeTest, TheStripsFrameTheGameAreaAndDraggingOneMovesIt)
{
    // The record source below refers to this local store, so the source must be taken away again
    // before the test ends.
    gumptest::ArtStore art;
    std::vector<std::vector<uint16_t>> horizontal(4, std::vector<uint16_t>(8, 0x0100));
    horizontal[0][7] = 0x0200; // marks the end of each copy
    art.Add(CGameAreaEdgeGump::kHorizontalArt, horizontal);
    art.AddSolid(CGameAreaEdgeGump::kVerticalArt, 3, 6, 0x0300);
    SetGumpArtRecordSource([&art](uint32_t id) { return art.Find(id); });
    g_backBuffer.ResizeGameArea(640, 480);
    // Larger than the game area by 60 x 40 pixels; that margin is how far the view can be dragged.
    g_backBuffer.SetMinimumBufferSize(700, 520);
    g_backBuffer.CreateBackBuffer();
    g_backBuffer.SetViewPosition(10, 10);
    CreateGameAreaEdgeGumps();

    // W = 640, H = 480, art 2700 8 x 4, art 2701 3 x 6.
    const struct
    {
        // The strips lie just outside the game area. The top one starts at -3 and -4, the
        // thickness of the side and top art, and is 640 + 3 + 3 = 646 wide so that it covers the
        // corners.
        int32_t kind, x, y, width, height;
    } rows[] = {{CGameAreaEdgeGump::kTop, -3, -4, 646, 4},
                {CGameAreaEdgeGump::kBottom, -3, 480, 646, 4},
                {CGameAreaEdgeGump::kLeft, -3, 0, 3, 480},
                {CGameAreaEdgeGump::kRight, 640, 0, 3, 480}};
    for (const auto& row : rows)
    {
        CGameAreaEdgeGump* const edge = g_gameAreaEdges[row.kind];
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->GetX(), row.x) << row.kind;
        EXPECT_EQ(edge->GetY(), row.y) << row.kind;
        EXPECT_EQ(edge->m_width, row.width) << row.kind;
        EXPECT_EQ(edge->m_height, row.height) << row.kind;
    }
    // The top strip repeats its art from x = 0: copies end at 7, 15, ...; the last (x 640..645) is cut.
    const PixelBlock* const top = g_gameAreaEdges[CGameAreaEdgeGump::kTop]->Frame(0);
    ASSERT_NE(top, nullptr);
    EXPECT_EQ(top->Row(0)[7], 0x0200);
    // 639 = 79 * 8 + 7 is the last pixel of a copy and so carries the mark; 645 = 80 * 8 + 5 falls
    // inside the cut copy and does not.
    EXPECT_EQ(top->Row(0)[639], 0x0200);
    EXPECT_EQ(top->Row(0)[645], 0x0100);

    // Dragging the left strip 20 pixels right and 5 down moves the game area with it, held inside the buffer.
    CGameAreaEdgeGump* const left = g_gameAreaEdges[CGameAreaEdgeGump::kLeft];
    // The grab point is (1, 100), so the move to (21, 105) is +20 and +5, taking the view from
    // (10, 10) to (30, 15).
    left->OnMouseDown(1, 100);
    left->HandleCapturedMouseMove(21, 105);
    EXPECT_EQ(g_backBuffer.ViewX(), 30);
    EXPECT_EQ(g_backBuffer.ViewY(), 15);
    left->HandleCapturedMouseMove(1000, 100); // far right: x stops at 700 - 640
    EXPECT_EQ(g_backBuffer.ViewX(), 60);
    left->HandleCapturedMouseMove(-1000, -1000);
    // The lower limit is 0 on both axes: a far drag up and left stops at the buffer's corner.
    EXPECT_EQ(g_backBuffer.ViewX(), 0);
    EXPECT_EQ(g_backBuffer.ViewY(), 0);
    left->OnMouseUp(0, 0);

    ShutdownGumpManager();
    // Shutting down the manager also clears the global pointers to the strips, so nothing is left
    // pointing at deleted gumps.
    EXPECT_EQ(g_gameAreaEdges[0], nullptr);
    // Source first, then cache: from here no gump art can come from the local store.
    SetGumpArtRecordSource({});
    ClearGumpArtCache();
    g_backBuffer.SetViewPosition(0, 0);
    g_backBuffer.FreeBackBufferBitmap();
}

} // namespace

TEST_F(MapGumpTest, ASingleClickNamesAStaticOnceAndAsksForAnItemsMenuAndName)
{
    CStaticObject* const rock = NewStaticObject(kHeavyGraphic);
    rock->PlaceInWorld(98, 104, 0);
    const platform::Point point = Middle(rock);
    ASSERT_EQ(GetTopObjectAt(point.x, point.y, false), rock);
    Click(point);
    // The name is the client's own: nothing goes to the server.
    EXPECT_TRUE(m_sink.sent.empty());
    CBarkGump* const label = rock->GetNewestBark();
    ASSERT_NE(label, nullptr);
    Click(point);
    // Comparing pointers shows the second click made no new label; the check below rules out an
    // older one stacked behind it.
    EXPECT_EQ(rock->GetNewestBark(), label);
    EXPECT_EQ(label->GetOlder(), nullptr);

    // An item: without Shift, as ShiftForContext (off) asks, the context menu, then the name.
    const std::vector<uint8_t> menuRequest = {0xBF, 0x00, 0x09, 0x00, 0x13, 0x40, 0x00, 0x00, 0x01};
    SetToggleOption(u"ShiftForContext", 0);
    Click(Middle(m_chest));
    // The order counts as well: the menu request is sent before the name request.
    ASSERT_EQ(m_sink.sent.size(), 2u);
    EXPECT_EQ(m_sink.sent[0], menuRequest);
    EXPECT_EQ(m_sink.sent[1], SerialPacket(0x09, kChest));
    // With the option on, a click without Shift asks only for the name; with Shift, for both.
    SetToggleOption(u"ShiftForContext", 1);
    m_sink.sent.clear();
    Click(Middle(m_chest));
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0], SerialPacket(0x09, kChest));
    m_sink.sent.clear();
    HoldKey(platform::Key::LeftShift, true);
    Click(Middle(m_chest));
    HoldKey(platform::Key::LeftShift, false);
    ASSERT_EQ(m_sink.sent.size(), 2u);
    EXPECT_EQ(m_sink.sent[0], menuRequest);
    SetToggleOption(u"ShiftForContext", 0);
}

TEST_F(MapGumpTest, HoldingThePressOnAMovableItemInReachLiftsIt)
{
    // One tile from the player, so within reach; the chest above fails for its weight, not its
    // distance.
    CItem* const coin = AddCoin(101, 101);
    ASSERT_NE(coin, nullptr);
    // The heavy chest stays where it is.
    const platform::Point chest = Middle(m_chest);
    Move(chest);
    Press(chest);
    // Held past the double-click time, which turns a press into a drag; for an item that cannot be
    // moved nothing follows.
    Tick(600);
    Release(chest);
    EXPECT_TRUE(Sent(0x07).empty());
    EXPECT_FALSE(g_dragging);

    const platform::Point point = Middle(coin);
    Move(point);
    Press(point);
    Tick(600);
    ASSERT_EQ(Sent(0x07).size(), 1u);
    // The id, the coin's serial and then a two-byte amount of 1.
    EXPECT_EQ(Sent(0x07)[0], (std::vector<uint8_t>{0x07, 0x40, 0, 0, 0x02, 0, 1}));
    EXPECT_TRUE(g_dragging);
    EXPECT_EQ(GetLiftedItemSerial(), kCoin);
    Release(point);
    // The release ends the mouse gesture of the game area; no click is left waiting.
    EXPECT_EQ(g_mapGump->LeftState(), 0);
    EXPECT_FALSE(g_mapGump->IsDragging());
}

TEST_F(MapGumpTest, ADoubleClickOnAHeapOfCorpsesOpensEachOfThem)
{
    constexpr uint16_t kCorpse = 0x2006;
    // Kept in ascending order because the result is sorted before it is compared.
    std::vector<uint32_t> serials = {0x40000031, 0x40000032};
    for (const uint32_t serial : serials)
        ASSERT_NE(UpdateObjectFromServer(Item(serial, kCorpse, 102, 100)), nullptr);
    // A third one a step away stays shut.
    ASSERT_NE(UpdateObjectFromServer(Item(0x40000033, kCorpse, 102, 101)), nullptr);
    CItem* const corpse = FindObjectBySerial(serials[0]);
    ASSERT_TRUE(corpse->IsCorpse());
    DoubleClickObject(corpse);
    std::vector<uint32_t> used;
    // Each byte is widened to uint32_t before the shift, since a high byte of 0x80 or more would
    // not fit a signed int.
    for (const auto& packet : Sent(0x06))
        used.push_back(uint32_t{packet[1]} << 24 | uint32_t{packet[2]} << 16 | uint32_t{packet[3]} << 8 |
                       packet[4]);
    // The order in which the corpses are opened is not part of the test, but the set is: one
    // missing, doubled or taken from the next tile would fail.
    std::sort(used.begin(), used.end());
    EXPECT_EQ(used, serials);
}

TEST_F(MapGumpTest, InWarAnInnocentOnAFlaggedFacetIsAttackedOnlyAfterYes)
{
    constexpr uint32_t kInnocent = 0x00000078;
    CItem* const other = UpdateObjectFromServer(Item(kInnocent, 400, 98, 102));
    auto* const mobile = dynamic_cast<CMobile*>(other);
    ASSERT_NE(mobile, nullptr);
    mobile->SetNotoriety(1); // hue 89
    m_player->m_warMode = true;
    // What every accepted attack must send, with or without a question first.
    const std::vector<uint8_t> attack = SerialPacket(0x05, kInnocent);

    struct Row
    {
        const char* what;
        uint8_t facet;
        bool allFlagged;
        bool query;
        bool asks;
    };
    const Row rows[] = {
        {"facet 0 is flagged", 0, false, true, true},
        {"facet 1 is not", 1, false, true, false},
        {"unless the character list flags every facet", 1, true, true, true},
        {"NotorietyQuery off", 0, false, false, false},
    };
    for (const Row& row : rows)
    {
        m_sink.sent.clear();
        // The facet, the flags and the option are set before the double click, because it decides
        // on them at that moment.
        g_currentFacet = row.facet;
        ApplyCharacterListFlags(row.allFlagged ? 0x4 : 0);
        SetToggleOption(u"NotorietyQuery", row.query ? 1 : 0);
        DoubleClickObject(other);
        CYesNoGump* const box = OpenBox();
        EXPECT_EQ(box != nullptr, row.asks) << row.what;
        // With no question the attack must already have gone out, so the row ends here and the
        // null box is never used.
        if (box == nullptr)
        {
            ASSERT_EQ(m_sink.sent.size(), 1u) << row.what;
            EXPECT_EQ(m_sink.sent[0], attack) << row.what;
            continue;
        }
        EXPECT_EQ(box->Message(), "This may flag you criminal!");
        EXPECT_TRUE(m_sink.sent.empty()) << row.what;
        // The box closes with its answer, so the pointer must not be used after this call.
        box->Answer(true);
        ASSERT_EQ(m_sink.sent.size(), 1u) << row.what;
        EXPECT_EQ(m_sink.sent[0], attack) << row.what;
        EXPECT_EQ(OpenBox(), nullptr);
    }
    SetToggleOption(u"NotorietyQuery", 1);

    // Once a notoriety of 100 or more was read, the warning names the loss; No sends nothing.
    g_currentFacet = 0;
    ApplyCharacterListFlags(0);
    // 101 is past the limit of 100, which alone changes the warning; the facet and options are
    // those of the first row.
    mobile->SetNotoriety(101);
    m_sink.sent.clear();
    DoubleClickObject(other);
    ASSERT_NE(OpenBox(), nullptr);
    EXPECT_EQ(OpenBox()->Message(), "This will lower notoriety !");
    OpenBox()->Answer(false);
    EXPECT_EQ(OpenBox(), nullptr);
    EXPECT_TRUE(m_sink.sent.empty());
}

TEST_F(MapGumpTest, ATargetThatMayFlagThePlayerWaitsForTheAnswer)
{
    CItem* const other = UpdateObjectFromServer(Item(kOther, 400, 98, 102));
    auto* const mobile = dynamic_cast<CMobile*>(other);
    ASSERT_NE(mobile, nullptr);
    struct Row
    {
        int32_t kind;
        int32_t notoriety;
        bool asks;
    };
    // Kind 1 asks about notoriety 1 but not 3, kind 2 about 4 and 6 but not 1, and kind 0 does not
    // ask about 1.
    const Row rows[] = {{1, 1, true}, {1, 3, false}, {2, 4, true},
                        {2, 6, true}, {2, 1, false}, {0, 1, false}};
    for (const Row& row : rows)
    {
        for (const bool yes : {true, false})
        {
            m_sink.sent.clear();
            mobile->SetNotoriety(row.notoriety);
            // A fresh list for each pass, so a pick from the pass before cannot satisfy the
            // checks.
            std::vector<CWorldObject*> picked;
            BeginTargetCursor();
            // Written after BeginTargetCursor, so that starting the cursor cannot replace the kind
            // under test.
            g_targeting.kind = row.kind;
            SetTargetCompletion([&picked](CWorldObject* target) { picked.push_back(target); });
            TargetWorldObject(other);
            CYesNoGump* const box = OpenBox();
            // An ASSERT, as the code below uses the box whenever the row expects one.
            ASSERT_EQ(box != nullptr, row.asks) << row.kind << " " << row.notoriety;
            if (box == nullptr)
            {
                EXPECT_EQ(picked, std::vector<CWorldObject*>{other});
                EndTargetCursor();
                // Without a question the answer makes no difference, so the second pass for this
                // row is skipped.
                break;
            }
            // Asking ends targeting; the answer decides.
            EXPECT_FALSE(g_targeting.active);
            EXPECT_TRUE(picked.empty());
            box->Answer(yes);
            EXPECT_EQ(OpenBox(), nullptr);
            if (yes)
            {
                EXPECT_EQ(picked, std::vector<CWorldObject*>{other});
                EXPECT_TRUE(Sent(0x6C).empty());
            }
            else
            {
                EXPECT_TRUE(picked.empty());
                // Answering No sends exactly one target packet to the server, although nothing was
                // picked; Yes leaves that to the completion.
                EXPECT_EQ(Sent(0x6C).size(), 1u);
            }
            EndTargetCursor();
        }
    }
}

TEST_F(MapGumpTest, ADoubleRightClickPathsToTheObjectOnlyWhenAllowed)
{
    const platform::Point chest = Middle(m_chest);
    // The forbidden case has to come first: it expects no bark at all, and the allowed case leaves
    // one on the player.
    for (const bool allowed : {false, true})
    {
        SetToggleOption(u"AllowPathfind", allowed ? 1 : 0);
        Move(chest);
        // Two full clicks with no tick between them, so both happen at the same clock time and
        // count as a double click.
        OnRightButtonDown(chest.x, chest.y);
        OnRightButtonUp(chest.x, chest.y);
        OnRightButtonDown(chest.x, chest.y);
        OnRightButtonUp(chest.x, chest.y);
        EXPECT_EQ(IsPathActive(), allowed);
        const CBarkGump* const bark = m_player->GetNewestBark();
        if (allowed)
        {
            ASSERT_NE(bark, nullptr);
            EXPECT_EQ(bark->GetText(), "Pathfinding!");
        }
        else
            EXPECT_EQ(bark, nullptr);
        // Lets the double-click time run out, so the first press of the next pass is not joined to
        // this pair.
        Tick(600);
    }
    // The path would otherwise still be followed when the fixture shuts the pathfinder down.
    StopFollowingPath();
    SetToggleOption(u"AllowPathfind", 1);
}

TEST_F(MapGumpTest, AMobileHighlightedByAWindowIsLetGoWhenThePointerLeavesThatWindow)
{
    CItem* const other = UpdateObjectFromServer(Item(kOther, 400, 98, 102));
    ASSERT_NE(other, nullptr);
    // Held while the pointer stays over the window that set it (here the game area itself).
    m_player->m_hoveredSerial = kOther;
    m_player->m_hoverGump = g_mapGump;
    Move(Middle(m_chest));
    EXPECT_EQ(m_player->m_hoveredSerial, kOther);
    // Any other gump under the pointer, or none, lets it go.
    const auto elsewhere = std::make_unique<CGump>();
    m_player->m_hoverGump = elsewhere.get();
    Tick(33);
    EXPECT_EQ(m_player->m_hoveredSerial, 0u);
    // Cleared together with the serial, so no pointer to the local gump is left when it is
    // destroyed.
    EXPECT_EQ(m_player->m_hoverGump, nullptr);
}

TEST_F(MapGumpTest, AnEndedTargetCursorOrAPressOnTheWorldEndsThePlacementPreview)
{
    CreateMultiPlacementPreview();
    const PlacementObject objects[] = {{kHeavyGraphic, 0, 100, 100, 0}};
    // Shared by both passes: it must stay empty in the first, where targeting ends without a pick,
    // for the comparison with one chest to hold in the second.
    std::vector<CWorldObject*> picked;
    for (const bool byPress : {false, true})
    {
        // Loaded anew in each pass, because the pass before has ended the preview.
        ASSERT_EQ(g_multiPlacement->LoadFromObjectList(objects, 100, 100, 0), 1);
        ASSERT_TRUE(g_multiPlacement->m_active);
        BeginTargetCursor();
        SetTargetCompletion([&picked](CWorldObject* target) { picked.push_back(target); });
        if (byPress)
        {
            // The press ends the preview; the release still targets the spot.
            const platform::Point chest = Middle(m_chest);
            Move(chest);
            Press(chest);
            EXPECT_FALSE(g_multiPlacement->m_active);
            Release(chest);
            EXPECT_EQ(picked, std::vector<CWorldObject*>{m_chest});
        }
        // In the first pass this is what ends the preview; in the second the press has already
        // done so, and the state must stay ended.
        EndTargetCursor();
        EXPECT_FALSE(g_multiPlacement->m_active);
        EXPECT_EQ(g_placementComponents, nullptr);
    }
    DestroyMultiPlacementPreview();
}

TEST_F(MapGumpTest, AltClickFollowsAMobileAndADoubleClickMakesItTheCurrentTarget)
{
    CMobile* const other = AddPickableMobile();
    const platform::Point point = Middle(other);
    ASSERT_EQ(GetTopObjectAt(point.x, point.y, false), other);

    HoldKey(platform::Key::LeftAlt, true);
    Click(point);
    HoldKey(platform::Key::LeftAlt, false);
    EXPECT_TRUE(m_player->m_following);
    EXPECT_EQ(m_player->m_followedSerial, kOther);
    // The offset is the player's tile minus the mobile's: (100, 100) against (98, 98) gives 2 on
    // both axes.
    EXPECT_EQ(m_player->m_followOffsetX, 100 - 98);
    EXPECT_EQ(m_player->m_followOffsetY, 100 - 98);
    ASSERT_NE(m_player->GetNewestBark(), nullptr);
    EXPECT_EQ(m_player->GetNewestBark()->GetText(), "Now following.");
    // Click has already waited out the double-click time, so with Alt held the click does not ask
    // for the name as well.
    EXPECT_TRUE(m_sink.sent.empty());

    // A double click in peace: the current target, and the use request.
    ClearCurrentTarget();
    // The pointer still rests on the mobile, and the four calls share one clock time, which makes
    // them a double click.
    Press(point);
    Release(point);
    Press(point);
    Release(point);
    EXPECT_EQ(GetCurrentTargetSerial(), kOther);
    ASSERT_EQ(Sent(0x06).size(), 1u);
    EXPECT_EQ(Sent(0x06)[0], SerialPacket(0x06, kOther));
    // With CurrentStatusGump on the target stays as it is.
    ClearCurrentTarget();
    SetToggleOption(u"CurrentStatusGump", 1);
    // Separates this double click from the one above, whose presses would otherwise be near enough
    // in time to join it.
    Tick(600);
    Press(point);
    Release(point);
    Press(point);
    Release(point);
    EXPECT_EQ(GetCurrentTargetSerial(), 0u);
    SetToggleOption(u"CurrentStatusGump", 0);
}

TEST_F(MapGumpTest, InWarModeTheMobileUnderTheMouseIsHighlightedUntilTheNextWarRequest)
{
    CMobile* const other = AddPickableMobile();
    const platform::Point point = Middle(other);
    Move(point);
    EXPECT_EQ(g_mapGump->HoveredMobile(), nullptr) << "peace";
    m_player->m_warMode = true;
    // One pixel further is still inside the rectangle, so the change comes from war mode and not
    // from another object.
    Move({point.x + 1, point.y});
    EXPECT_EQ(g_mapGump->HoveredMobile(), other);
    // The highlight is dropped by the request itself: no tick or pointer move happens before the
    // check.
    RequestWarMode(0);
    EXPECT_EQ(g_mapGump->HoveredMobile(), nullptr);
}
