// Drawing of flat land and statics: the land diamond's rows, the colour rule chosen from tile flags and hue,
// piles drawn twice, and invalidation of objects whose range test flips.
#include "data/Hues.h"
#include "render/BackBuffer.h"
#include "render/CellGrid.h"
#include "render/DrawTarget.h"
#include "render/FlatLandDrawing.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "render/TestImages.h"
#include "render/WorldView.h"
#include "support/FakeTerrainSource.h"
#include "world/LandTile.h"
#include "world/Mobile.h"
#include "world/StaticObject.h"
#include "world/Terrain.h"
#include "world/UpdateRange.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

constexpr uint16_t kBackground = 0x294A;
constexpr uint16_t kColour = 0x7C1F;

class WorldDrawingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SetTerrainSource(&m_source);
        InitWorldView();
        InitTerrainState();
        SetHueTable({});
        ScrollCellGrid(32, 32, 5120, 4096);
        // The objects lie far from the view centre: out-of-range colouring is a case of its own.
        SetRangeColor(false);
        m_pixels.assign(size_t{kSize} * kSize, kBackground);
        SetDrawTarget(m_pixels.data(), kSize, kSize);

        // Statics show only while a player exists; this one stands nowhere.
        g_playerMobile = &m_player;
    }
    void TearDown() override
    {
        g_playerMobile = nullptr;
        ResetStaticsWindow();
        ClearCellGrid();
        SetTerrainSource(nullptr);
        SetDrawTarget(nullptr, 0, 0);
        SetRangeColor(true);
        SetHueTable({});
    }
    uint16_t Pixel(int32_t x, int32_t y) const { return m_pixels[size_t(y) * kSize + size_t(x)]; }
    // A hue table whose ramps differ (kept by the fixture while the table points at it), and what a routine
    // makes of the colour over the background with it.
    void SetStripedHueTable()
    {
        m_hues.assign(size_t{kHueEntryCount} * kHueEntryWords, 0);
        for (size_t i = 0; i < m_hues.size(); ++i)
            m_hues[i] = static_cast<uint16_t>((i * 37) & 0x7FFF);
        SetHueTable(m_hues);
    }
    static uint16_t WithHue(SpanRoutine span, uint32_t hueEntry)
    {
        SetCurrentHueEntry(hueEntry);
        uint16_t destination = kBackground;
        const uint16_t source = kColour;
        span(&destination, &source, 1);
        return destination;
    }
    // Scrolls so that the static's rectangle starts at (10, 10) of the target.
    void ScrollTo(const CWorldObject& object)
    {
        SetViewScroll(object.GetRect().left - 10, object.GetRect().top - 10);
    }

    static constexpr int32_t kSize = 120;
    CPlayerMobile m_player{1, 400, 0};
    CFakeTerrainSource m_source;
    std::vector<uint16_t> m_pixels;
    std::vector<uint16_t> m_hues;
};

TEST_F(WorldDrawingTest, TheLandDiamondDropsTheLowerRowsOuterPixelsAndItsLastRow)
{
    // Each stored pixel names its row and its place in the stored row.
    std::vector<uint8_t> art;
    for (int row = 0; row < kLandSize; ++row)
        for (int i = 0; i < LandRowLength(row); ++i)
            testimages::Put16(art, static_cast<uint32_t>(0x1000 + row * 64 + i));
    m_source.art[7] = art;
    // Clipped to the lower half.
    DrawFlatLandTile(7, 10, 10, {0, 10 + 22, kSize, kSize});
    for (int32_t y = 0; y < 10 + 22; ++y)
        for (int32_t x = 0; x < kSize; ++x)
            ASSERT_EQ(Pixel(x, y), kBackground) << x << "," << y;
    for (int row = 22; row < 43; ++row)
    {
        const int first = row - 21;
        const int length = 86 - 2 * row;
        EXPECT_EQ(Pixel(10 + first - 1, 10 + row), kBackground) << row;
        EXPECT_EQ(Pixel(10 + first, 10 + row), 0x1000 + row * 64 + 1) << row; // stored pixel 0 skipped
        EXPECT_EQ(Pixel(10 + first + length - 1, 10 + row), 0x1000 + row * 64 + length) << row;
        EXPECT_EQ(Pixel(10 + first + length, 10 + row), kBackground) << row;
    }
    for (int32_t x = 0; x < kSize; ++x)
        EXPECT_EQ(Pixel(x, 10 + 43), kBackground) << x;
    // The upper half: row 0 is its two stored pixels at columns 21 and 22.
    DrawFlatLandTile(7, 10, 10, {0, 0, kSize, kSize});
    EXPECT_EQ(Pixel(10 + 21, 10), 0x1000);
    EXPECT_EQ(Pixel(10 + 22, 10), 0x1001);
    EXPECT_EQ(Pixel(10 + 20, 10), kBackground);
    // Grey: every pixel through the grey table.
    g_greyTable[0x1000 + 22 * 64 + 5] = 0x4210;
    DrawFlatLandTileGrey(7, 10, 10, {0, 0, kSize, kSize});
    EXPECT_EQ(Pixel(10 + 5, 10 + 22), 0x4210);
    EXPECT_EQ(Pixel(10 + 21, 10), g_greyTable[0x1000]);
    g_greyTable[0x1000 + 22 * 64 + 5] = 0;
}

