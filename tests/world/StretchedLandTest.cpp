// Sloped land: the corner queries of a stretched tile, the corner interpolation of the drawn altitude, vertex
// lights and triangles, which cells the terrain stretches, and the season remaps.
#include "WorldModelFixture.h"
#include "net/SeasonPackets.h"
#include "render/DrawTarget.h"
#include "render/Projection.h"
#include "render/RoofCutoff.h"
#include "world/Seasons.h"
#include "world/StretchedLandTile.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>

namespace
{

LandNeighbourhood Flat()
{
    return {};
}

// Every cell of the neighbourhood on a plane of the given rise per cell eastward.
LandNeighbourhood Plane(int32_t rise)
{
    LandNeighbourhood cells{};
    for (int32_t dy = 0; dy < 3; ++dy)
        for (int32_t dx = 0; dx < 3; ++dx)
        {
            const int32_t a = rise * dx;
            cells[static_cast<size_t>(dy * 3 + dx)] = {a, a + rise, a + rise, a};
        }
    return cells;
}

struct TileDeleter
{
    void operator()(CStretchedLandTile* tile) const { tile->Release(); }
};
using TilePtr = std::unique_ptr<CStretchedLandTile, TileDeleter>;

TilePtr Tile(const std::array<int32_t, 4>& corners, const LandNeighbourhood& around = Flat())
{
    return TilePtr(NewStretchedLandTile(3, 10, 10, 0, corners, around));
}

} // namespace

TEST(StretchedLandTile, CornerQueries)
{
    struct Case
    {
        std::array<int32_t, 4> corners;
        int32_t top;
        int32_t min;
        std::array<int32_t, 8> edges; // directions 0..7
    };
    // top: (c0 + c2) >> 1 when |c1 - c3| >= |c0 - c2|, else (c1 + c3) >> 1; edges: even directions the mean
    // of the edge's corners (north c0-c1, east c1-c2, south c2-c3, west c3-c0), odd ones the corner
    // (north-east c1, south-east c2, south-west c3, north-west c0); every mean shifted toward minus infinity.
    const Case cases[] = {
        // |4 - 0| >= |0 - 4|: (0 + 4) >> 1 = 2.
        {{0, 4, 4, 0}, 2, 0, {2, 4, 4, 4, 2, 0, 0, 0}},
        // |0 - 0| < |-3 - 5|: (0 + 0) >> 1 = 0; north (-3 + 0) >> 1 = -2, west (0 - 3) >> 1 = -2.
        {{-3, 0, 5, 0}, 0, -3, {-2, 0, 2, 5, 2, 0, -2, -3}},
        // |-7 - 0| < |10 - 0|: (-7 + 0) >> 1 = -4.
        {{10, -7, 0, 0}, -4, -7, {1, -7, -4, 0, 0, 0, 5, 10}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::PrintToString(c.corners));
        const TilePtr tile = Tile(c.corners);
        EXPECT_EQ(tile->GetTopZ(), c.top);
        EXPECT_EQ(tile->GetMinZ(), c.min);
        for (int32_t d = 0; d < 8; ++d)
            EXPECT_EQ(tile->GetEdgeZ(d), c.edges[static_cast<size_t>(d)]) << "direction " << d;
    }
}

TEST(StretchedLandTile, InterpolateCornerZ)
{
    struct Case
    {
        bool diagonal;
        int32_t mode;
        int32_t direction;
        int32_t expected;
    };
    // Corners (0, 4, 8, 2): the base is (0 + 8) >> 1 = 4 on the 0-2 diagonal, (4 + 2) >> 1 = 3 on the other.
    const std::array<int32_t, 4> corners = {0, 4, 8, 2};
    const Case cases[] = {
        {true, 0, 3, 4},  {false, 0, 3, 3}, {true, 2, 0, 2},   // north edge (0 + 4) >> 1
        {true, 2, 3, 8},                                       // south-east corner c2
        {true, 2, 6, 1},                                       // west edge (2 + 0) >> 1
        {true, 1, 3, 6},                                       // (8 + 4) >> 1
        {false, 1, 6, 2},                                      // (1 + 3) >> 1
        {true, 2, 8, 4},  {true, 3, 1, 4},  {false, -1, 1, 3}, // no such direction or mode: the base
    };
    for (const Case& c : cases)
        EXPECT_EQ(InterpolateCornerZ(corners, c.diagonal, c.mode, c.direction), c.expected)
            << c.diagonal << " mode " << c.mode << " direction " << c.direction;
}

