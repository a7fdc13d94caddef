#include "app/CursorState.h"
#include "app/SoftwareCursor.h"
#include "core/ClientConfig.h"
#include "data/ArtLoader.h"
#include "data/DataTestSupport.h"
#include "data/Hues.h"
#include "gump/GumpDrawing.h"
#include "net/GameConnection.h"
#include "platform/Backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "render/BackBuffer.h"
#include "world/Facets.h"
#include "world/Mobile.h"

#include <cstring>
#include <gtest/gtest.h>
#include <memory>

namespace
{

// A 640 x 480 game area at (0, 0): its centre is (320, 240).
class CursorTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_backBuffer.ResizeGameArea(640, 480);
        g_backBuffer.SetViewPosition(0, 0);
        InitCursors();
        g_inWorld = true;
    }
    void TearDown() override
    {
        g_inWorld = false;
        m_player.reset();
        DestroyCursors();
    }

    void SetStance(bool hasPlayer, bool war)
    {
        m_player.reset();
        if (hasPlayer)
        {
            m_player = std::make_unique<CPlayerMobile>(1, 400, 0);
            m_player->m_warMode = war;
            g_playerMobile = m_player.get();
        }
    }

    std::unique_ptr<CPlayerMobile> m_player;
};

TEST_F(CursorTest, TheRecordsNameTheArtOfEachTypeAndStance)
{
    struct Row
    {
        int32_t record, first, last;
    };
    // From the table: war = type, peace = type + 23; the arrows inside the ellipse reuse the outside ones.
    const Row rows[] = {
        {0, 0x6053, 0x6053},  {7, 0x605A, 0x605A},  {8, 0x6053, 0x6053},  {15, 0x605A, 0x605A},
        {16, 0x605B, 0x605B}, {17, 0x605C, 0x605D}, {18, 0x605E, 0x605E}, {19, 0x605F, 0x605F},
        {20, 0x6060, 0x6060}, {22, 0x6062, 0x6062}, {23, 0x606A, 0x606A}, {31, 0x606A, 0x606A},
        {39, 0x6072, 0x6072}, {40, 0x6073, 0x6074}, {42, 0x6076, 0x6076}, {45, 0x6079, 0x6079},
    };
    for (const Row& row : rows)
    {
        EXPECT_EQ(CursorRecordAt(row.record).firstArt, row.first) << row.record;
        EXPECT_EQ(CursorRecordAt(row.record).lastArt, row.last) << row.record;
    }
}

TEST_F(CursorTest, TheDirectionFollowsTheSectorsAroundTheCentre)
{
    struct Row
    {
        int32_t dx, dy, direction;
    };
    const Row rows[] = {
        {0, -100, 0},  // straight above
        {0, 100, 4},   // straight below
        {10, -20, 1},  // on the diagonal dy = -2dx with dx > 0: not 0
        {10, -21, 0},  // just above it
        {100, 0, 2},   // right
        {-100, 0, 6},  // left
        {100, 100, 3}, // down-right
        {-100, 100, 5}, {-100, -100, 7}, {100, -100, 1}, {0, 0, 0}, // the centre itself: dx = 0, dy <= 0
    };
    for (const Row& row : rows)
    {
        StoreMousePos(320 + row.dx, 240 + row.dy);
        EXPECT_EQ(GetMouseDirection(false), row.direction) << row.dx << "," << row.dy;
    }
    StoreMousePos(700, 240); // right of the game area
    EXPECT_EQ(GetMouseDirection(false), -1);
    EXPECT_EQ(GetMouseDirection(true), 2);
}

TEST_F(CursorTest, TheWalkEllipseIs213WideAnd160High)
{
    const struct
    {
        int32_t dx, dy;
        bool inside;
    } rows[] = {{213, 0, true}, {214, 0, false}, {0, 160, true}, {0, 161, false}, {-213, 0, true}};
    for (const auto& row : rows)
    {
        StoreMousePos(320 + row.dx, 240 + row.dy);
        EXPECT_EQ(IsMouseInWalkRange(), row.inside) << row.dx << "," << row.dy;
    }
}

