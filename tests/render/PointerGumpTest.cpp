// The quest arrow: the direction angle and index as a table, the arrow's place beside its target and inside
// the game area, hiding, flashing, and the click sent for each button.
#include "render/PointerGump.h"

#include "gump/GumpTestSupport.h"
#include "net/GameConnection.h"
#include "net/QuestArrowPackets.h"
#include "render/BackBuffer.h"
#include "render/ColourTables.h"
#include "render/MapGump.h"
#include "render/Projection.h"
#include "support/RecordingPacketSink.h"
#include "world/Mobile.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

TEST(QuestArrowDirection, AngleAndIndexFromTheMapVector)
{
    struct Case
    {
        int32_t x1, y1, x2, y2;
        int32_t angle;
        int32_t direction;
    };
    // angle = trunc(atan2(dy, dx) x 128 / 3.14152) + 64; index = angle / 32 (toward zero) + 1, 8 -> 0.
    // pi x 128 / 3.14152 = 128.0003, so due west is 192; north-east: -pi/4 -> -32.0001 -> -32 + 64 = 32.
    const Case cases[] = {
        {0, 0, 0, -10, 0, 1},                             // map north
        {0, 0, 10, -10, 32, 2},                           // north-east
        {0, 0, 10, 0, 64, 3},                             // east
        {0, 0, 10, 10, 96, 4},                            // south-east
        {0, 0, 0, 10, 128, 5},                            // south
        {0, 0, -10, 10, 160, 6},                          // south-west
        {0, 0, -10, 0, 192, 7},                           // west
        {0, 0, -10, -10, -32, 0},                         // north-west
        {100, 100, 101, 100, 64, 3}, {5, 5, 5, 5, 64, 3}, // the target under the player: atan2(0, 0) = 0
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(ComputeDirectionAngle256(c.x1, c.y1, c.x2, c.y2), c.angle)
            << c.x1 << "," << c.y1 << " -> " << c.x2 << "," << c.y2;
        EXPECT_EQ(PointerDirectionFromAngle(c.angle), c.direction) << c.angle;
    }
    // The index at the ends of the range: -63 and -33 are 0 (toward zero), 191 is 6, -64 (only past every
    // facet) counts as west.
    EXPECT_EQ(PointerDirectionFromAngle(-63), 0);
    EXPECT_EQ(PointerDirectionFromAngle(-33), 0);
    EXPECT_EQ(PointerDirectionFromAngle(31), 1);
    EXPECT_EQ(PointerDirectionFromAngle(191), 6);
    EXPECT_EQ(PointerDirectionFromAngle(-64), 7);
}

TEST(QuestArrowDirection, PlacementBesideTheTargetPoint)
{
    struct Case
    {
        int32_t direction;
        int32_t x, y;
    };
    // A 20 x 30 arrow at target point (400, 300): x = 400 - 10 - trunc(20 X -0.5), y = 300 - 15 -
    // trunc(30 Y -0.5) with X = {0, -0.75, -1.5, -0.75, 0, 0.75, 1.5, 0.75}, Y = {1, 0.75, 0, -1, -2, -1, 0,
    // 0.75}.
    const Case cases[] = {
        {0, 390, 300}, // y: -trunc(-15) = +15
        {1, 383, 296}, // x: -trunc(7.5) = -7; y: -trunc(-11.25) = +11
        {2, 375, 285}, // x: -trunc(15)
        {3, 383, 270}, // y: -trunc(15)
        {4, 390, 255}, // y: -trunc(30)
        {5, 397, 270}, // x: -trunc(-7.5) = +7
        {6, 405, 285}, {7, 397, 296},
    };
    for (const Case& c : cases)
    {
        int32_t x = 0;
        int32_t y = 0;
        PlacePointer(c.direction, 400, 300, 20, 30, x, y);
        EXPECT_EQ(x, c.x) << c.direction;
        EXPECT_EQ(y, c.y) << c.direction;
    }
}

class PointerGumpTest : public gumptest::GumpFixture
{
protected:
    static constexpr uint16_t kWidth = 20;
    static constexpr uint16_t kHeight = 30;
    void SetUp() override
    {
        GumpFixture::SetUp();
        for (uint32_t i = 0; i < 8; ++i)
            m_art.AddSolid(4500 + i, kWidth, kHeight, static_cast<uint16_t>(0x0100 + i));
        // The game area fills the gump screen (640 x 480), which the arrow is also kept on.
        g_backBuffer.ResizeGameArea(640, 480);
        SetProjectionFacetWidth(0);
        SetViewScroll(-200, 4300);
        m_player.SetPosition(100, 100, 0);
        g_playerMobile = &m_player;
        g_inWorld = true;
    }
    void TearDown() override
    {
        g_inWorld = false;
        g_playerMobile = nullptr;
        ShutdownGumpManager();
        EXPECT_EQ(g_questArrow, nullptr);
        GumpFixture::TearDown();
    }
    static void Arrow(uint8_t active, uint16_t x, uint16_t y)
    {
        HandleQuestArrowPacket(std::vector<uint8_t>{0xBA, active, static_cast<uint8_t>(x >> 8),
                                                    static_cast<uint8_t>(x), static_cast<uint8_t>(y >> 8),
                                                    static_cast<uint8_t>(y)});
    }
    CPlayerMobile m_player{0x1000, 400, 0};
};