TEST(StretchedLandTile, VertexLightsFromTheSlopeAround)
{
    // Flat: every normal is (0, 0, 968) -> (0, 0, 256), light 256 x 23 / 1000 = 5.9 -> 5.
    EXPECT_EQ(ComputeVertexLights(Flat()), (std::array<int32_t, 4>{5, 5, 5, 5}));
    // Rising 4 eastward: each face normal is (88 x (c3 - c1), 88 x (c0 - c2), 968) = (-352, -352, 968), of
    // length 1088.49; scaled to 256: (-82, -82, 227); (-8200 + 2460 + 5221) / 1000 = -0.5 -> 0.
    EXPECT_EQ(ComputeVertexLights(Plane(4)), (std::array<int32_t, 4>{0, 0, 0, 0}));
    // Falling 4 eastward: (82, 82, 227) -> (8200 - 2460 + 5221) / 1000 = 10.9 -> 10.
    EXPECT_EQ(ComputeVertexLights(Plane(-4)), (std::array<int32_t, 4>{10, 10, 10, 10}));
}

TEST(StretchedLandTile, BackFacingAndTriangles)
{
    EXPECT_TRUE(Tile({0, 0, 11, 0})->IsBackFacing()) << "bottom corner 11 above the top";
    EXPECT_FALSE(Tile({0, 0, 10, 0})->IsBackFacing());
    // |4 - 0| >= |0 - 4|: split along 0-2 into (0, 1, 2) and (2, 3, 0), both with highest corner 4.
    const TilePtr along02 = Tile({0, 4, 4, 0});
    EXPECT_EQ(along02->GetTriangles()[0], (std::array<int32_t, 3>{0, 1, 2}));
    EXPECT_EQ(along02->GetTriangles()[1], (std::array<int32_t, 3>{2, 3, 0}));
    EXPECT_EQ(along02->GetTriangleTops(), (std::array<int32_t, 2>{4, 4}));
    // |0 - 0| < |-3 - 5|: along 1-3 into (0, 1, 3) with highest 0 and (1, 2, 3) with highest 5.
    const TilePtr along13 = Tile({-3, 0, 5, 0});
    EXPECT_EQ(along13->GetTriangles()[0], (std::array<int32_t, 3>{0, 1, 3}));
    EXPECT_EQ(along13->GetTriangles()[1], (std::array<int32_t, 3>{1, 2, 3}));
    EXPECT_EQ(along13->GetTriangleTops(), (std::array<int32_t, 2>{0, 5}));
}

class StretchedTerrainTest : public WorldModelTest
{
protected:
    static constexpr uint16_t kTextured = 3;
    static constexpr uint16_t kPlain = 4;
    // Land graphic 3 (textured) everywhere, graphic 4 (no texture) in column 120; one hill cell.
    void Build(int8_t hill, int32_t hillX = 105)
    {
        m_source.landTiles[kTextured] = LandTileInfo{0, 1};
        m_source.map = [hill, hillX](int32_t, int32_t x, int32_t y, CFakeTerrainSource::Cell& c)
        {
            if (x >= 115)
                c.graphic = kPlain;
            if ((x == hillX && y == 100) || (x == 116 && y == 100))
                c.z = hill;
            return true;
        };
        EnterWorld();
    }
    static const CLandTile* LandAt(int32_t x, int32_t y)
    {
        for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
            if (o->IsLand() && o->GetX() == x && o->GetY() == y)
                return static_cast<const CLandTile*>(o);
        return nullptr;
    }
};

TEST_F(StretchedTerrainTest, WhichCellsAreStretched)
{
    Build(8);
    // Cells whose corners include the hill (105, 100): (104..105, 99..100).
    const CLandTile* const hill = LandAt(104, 99);
    ASSERT_NE(hill, nullptr);
    ASSERT_TRUE(hill->IsStretchedLand());
    // Corners of (104, 99): (104, 99), (105, 99), (105, 100) = 8, (104, 100); altitude (8) >> 2 = 2.
    EXPECT_EQ(static_cast<const CStretchedLandTile*>(hill)->GetCorners(),
              (std::array<int32_t, 4>{0, 0, 8, 0}));
    EXPECT_EQ(hill->GetZ(), 2);
    // (103, 99) has flat corners, but the hill lies in the 4 x 4 block from (102, 98) to (105, 101).
    EXPECT_TRUE(LandAt(103, 99)->IsStretchedLand());
    // (102, 99): the block reaches to x 104 only: flat.
    EXPECT_FALSE(LandAt(102, 99)->IsStretchedLand());
    // Untextured land is flat at its first corner, whatever its corners.
    const CLandTile* const plain = LandAt(115, 99);
    EXPECT_FALSE(plain->IsStretchedLand());
    EXPECT_EQ(plain->GetZ(), 0);
    EXPECT_EQ(LandAt(116, 100)->GetZ(), 8);
}