TEST_F(CursorTest, TheCursorIsChosenFromTypeStanceAndPlace)
{
    struct Row
    {
        const char* what;
        bool hasPlayer;
        bool war;
        int32_t type;
        int32_t x, y;
        int32_t record;
    };
    const Row rows[] = {
        // Arrows: inside the ellipse type dir + 8, outside dir; peace adds 23.
        {"war, near, up", true, true, kCursorTypeArrows, 320, 140, 8},
        {"war, far, up", true, true, kCursorTypeArrows, 320, 50, 0},
        {"war, far, right", true, true, kCursorTypeArrows, 630, 240, 2},
        {"peace, near, left", true, false, kCursorTypeArrows, 220, 240, 6 + 8 + 23},
        {"no player is peace", false, false, kCursorTypeArrows, 320, 140, 8 + 23},
        {"arrows outside the game area: pointer", true, true, kCursorTypeArrows, 700, 100, 17},
        {"pointer in war", true, true, kCursorTypeNormal, 320, 140, 17},
        {"pointer in peace", true, false, kCursorTypeNormal, 320, 140, 40},
        {"target in war", true, true, kCursorTypeTarget, 320, 140, 19},
        {"target in peace", true, false, kCursorTypeTarget, 320, 140, 42},
        {"busy in peace", true, false, kCursorTypeBusy, 320, 140, 43},
    };
    for (const Row& row : rows)
    {
        SetStance(row.hasPlayer, row.war);
        // The busy type keeps the count it raises: start each row from none.
        while (GetBusyCount() > 0)
            EndBusyCursor();
        SetCursorType(kCursorTypeNormal);
        SetCursorType(row.type);
        StoreMousePos(row.x, row.y);
        ChooseCursor();
        EXPECT_EQ(GetChosenCursorRecord(), row.record) << row.what;
    }
}

TEST_F(CursorTest, TheTypeIsThePointerOutsideTheWorldAndTheHourglassWhileBusy)
{
    g_inWorld = false;
    SetCursorType(kCursorTypeTarget);
    EXPECT_EQ(GetCursorType(), kCursorTypeNormal);

    g_inWorld = true;
    SetCursorType(kCursorTypeBusy); // raises the count from 0 to 1
    EXPECT_EQ(GetBusyCount(), 1);
    SetCursorType(kCursorTypeTarget);
    EXPECT_EQ(GetCursorType(), kCursorTypeBusy);
    EndBusyCursor();
    EXPECT_EQ(GetBusyCount(), 0);
    EXPECT_EQ(GetCursorType(), kCursorTypeBusy); // until the next SetCursorType
    EndBusyCursor();
    EXPECT_EQ(GetBusyCount(), 0); // never below 0
    SetCursorType(kCursorTypeTarget);
    EXPECT_EQ(GetCursorType(), kCursorTypeTarget);

    BeginBusyCursor();
    SetCursorType(kCursorTypeArrows);
    EXPECT_EQ(GetCursorType(), kCursorTypeBusy);
    EndBusyCursor();

    const struct
    {
        int32_t given, type;
    } resets[] = {{0, 17}, {1, 0}, {8, 0}, {9, 17}, {30, 17}, {31, 0}, {38, 0}, {39, 17}, {17, 17}};
    for (const auto& row : resets)
    {
        ResetCursor(row.given);
        EXPECT_EQ(GetCursorType(), row.type) << row.given;
    }
}

// The sample data's cursor art, with the data files open.
class CursorImageTest : public CursorTest
{
protected:
    void SetUp() override
    {
        CursorTest::SetUp();
        m_files = std::make_unique<datatest::OpenedDataFiles>(datatest::SampleDirectory());
        LoadHues();
    }
    void TearDown() override
    {
        FreeCursorImages();
        m_files.reset();
        CursorTest::TearDown();
    }
    std::unique_ptr<datatest::OpenedDataFiles> m_files;
};