TEST_F(WorldDrawingTest, TheLandDiamondIsTheSameWhereverTheClipAndTheMemoryCutIt)
{
    std::vector<uint8_t> art;
    for (int row = 0; row < kLandSize; ++row)
        for (int i = 0; i < LandRowLength(row); ++i)
            testimages::Put16(art, static_cast<uint32_t>(0x1000 + row * 64 + i));
    m_source.art[7] = art;
    // The diamond's pixel at (column, row) of its box, 0 where it has none.
    const auto diamond = [](int32_t column, int32_t row) -> uint16_t
    {
        if (row < 0 || row >= 43 || column < 0 || column >= kLandSize)
            return 0;
        const int32_t first = row < 22 ? 21 - row : row - 21;
        const int32_t length = row < 22 ? 2 * row + 2 : 86 - 2 * row;
        if (column < first || column >= first + length)
            return 0;
        return static_cast<uint16_t>(0x1000 + row * 64 + (column - first) + (row < 22 ? 0 : 1));
    };
    struct Case
    {
        int32_t x;
        int32_t y;
        Rectangle clip;
        int32_t memoryRows; // rows of the target that exist
    };
    const Case cases[] = {
        {10, 10, {0, 0, kSize, kSize}, kSize},         // wholly inside
        {10, 10, {31, 0, kSize, kSize}, kSize},        // clipped on the left
        {10, 10, {0, 0, 40, kSize}, kSize},            // clipped on the right
        {10, 10, {0, 25, kSize, 40}, kSize},           // clipped above and below
        {-7, 10, {0, 0, kSize, kSize}, kSize},         // past the target's left edge
        {kSize - 30, 10, {0, 0, kSize, kSize}, kSize}, // past its right edge
        {10, 10, {0, 31, kSize, kSize}, kSize},        // clipped above only
        {10, 10, {52, 0, kSize, kSize}, kSize},        // the right corner: rows of 1, 2, 3... pixels
        {10, 10, {0, 0, 13, kSize}, kSize},            // the left corner
        {10, 10, {30, 0, 34, kSize}, kSize},           // a strip down the middle
        {10, 10, {12, 28, 50, 36}, kSize},             // a box inside the lower half
        {10, 10, {0, 0, kSize, kSize}, 40},            // memory ends inside the diamond
        {10, -20, {0, -40, kSize, kSize}, kSize},      // memory starts inside it
    };
    // Whole tiles go by the widest moves the processor has; the narrower forms' moves must agree.
    for (const LandMoves moves : {LandMoves::Widest, LandMoves::Wide, LandMoves::Narrow})
        for (const Case& c : cases)
        {
            LimitLandMoves(moves);
            std::vector<uint16_t> pixels(size_t{kSize} * size_t(c.memoryRows), kBackground);
            SetDrawTarget(pixels.data(), kSize, c.memoryRows);
            const int32_t written = DrawFlatLandTile(7, c.x, c.y, c.clip);
            int32_t expectedWritten = 0;
            for (int32_t at = 0; at < static_cast<int32_t>(pixels.size()); ++at)
            {
                // Memory address at lies in row at / pitch, column at % pitch; a run that leaves the right
                // edge goes on in the next row of memory.
                uint16_t expected = kBackground;
                for (int32_t row = 0; row < kLandSize; ++row)
                {
                    const int32_t column = at - ((c.y + row) * kSize + c.x);
                    const int32_t screenX = c.x + column;
                    if (column < 0 || column >= kLandSize || c.y + row < c.clip.top ||
                        c.y + row >= c.clip.bottom || screenX < c.clip.left || screenX >= c.clip.right)
                        continue;
                    if (const uint16_t value = diamond(column, row); value != 0)
                        expected = value;
                }
                expectedWritten += expected != kBackground ? 1 : 0;
                ASSERT_EQ(pixels[size_t(at)], expected)
                    << int(moves) << " moves, tile at " << c.x << "," << c.y << " memory rows "
                    << c.memoryRows << ", pixel " << at;
            }
            // What the land counts towards covering an area: every pixel it wrote, once.
            EXPECT_EQ(written, expectedWritten) << int(moves) << " moves, tile at " << c.x << "," << c.y;
        }
    LimitLandMoves(LandMoves::Widest);
}