TEST_F(StretchedTerrainTest, CornersAtTheEndsOfTheRangeAreDrawnFlatWithOneLogLine)
{
    testing::internal::CaptureStderr();
    Build(127);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_FALSE(LandAt(104, 99)->IsStretchedLand());
    EXPECT_FALSE(LandAt(105, 100)->IsStretchedLand());
    EXPECT_EQ(LandAt(105, 100)->GetZ(), 127);
    size_t lines = 0;
    for (size_t at = log.find("end of the range"); at != std::string::npos;
         at = log.find("end of the range", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
}

TEST_F(StretchedTerrainTest, DrawsFromItsTextureOrFlatFromItsArtWithOneLogLine)
{
    constexpr uint16_t kBackground = 0x7C1F;
    // The texture is white, the land art green: a drawn pixel tells which one it came from.
    m_source.textures[1] = {0, std::vector<uint8_t>(64 * 64 * 2, 0xFF)};
    std::vector<uint8_t> art;
    for (int i = 0; i < 1012; ++i)
    {
        art.push_back(0xE0);
        art.push_back(0x03);
    }
    m_source.art[kTextured] = art;
    Build(8);
    const CLandTile* const tile = LandAt(104, 99);
    ASSERT_TRUE(tile->IsStretchedLand());
    CentreViewScrollOn(104, 99, 2);
    std::vector<uint16_t> pixels(800 * 600, kBackground);
    SetDrawTarget(pixels.data(), 800, 600);
    const auto draw = [&]
    {
        std::fill(pixels.begin(), pixels.end(), kBackground);
        const_cast<CLandTile*>(tile)->Draw({0, 0, 800, 600});
    };
    const auto count = [&](auto test) { return std::count_if(pixels.begin(), pixels.end(), test); };
    const auto grey = [](uint16_t p) { return ((p >> 10) & 31) == (p & 31) && ((p >> 5) & 31) == (p & 31); };
    draw();
    // Corners (0, 0, 8, 0) split along 1-3: the top triangle (22, -1), (46, 22), (0, 22) covers about
    // 46 x 23 / 2 = 529 pixels, and the bottom corner, raised 32 pixels to row 13, folds its triangle inside.
    EXPECT_GT(count([&](uint16_t p) { return p != kBackground && grey(p); }), 500);
    EXPECT_EQ(count([](uint16_t p) { return p == 0x03E0; }), 0);

    // (105, 100) has corners (8, 0, 0, 0), split along 1-3: (0, 1, 3) rises to 8, (1, 2, 3) lies at 0.
    // Underground with the cut-off at 4 the raised triangle is left out and the lower one stays.
    CLandTile* const peak = const_cast<CLandTile*>(LandAt(105, 100));
    ASSERT_TRUE(peak->IsStretchedLand());
    const auto drawPeak = [&]
    {
        std::fill(pixels.begin(), pixels.end(), kBackground);
        peak->Draw({0, 0, 800, 600});
        return count([&](uint16_t p) { return p != kBackground; });
    };
    const auto whole = drawPeak();
    SetTerrainCutoff(true, 4);
    const auto underground = drawPeak();
    SetTerrainCutoff(false, 0);
    EXPECT_GT(underground, 300);
    EXPECT_LT(underground, whole - 300);

    m_source.textures[1] = {0, std::vector<uint8_t>(100, 0xFF)};
    testing::internal::CaptureStderr();
    draw();
    draw();
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_GT(count([](uint16_t p) { return p == 0x03E0; }), 900) << "the flat diamond of its land art";
    size_t lines = 0;
    for (size_t at = log.find("wrong size"); at != std::string::npos; at = log.find("wrong size", at + 1))
        ++lines;
    EXPECT_EQ(lines, 1u) << log;
    SetDrawTarget(nullptr, 0, 0);
}

// A stretched cell keeps its filled triangles between frames: whatever they were filled from changing draws
// it again, never the picture of before.
TEST_F(StretchedTerrainTest, ACellIsFilledAgainWhenWhatItIsFilledFromChanges)
{
    constexpr uint16_t kSummer = 206; // season 3: 1472
    constexpr uint16_t kWinter = 1472;
    const auto texture = [](uint16_t colour)
    {
        std::vector<uint8_t> texels;
        for (int i = 0; i < 64 * 64; ++i)
        {
            texels.push_back(static_cast<uint8_t>(colour));
            texels.push_back(static_cast<uint8_t>(colour >> 8));
        }
        return texels;
    };
    m_source.landTiles[kSummer] = LandTileInfo{0, 1};
    m_source.landTiles[kWinter] = LandTileInfo{0, 2};
    m_source.landTiles[kTextured] = LandTileInfo{0, 1};
    m_source.textures[1] = {0, texture(0x7C00)}; // red
    m_source.textures[2] = {0, texture(0x001F)}; // blue
    m_source.map = [](int32_t, int32_t x, int32_t y, CFakeTerrainSource::Cell& c)
    {
        c.graphic = kSummer;
        if (x == 105 && y == 100)
            c.z = 8;
        return true;
    };
    SetSeason(1);
    EnterWorld();
    CentreViewScrollOn(104, 99, 2);
    std::vector<uint16_t> pixels(800 * 600, 0);
    SetDrawTarget(pixels.data(), 800, 600);
    const auto draw = [&](CWorldObject& tile)
    {
        std::fill(pixels.begin(), pixels.end(), uint16_t{0});
        tile.Draw({0, 0, 800, 600});
        return pixels;
    };
    const auto hill = [] { return const_cast<CLandTile*>(LandAt(104, 99)); };
    const auto count = [&](auto test) { return std::count_if(pixels.begin(), pixels.end(), test); };
    const auto red = [](uint16_t p) { return p >> 10 != 0 && (p & 0x3FF) == 0; };
    const auto blue = [](uint16_t p) { return (p & 31) != 0 && (p >> 5) == 0; };
    ASSERT_TRUE(hill()->IsStretchedLand());
    (void)draw(*hill());
    EXPECT_GT(count(red), 500);

    // The season makes the cell again with its winter graphic and texture.
    HandleSeasonChangePacket(std::vector<uint8_t>{0xBC, 3, 0});
    ASSERT_TRUE(hill()->IsStretchedLand());
    ASSERT_EQ(hill()->GetGraphic(), kWinter);
    const std::vector<uint16_t> winter = draw(*hill());
    EXPECT_GT(count(blue), 500);
    EXPECT_EQ(count(red), 0);

    // Dead, the player sees it through the grey table; alive again, as before.
    g_playerMobile->SetDead(true);
    EXPECT_NE(draw(*hill()), winter);
    EXPECT_EQ(count(blue), 0);
    g_playerMobile->SetDead(false);
    EXPECT_EQ(draw(*hill()), winter);
    SetSeason(1);

    // A cell made in the place of another one in the pool draws its own corners.
    const auto made = [](const std::array<int32_t, 4>& corners)
    {
        TilePtr tile(NewStretchedLandTile(kTextured, 103, 98, 0, corners, Flat()));
        tile->InsertIntoGrid();
        return tile;
    };
    TilePtr before = made({0, 0, 8, 0});
    const std::vector<uint16_t> first = draw(*before);
    TilePtr other = made({8, 0, 0, 0});
    const std::vector<uint16_t> expected = draw(*other);
    ASSERT_NE(first, expected);
    CStretchedLandTile* const place = before.get();
    before.reset();
    TilePtr after = made({8, 0, 0, 0});
    ASSERT_EQ(after.get(), place) << "the pool gives back the place just given";
    EXPECT_EQ(draw(*after), expected);
    EXPECT_GT(count([](uint16_t p) { return p != 0; }), 500);
    SetDrawTarget(nullptr, 0, 0);
}

TEST(Seasons, Remaps)
{
    struct Case
    {
        int32_t season;
        uint16_t graphic;
        uint16_t land;
        uint16_t statics;
    };
    const Case cases[] = {
        {3, 206, 1472, 206},   {1, 206, 206, 206},          {0, 206, 206, 206},
        {3, 1540, 285, 1540},  {3, 0x4000, 0x4000, 0x4000},                        // outside the land range
        {0, 3239, 3239, 3204}, {2, 3212, 3212, 3270},                              // a range row of season 2
        {2, 3239, 3239, 3144}, {1, 3239, 3239, 3239},       {3, 3239, 3239, 3239}, // seasons 1 and 3 keep
                                                                                   // statics
    };
    for (const Case& c : cases)
    {
        SetSeason(c.season);
        EXPECT_EQ(GetSeasonGraphic(c.graphic), c.land) << "season " << c.season << " graphic " << c.graphic;
        EXPECT_EQ(RemapStaticForSeason(c.graphic), c.statics)
            << "season " << c.season << " graphic " << c.graphic;
    }
    SetSeason(7);
    EXPECT_EQ(GetSeason(), 3) << "a season past 4 is refused";
    SetSeason(1);
}

TEST_F(StretchedTerrainTest, SeasonFourStopsEastOf6144)
{
    EnterWorld();
    SetSeason(4);
    EXPECT_EQ(GetEffectiveSeason(), 4);
    EXPECT_EQ(RemapStaticForSeason(3148), 6934);
    EXPECT_EQ(RemapStaticForSeason(3345), 4651);
    g_playerMobile->SetPosition(6144, 100, 0);
    EXPECT_EQ(GetEffectiveSeason(), 1);
    EXPECT_EQ(RemapStaticForSeason(3148), 3148);
    SetSeason(1);
}