TEST_F(CursorImageTest, HotSpotsComeFromTheGreenMarkers)
{
    LoadCursorImages();
    // The sample pictures: the pointer's tip at (0, 0), the target cross's middle at (12, 12), the
    // hourglass's waist at (10, 14), the up arrow's tip at 14 + 12 x (0, -1) = (14, 2).
    const struct
    {
        int32_t record, x, y, width, height;
    } rows[] = {{17, 0, 0, 20, 26},   {40, 0, 0, 20, 26}, {19, 12, 12, 26, 25},
                {20, 10, 14, 20, 28}, {0, 14, 2, 28, 28}, {8, 14, 2, 28, 28}};
    for (const auto& row : rows)
    {
        const CursorRecord& record = CursorRecordAt(row.record);
        EXPECT_TRUE(record.loaded) << row.record;
        EXPECT_EQ(record.hotX, row.x) << row.record;
        EXPECT_EQ(record.hotY, row.y) << row.record;
        EXPECT_EQ(record.width, row.width) << row.record;
        EXPECT_EQ(record.height, row.height) << row.record;
    }
    // The pointer position is the stored corner plus the hot spot.
    SetStance(true, true);
    SetCursorType(kCursorTypeTarget);
    StoreMousePos(100, 100);
    ChooseCursor();
    StoreMousePos(100, 100);
    int32_t x = 0;
    int32_t y = 0;
    GetStoredMousePos(x, y);
    EXPECT_EQ(x, 88);
    EXPECT_EQ(y, 88);
    GetMousePos(x, y);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
}

TEST(CursorHotSpotTest, ATopRowWithoutAMarkerLeavesXAtZero)
{
    // A 4 x 3 static art record: row 0 one run of 4 grey pixels; row 1 starts 1 pixel in with green (a run
    // whose first pixel is green, wherever it starts); row 2 starts green at x = 0.
    const uint16_t words[] = {
        0, 0, 4,      3,      0,      8,      14, // size, width, height, row offsets
        0, 4, 0x4210, 0x4210, 0x4210, 0x4210, 0,  0, 1, 2, 0x03E0, 0x4210, 0, 0, 0, 1, 0x03E0, 0, 0};
    std::vector<uint8_t> record(sizeof(words));
    std::memcpy(record.data(), words, sizeof(words));
    const std::optional<StaticArtImage> image = ReadStaticArt(record);
    ASSERT_TRUE(image.has_value());
    CursorRecord found;
    found.hotX = 9;
    FindCursorHotSpot(*image, found);
    EXPECT_EQ(found.hotX, 9); // not found: kept
    EXPECT_EQ(found.hotY, 1);

    CursorRecord fresh;
    FindCursorHotSpot(*image, fresh);
    EXPECT_EQ(fresh.hotX, 0);
}

TEST_F(CursorImageTest, TheWarSetIsTintedAndThePeaceSetRecolouredOnOtherFacets)
{
    g_clientConfig.combatHueColor = 0x7C00; // pure red: red channel r becomes (31 x r) / 32
    LoadCursorImages();
    g_clientConfig.combatHueColor = 0;
    // The sample war fill is (28, 6, 4): tinted it becomes ((31 x 28) / 32, 0, 0) = (27, 0, 0).
    const CursorPixels war = GetCursorPixels(0x605F, false);
    ASSERT_GT(war.width, 0);
    const uint16_t fill = war.pixels[static_cast<size_t>(12) * war.width + 12];
    EXPECT_EQ(fill, 27 << 10);

    // Peace on facet 1 draws hue 51 (entry 50) coloured by the red channel: the peace fill's red is 27.
    SetStance(true, false);
    g_currentFacet = 1;
    EXPECT_TRUE(UsesFacetCursor());
    const CursorPixels peace = GetCursorPixels(0x6076, true);
    EXPECT_EQ(peace.pixels[static_cast<size_t>(12) * peace.width + 12], g_hues[50].colours[27]);
    g_currentFacet = 0;
    EXPECT_FALSE(UsesFacetCursor());
    m_player->m_warMode = true;
    g_currentFacet = 1;
    EXPECT_FALSE(UsesFacetCursor());
    g_currentFacet = 0;
}

} // namespace