TEST_F(WorldDrawingTest, TileFlagsAndHueChooseTheColourRule)
{
    std::vector<std::vector<testimages::ArtRun>> rows(4, {{0, std::vector<uint16_t>(4, kColour)}});
    struct Case
    {
        uint32_t flags;
        uint16_t hue;
        uint16_t expected;
    };
    SetStripedHueTable();
    const auto with = WithHue;
    const Case cases[] = {
        {0, 5, with(HueRowOpaque, 4)},
        {0x8, 5, with(HueBlendRow75Opaque, 4)},
        {0x40000, 5, with(HueGreyRowOpaque, 4)},
        {0x40008, 5, with(HueGreyBlendRow75Opaque, 4)},
        {0x60008, 5, kColour}, // hued hidden foliage is no mode of the table: a plain copy
        {0, 0, kColour},
        {0x8, 0, Blend75(kBackground, kColour)},
        {0x40008, 0, Blend75(kBackground, kColour)},
        {0x20008, 0, Blend25(kBackground, kColour)},
        {0x60008, 0, Blend25(kBackground, kColour)},
        {0x20000, 0, kColour},
        {0x10000, 0, kBackground}, // never shown
        {0, 60001, kBackground},   // hues above 60000 are not drawn
    };
    uint16_t graphic = 50;
    for (const Case& c : cases)
    {
        m_pixels.assign(m_pixels.size(), kBackground);
        m_source.art[0x4000u + graphic] = testimages::StaticArtBytes(4, rows);
        m_source.staticTiles[graphic] = {c.flags, 0, 0, 0};
        CStaticObject* const object = NewStaticObject(graphic);
        object->SetHue(c.hue);
        object->PlaceInWorld(32, 32, 0);
        ScrollTo(*object);
        object->Draw({0, 0, kSize, kSize});
        EXPECT_EQ(Pixel(11, 11), c.expected) << std::hex << c.flags << " " << c.hue;
        object->Release();
        ++graphic;
    }
    SetHueTable({});
}

TEST_F(WorldDrawingTest, OutOfRangeColouringDrawsStaticsOutsideTheRangeInHue995)
{
    std::vector<std::vector<testimages::ArtRun>> rows(4, {{0, std::vector<uint16_t>(4, kColour)}});
    SetStripedHueTable();
    const auto with = WithHue;
    // The view centre is (0, 0) and no player exists: the range is 18.
    struct Case
    {
        bool colouring;
        int32_t x, y;
        uint32_t flags;
        uint16_t hue;
        uint16_t expected;
    };
    const Case cases[] = {
        {true, 32, 32, 0, 0, with(HueRowOpaque, 994)},
        {true, 19, 0, 0, 5, with(HueRowOpaque, 994)},
        {true, 32, 32, 0x8, 0, with(HueBlendRow75Opaque, 994)},
        {true, 18, 18, 0, 0, kColour},
        {true, 3, 3, 0, 5, with(HueRowOpaque, 4)},
        {false, 32, 32, 0, 0, kColour},
    };
    uint16_t graphic = 50;
    for (const Case& c : cases)
    {
        SetRangeColor(c.colouring);
        m_pixels.assign(m_pixels.size(), kBackground);
        m_source.art[0x4000u + graphic] = testimages::StaticArtBytes(4, rows);
        m_source.staticTiles[graphic] = {c.flags, 0, 0, 0};
        CStaticObject* const object = NewStaticObject(graphic);
        object->SetHue(c.hue);
        object->PlaceInWorld(c.x, c.y, 0);
        ScrollTo(*object);
        object->Draw({0, 0, kSize, kSize});
        EXPECT_EQ(Pixel(11, 11), c.expected) << c.colouring << " " << c.x << "," << c.y;
        object->Release();
        ++graphic;
    }
    SetHueTable({});
    // Land outside the range goes through the grey table.
    std::vector<uint8_t> land;
    for (int row = 0; row < kLandSize; ++row)
        for (int i = 0; i < LandRowLength(row); ++i)
            testimages::Put16(land, kColour);
    m_source.art[7] = land;
    const uint16_t savedGrey = g_greyTable[kColour];
    g_greyTable[kColour] = 0x1111;
    for (const bool colouring : {true, false})
    {
        SetRangeColor(colouring);
        for (const int32_t x : {32, 3})
        {
            m_pixels.assign(m_pixels.size(), kBackground);
            CLandTile* const tile = NewLandTile(7, x, x, 0);
            tile->ComputeBounds();
            ScrollTo(*tile);
            tile->Draw({0, 0, kSize, kSize});
            EXPECT_EQ(Pixel(10 + 22, 10 + 22), colouring && x == 32 ? 0x1111 : kColour)
                << colouring << " " << x;
            tile->Release();
        }
    }
    g_greyTable[kColour] = savedGrey;
}