TEST_F(PointerGumpTest, PacketsShowMoveAndHideOneArrow)
{
    struct Case
    {
        const char* what;
        std::vector<uint8_t> packet;
        bool visible;
        int32_t targetX, targetY;
    };
    const Case cases[] = {
        {"the first packet makes the arrow", {0xBA, 1, 0, 105, 0, 100}, true, 105, 100},
        {"inactive hides it and keeps the target", {0xBA, 0, 0, 7, 0, 8}, false, 105, 100},
        {"active again moves it", {0xBA, 1, 0, 100, 0, 90}, true, 100, 90},
        {"any non-zero byte is active", {0xBA, 200, 0, 98, 0, 101}, true, 98, 101},
        {"a short packet reads as inactive", {0xBA}, false, 98, 101},
        {"far coordinates are taken as they are", {0xBA, 1, 0xFF, 0xFF, 0xFF, 0xFF}, true, 65535, 65535},
    };
    for (const Case& c : cases)
    {
        HandleQuestArrowPacket(c.packet);
        ASSERT_NE(g_questArrow, nullptr) << c.what;
        EXPECT_EQ(g_questArrow->m_visible != 0, c.visible) << c.what;
        EXPECT_EQ(g_questArrow->TargetX(), c.targetX) << c.what;
        EXPECT_EQ(g_questArrow->TargetY(), c.targetY) << c.what;
        g_questArrow->Update(); // whatever the target, the update stays bounded
    }
    int32_t arrows = 0;
    for (const CGump* gump = g_topGump; gump != nullptr; gump = gump->m_next)
        arrows += gump->IsPointerGump() ? 1 : 0;
    EXPECT_EQ(arrows, 1);
}

TEST_F(PointerGumpTest, TheUpdatePointsPlacesAndFlashes)
{
    // East in map terms: direction 3, the arrow up and left of the target's screen point.
    Arrow(1, 105, 100);
    CPointerGump& arrow = *g_questArrow;
    arrow.Update();
    EXPECT_EQ(arrow.Direction(), 3);
    int32_t sx = 0;
    int32_t sy = 0;
    TileToScreen(105, 100, sx, sy);
    int32_t x = 0;
    int32_t y = 0;
    PlacePointer(3, sx, sy, kWidth, kHeight, x, y);
    EXPECT_EQ(arrow.GetX(), x);
    EXPECT_EQ(arrow.GetY(), y);
    ASSERT_NE(arrow.Frame(0), nullptr);
    EXPECT_EQ(arrow.Frame(0)->At(5, 5), 0x0103) << "drawn from art 4500 + 3";

    // Hidden, it still follows the player.
    Arrow(0, 0, 0);
    m_player.SetPosition(110, 100, 0);
    arrow.Update();
    EXPECT_EQ(arrow.Direction(), 7) << "now west of the player";
    EXPECT_EQ(arrow.Frame(0)->At(5, 5), 0x0107);

    // The counter flashes every 11th update: it was at 2, so the 9th update from here is the flash.
    int32_t flashes = 0;
    for (int32_t update = 1; update <= 22; ++update)
    {
        arrow.Update();
        if (arrow.Flashed())
        {
            ++flashes;
            EXPECT_TRUE(update == 9 || update == 20) << update;
        }
    }
    EXPECT_EQ(flashes, 2);
}

TEST_F(PointerGumpTest, NearTheEdgeTheArrowStaysInsideTheGameArea)
{
    CreateGameAreaGump();
    ASSERT_NE(g_mapGump, nullptr);
    const int32_t left = g_backBuffer.ViewX();
    const int32_t top = g_backBuffer.ViewY();
    struct Case
    {
        uint16_t x, y;
        int32_t arrowX, arrowY;
    };
    // Scroll (-200, 4300) and facet width 0: tile (x, y) is at view point ((x - y) x 22 + 200, (x + y) x 22 +
    // 20 - 4300).
    const Case cases[] = {
        // North-west of the player (direction 0): the point (200, -4280), the arrow at (190, -4280), held at
        // the top.
        {0, 0, left + 190, top},
        // North-east (2): (4600, 120), the arrow at (4575, 105), held at the right edge.
        {200, 0, left + 640 - kWidth, top + 105},
        // South-east (4): (200, 4520), the arrow at (190, 4475), held at the bottom.
        {200, 200, left + 190, top + 480 - kHeight},
    };
    for (const Case& c : cases)
    {
        Arrow(1, c.x, c.y);
        g_questArrow->Update();
        EXPECT_EQ(g_questArrow->GetX(), c.arrowX) << c.x << "," << c.y;
        EXPECT_EQ(g_questArrow->GetY(), c.arrowY) << c.x << "," << c.y;
    }
}

TEST_F(PointerGumpTest, ClicksTellTheServerWhichButton)
{
    testsupport::CRecordingPacketSink sink;
    Arrow(1, 105, 100);
    g_questArrow->OnMouseUp(3, 3);
    g_questArrow->OnRightMouseUp(3, 3);
    const std::vector<std::vector<uint8_t>> expected = {{0xBF, 0, 6, 0, 7, 0}, {0xBF, 0, 6, 0, 7, 1}};
    EXPECT_EQ(sink.sent, expected);
    EXPECT_EQ(g_captureGump, nullptr);
    // Without a connection nothing is sent.
    sink.open = false;
    SetPacketSink(nullptr);
    g_questArrow->OnMouseUp(3, 3);
    SetPacketSink(&sink);
    EXPECT_EQ(sink.sent.size(), 2u);
    // The point test takes only pixels of the picture.
    EXPECT_TRUE(g_questArrow->IsPointInside(0, 0));
    EXPECT_FALSE(g_questArrow->IsPointInside(kWidth, 0));
}

} // namespace