namespace
{

// The headless window shows what the presents put into its frame.
class SoftwareCursorTest : public CursorImageTest
{
protected:
    void SetUp() override
    {
        auto backend = std::make_unique<platform::headless::CHeadlessBackend>();
        m_backend = backend.get();
        platform::SetBackend(std::move(backend));
        platform::WindowOptions options;
        options.clientSize = {640, 480};
        ASSERT_TRUE(m_backend->OpenWindow(options));
        CursorImageTest::SetUp();
        g_backBuffer.CreateBackBuffer();
        platform::CFrame& frame = m_backend->Frame();
        SelectGumpDC(frame.Width(), frame.Height(),
                     {frame.Pixels().data(), frame.Pitch(), frame.Width(), frame.Height()});
        LoadCursorImages();
        SetCursorPolling(true);
    }
    void TearDown() override
    {
        SetCursorPolling(false);
        CursorImageTest::TearDown();
        g_backBuffer.FreeBackBufferBitmap();
        platform::SetBackend(nullptr);
    }
    uint16_t FramePixel(int32_t x, int32_t y) { return m_backend->Frame().Row(y)[static_cast<size_t>(x)]; }
    void MoveTo(int32_t x, int32_t y)
    {
        m_backend->Inject(platform::RawEvent::MouseMove(x, y));
        PollMouse();
    }

    platform::headless::CHeadlessBackend* m_backend = nullptr;
};

TEST_F(SoftwareCursorTest, TheCursorFollowsThePointerAndLeavesNoTrail)
{
    SetStance(true, true);
    SetCursorType(kCursorTypeTarget);
    MoveTo(200, 150);
    // The target cross's hot spot is its middle pixel (12, 12), drawn in the war fill (28, 6, 4).
    constexpr uint16_t kWarFill = (28 << 10) | (6 << 5) | 4;
    EXPECT_EQ(FramePixel(200, 150), kWarFill);
    EXPECT_EQ(FramePixel(200, 150 - 5), kWarFill); // the upper bar
    // The back buffer holds no cursor after the present.
    EXPECT_EQ(g_backBuffer.Pixels()[150 * static_cast<size_t>(g_backBuffer.Pitch()) + 200], 0);

    MoveTo(400, 300);
    EXPECT_EQ(FramePixel(400, 300), kWarFill);
    EXPECT_EQ(FramePixel(200, 150), 0); // the old place is clear again
    EXPECT_EQ(FramePixel(200, 145), 0);

    // A cursor mostly outside the window is clipped, not wrapped.
    MoveTo(639, 479);
    EXPECT_EQ(FramePixel(639, 479), kWarFill);
    EXPECT_EQ(FramePixel(400, 300), 0);
    EXPECT_EQ(FramePixel(0, 479), 0);
}

TEST_F(SoftwareCursorTest, APointerOverAWindowIsTheNormalCursor)
{
    g_inWorld = false;
    SetCursorType(kCursorTypeArrows);
    MoveTo(100, 100);
    EXPECT_EQ(GetChosenCursorRecord(), 40); // peace pointer: outside the world the type is 17
    // Its tip (0, 0) is the marker pixel itself: pure green at the pointer.
    EXPECT_EQ(FramePixel(100, 100), 0x03E0);
    EXPECT_NE(FramePixel(103, 106), 0); // inside the arrow
}

} // namespace