TEST_F(WorldDrawingTest, AStackableItemOfSeveralIsDrawnTwiceFivePixelsApartAndPilesChooseTheirArt)
{
    std::vector<std::vector<testimages::ArtRun>> rows(2, {{0, std::vector<uint16_t>(2, kColour)}});
    m_source.art[0x4000 + 60] = testimages::StaticArtBytes(2, rows);
    m_source.staticTiles[60] = {0x800, 0, 3, 0}; // stackable, amount 3
    CStaticObject* const object = NewStaticObject(60);
    object->PlaceInWorld(32, 32, 0);
    EXPECT_TRUE(object->IsDrawnTwice());
    EXPECT_EQ(object->GetRect().Width(), 2 + 5);
    EXPECT_EQ(object->GetRect().Height(), 2 + 5);
    ScrollTo(*object);
    object->Draw({0, 0, kSize, kSize});
    EXPECT_EQ(Pixel(10, 10), kColour);
    EXPECT_EQ(Pixel(15, 15), kColour);
    EXPECT_EQ(Pixel(12, 12), kBackground);
    // Picked on either copy.
    EXPECT_TRUE(object->HitTest(0, 0));
    EXPECT_TRUE(object->HitTest(6, 6));
    EXPECT_FALSE(object->HitTest(3, 3));
    object->Release();

    // Pile art: 3821 with 1, 3 and 6 uses 3821, 3822 and 3823.
    for (const uint16_t id : {3821, 3822, 3823})
        m_source.art[0x4000u + id] = testimages::StaticArtBytes(id - 3819, rows);
    for (const auto& [amount, width] : {std::pair{1, 2}, std::pair{3, 3}, std::pair{6, 4}})
    {
        CStaticObject* const pile = NewStaticObject(3821);
        pile->SetAmount(static_cast<uint16_t>(amount));
        ASSERT_NE(pile->GetImage(), nullptr);
        EXPECT_EQ(pile->GetImage()->width, width) << amount;
        EXPECT_FALSE(pile->IsDrawnTwice());
        pile->Release();
    }
}

TEST_F(WorldDrawingTest, AnObjectWithoutArtIsDrawnAsLandArtZeroAndTheNoDrawGraphicsNever)
{
    std::vector<uint8_t> land;
    for (int i = 0; i < kLandPixelCount; ++i)
        testimages::Put16(land, kColour);
    m_source.art[0] = land;
    CStaticObject* const object = NewStaticObject(70); // no art
    object->PlaceInWorld(32, 32, 0);
    EXPECT_EQ(object->GetRect().Width(), 44);
    ScrollTo(*object);
    object->Draw({0, 0, kSize, kSize});
    EXPECT_EQ(Pixel(10 + 22, 10 + 10), kColour);
    object->Release();
    m_pixels.assign(m_pixels.size(), kBackground);
    CStaticObject* const noDraw = NewStaticObject(1);
    noDraw->PlaceInWorld(32, 32, 0);
    ScrollTo(*noDraw);
    noDraw->Draw({0, 0, kSize, kSize});
    EXPECT_EQ(Pixel(10 + 22, 10 + 10), kBackground);
    EXPECT_FALSE(noDraw->HitTest(22, 22));
    noDraw->Release();
}

TEST_F(WorldDrawingTest, ATruncatedArtRecordIsNoImageAndIsReportedOnce)
{
    std::vector<std::vector<testimages::ArtRun>> rows(8, {{0, std::vector<uint16_t>(8, kColour)}});
    std::vector<uint8_t> record = testimages::StaticArtBytes(8, rows);
    record.resize(record.size() - 10); // the last row's runs claim more than is there
    record.shrink_to_fit();
    m_source.art[0x4000 + 90] = record;
    testing::internal::CaptureStderr();
    CStaticObject* const object = NewStaticObject(90);
    object->PlaceInWorld(32, 32, 0);
    EXPECT_EQ(object->GetImage(), nullptr);
    EXPECT_EQ(object->GetRect().Width(), 44); // laid out as an object without art
    ScrollTo(*object);
    object->Draw({0, 0, kSize, kSize});
    object->Release();
    const std::string log = testing::internal::GetCapturedStderr();
    size_t lines = 0;
    for (size_t at = log.find("static art record"); at != std::string::npos;
         at = log.find("static art record", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
}

// A static that the roof and foliage rules hide.
class CHiddenStatic final : public CStaticObject
{
public:
    [[nodiscard]] bool IsHidden() const override { return true; }
};

TEST_F(WorldDrawingTest, HiddenFoliageIsDrawnAtAQuarterAndOtherHiddenObjectsNotAtAll)
{
    std::vector<std::vector<testimages::ArtRun>> rows(4, {{0, std::vector<uint16_t>(4, kColour)}});
    for (const uint16_t graphic : {80, 81})
        m_source.art[0x4000u + graphic] = testimages::StaticArtBytes(4, rows);
    m_source.staticTiles[80] = {0x20000, 0, 0, 0}; // foliage
    m_source.staticTiles[81] = {0, 0, 0, 0};
    for (const auto& [graphic, expected] :
         {std::pair{uint16_t{80}, Blend25(kBackground, kColour)}, std::pair{uint16_t{81}, kBackground}})
    {
        m_pixels.assign(m_pixels.size(), kBackground);
        auto* const object = new CHiddenStatic;
        object->InitStatic(graphic);
        object->PlaceInWorld(32, 32, 0);
        ScrollTo(*object);
        DrawCellsInRect({0, 0, kSize, kSize});
        EXPECT_EQ(Pixel(11, 11), expected) << graphic;
        object->Release();
    }
}

TEST_F(WorldDrawingTest, ARangeChangeInvalidatesExactlyTheObjectsWhoseTestFlips)
{
    g_backBuffer.ResizeGameArea(640, 480);
    CentreViewScrollOn(32, 32, 0);
    std::vector<CStaticObject*> objects;
    // Apart on screen, so that no rectangle holds another's centre.
    for (const auto& [x, y] : {std::pair{20, 40}, std::pair{27, 32}, std::pair{37, 28}, std::pair{38, 36}})
    {
        objects.push_back(NewStaticObject(70));
        objects.back()->PlaceInWorld(x, y, 0);
    }
    g_backBuffer.DrawDirtyRects([](const Rectangle&, const CDrawTarget&) {});
    // Range 5 around (32, 32) holds x 27..37; around (33, 32) x 28..38: 27 leaves, 38 enters, 20 and 37 stay.
    InvalidateRangeChanges(32, 32, 5, 33, 32, 5, false);
    const auto dirty = g_backBuffer.DirtyRects();
    const auto covered = [&](const CWorldObject* o)
    {
        const int32_t x = (o->GetRect().left + o->GetRect().right) / 2 - GetViewScrollX();
        const int32_t y = (o->GetRect().top + o->GetRect().bottom) / 2 - GetViewScrollY();
        for (const Rectangle& r : dirty)
            if (x >= r.left && x < r.right && y >= r.top && y < r.bottom)
                return true;
        return false;
    };
    EXPECT_FALSE(covered(objects[0]));
    EXPECT_TRUE(covered(objects[1]));
    EXPECT_FALSE(covered(objects[2]));
    EXPECT_TRUE(covered(objects[3]));
    for (CStaticObject* o : objects)
        o->Release();
}

} // namespace
