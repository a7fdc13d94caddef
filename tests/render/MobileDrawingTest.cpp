// Mobiles drawn from the sample data: a mounted, equipped, hued rider in the eight directions against stored
// pictures, the hue rules at single pixels, the alternate animation files, corpses, a seated mobile, picking
// through transparent pixels and a damaged animation record. A picture that differs is written beside the
// build.
#include "render/MobileDrawing.h"

#include "core/FileManager.h"
#include "data/ArtLoader.h"
#include "data/BodyConversion.h"
#include "data/DataFiles.h"
#include "data/DataTestSupport.h"
#include "data/DefTable.h"
#include "data/Hues.h"
#include "data/MobTypes.h"
#include "data/SittingRenderer.h"
#include "platform/Settings.h"
#include "render/BackBuffer.h"
#include "render/BodyAnimation.h"
#include "render/CellGrid.h"
#include "render/DrawTarget.h"
#include "render/Projection.h"
#include "render/SpanRoutines.h"
#include "render/WorldView.h"
#include "sampledata/AnimationWriter.h"
#include "sampledata/IndexedFileWriter.h"
#include "sampledata/SampleArt.h"
#include "sampledata/SampleBodies.h"
#include "support/BmpWriter.h"
#include "world/DeathTable.h"
#include "world/Item.h"
#include "world/Mobile.h"
#include "world/StaticObject.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"

#include <array>
#include <filesystem>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{

using namespace sampledata;

constexpr int32_t kCellWidth = 100;
constexpr int32_t kCellHeight = 120;
constexpr int32_t kAnchorX = 46; // where the mobile's feet are drawn in its cell
constexpr int32_t kAnchorY = 100;
constexpr uint16_t kBackground = 0x1084;
constexpr int32_t kTileX = 10;
constexpr int32_t kTileY = 10;

constexpr uint16_t kBodyHue = 6;
constexpr uint16_t kShirtHue = 1;
constexpr uint16_t kTrousersHue = 41;
constexpr uint16_t kCapHue = 21;

uint64_t Checksum(const std::vector<uint16_t>& pixels)
{
    uint64_t h = 1469598103934665603ull;
    for (const uint16_t p : pixels)
    {
        h = (h ^ (p & 0xFF)) * 1099511628211ull;
        h = (h ^ (p >> 8)) * 1099511628211ull;
    }
    return h;
}

class MobileDrawingTest : public testing::Test
{
protected:
    void SetUp() override { Open(datatest::SampleDirectory()); }
    void TearDown() override { Close(); }

    void Open(const std::filesystem::path& directory)
    {
        datatest::UseDataDirectory(directory);
        InitDataFiles();
        OpenDataFiles();
        LoadTileData();
        LoadHues();
        ASSERT_TRUE(LoadBodyConv());
        ASSERT_TRUE(GetMobTypeTable().Load());
        CDefTables::LoadAll();
        UseDataFileTerrainSource();
        InitWorldView();
        SetUse565(false);
        SetProjectionFacetWidth(0);
        // The tile's anchor (its screen point, one pixel right) lands at (kAnchorX, kAnchorY).
        SetViewScroll((kTileX - kTileY) * 22 + 1 - kAnchorX, (kTileX + kTileY) * 22 + 20 - kAnchorY);
        m_pixels.assign(size_t{kCellWidth} * kCellHeight, kBackground);
        SetDrawTarget(m_pixels.data(), kCellWidth, kCellHeight);
    }
    void Close()
    {
        m_released.clear();
        SetDrawTarget(nullptr, 0, 0);
        ClearCellGrid();
        SetTerrainSource(nullptr);
        ClearDeathTable();
        CDefTables::FreeAll();
        ResetBodyConvForTests();
        GetMobTypeTable().Clear();
        CloseDataFiles();
        ResetDataFilesForTests();
        GetArtLoader().ForgetReportedBodiesForTests();
        FileManager::Shutdown();
        g_mobileHueSources = {};
    }

    CMobile* NewMobile(uint16_t body, uint8_t direction)
    {
        auto* mobile = new CMobile(0x1000 + static_cast<uint32_t>(m_released.size()), body, 0);
        m_released.emplace_back(mobile);
        mobile->SetPosition(kTileX, kTileY, 0);
        mobile->SetDirection(direction);
        mobile->m_standing = true;
        return mobile;
    }
    static void Wear(CMobile* mobile, uint16_t graphic, uint8_t layer, uint16_t hue)
    {
        CItem* const item = NewItem(0x40000000u + graphic + layer * 0x10000u, graphic, 0);
        item->SetHue(hue);
        ASSERT_TRUE(item->EquipOn(mobile, layer));
    }
    CMobile* Rider(uint8_t direction)
    {
        CMobile* const mobile = NewMobile(body::kHumanMale, direction);
        mobile->SetHue(kBodyHue);
        Wear(mobile, item::kShirt, kShirtLayer, kShirtHue);
        Wear(mobile, outfit::kTrousers, outfit::kTrousersLayer, kTrousersHue);
        Wear(mobile, outfit::kCap, outfit::kCapLayer, kCapHue);
        Wear(mobile, outfit::kMountItem, outfit::kMountLayer, 0);
        return mobile;
    }
    void Clear() { std::fill(m_pixels.begin(), m_pixels.end(), kBackground); }
    void Draw(CMobile* mobile)
    {
        Clear();
        mobile->ComputeBounds();
        mobile->Draw({0, 0, kCellWidth, kCellHeight});
    }
    [[nodiscard]] uint16_t Pixel(int32_t x, int32_t y) const
    {
        return m_pixels[size_t(y) * kCellWidth + size_t(x)];
    }
    [[nodiscard]] size_t DrawnPixels() const
    {
        return static_cast<size_t>(
            std::count_if(m_pixels.begin(), m_pixels.end(), [](uint16_t p) { return p != kBackground; }));
    }
    static uint16_t Hued(uint16_t hue, uint16_t colour) { return HueRamp(hue)[(colour >> 10) & 31]; }

    struct Releaser
    {
        void operator()(CMobile* mobile) const { mobile->Release(); }
    };
    std::vector<std::unique_ptr<CMobile, Releaser>> m_released;
    std::vector<uint16_t> m_pixels;
};

TEST_F(MobileDrawingTest, AMountedEquippedHuedRiderInEachDirectionMatchesItsStoredPicture)
{
    constexpr std::array<uint64_t, 8> kExpected = {0xd3225858a3450ed3, 0xcd1eef197c9008c1, 0x96ede44622a7611f,
                                                   0xd73268c66eee22b2, 0x1b867111f815177d, 0x00f82603e8955feb,
                                                   0x77baac8609a089f3, 0x7086c5b5ef0f700d};
    std::vector<uint16_t> strip(size_t{kCellWidth} * 8 * kCellHeight);
    bool same = true;
    for (uint8_t direction = 0; direction < 8; ++direction)
    {
        Draw(Rider(direction));
        EXPECT_GT(DrawnPixels(), 1000u) << int(direction);
        for (int32_t y = 0; y < kCellHeight; ++y)
            std::copy_n(m_pixels.begin() + y * kCellWidth, kCellWidth,
                        strip.begin() + (size_t(y) * 8 + direction) * kCellWidth);
        const uint64_t checksum = Checksum(m_pixels);
        EXPECT_EQ(checksum, kExpected[direction])
            << "direction " << int(direction) << ": 0x" << std::hex << checksum;
        same = same && checksum == kExpected[direction];
    }
    if (!same)
    {
        const std::string path = std::filesystem::current_path().string() + "/mobile-directions.bmp";
        EXPECT_TRUE(testsupport::WriteBmp555(path, strip, kCellWidth * 8, kCellHeight));
        std::cerr << "picture written to " << path << "\n";
    }
}

TEST_F(MobileDrawingTest, HuesFollowTheBodyTheItemsAndThePartialHueFlag)
{
    // Direction 4 shows file direction 1 unmirrored; the rider's frame has its centre at column 20 and its
    // bottom row 6 pixels above the anchor, lifted by the mount's lift of 1. The rider's hips are at frame
    // row 47 (top 14 + 33), the belt one row above them, the head's centre at row 21.
    CMobile* const rider = Rider(4);
    Draw(rider);
    const auto frameRow = [](int32_t row) { return kAnchorY - outfit::kMountRiderLift - 6 - 62 + row; };
    // The shirt (grey 20) is hued throughout, over the body's own cloth.
    EXPECT_EQ(Pixel(kAnchorX, frameRow(36)), Hued(kShirtHue, Rgb(20, 20, 20)));
    // The trousers have the partial-hue flag: the grey legs take the hue, the brown belt keeps its colour.
    EXPECT_EQ(Pixel(kAnchorX, frameRow(46)), Rgb(8, 5, 2));
    EXPECT_EQ(Pixel(kAnchorX - 4, frameRow(51)), Hued(kTrousersHue, Rgb(18, 18, 18)));
    // The body's skin below the cap takes the mobile's hue.
    EXPECT_EQ(Pixel(kAnchorX, frameRow(24)), Hued(kBodyHue, Rgb(26, 19, 15)));

    // A hidden mobile is drawn entirely in the ghost hue; marked, it shows the marker hue instead.
    rider->SetStatusFlags(kHiddenStatus);
    Draw(rider);
    EXPECT_EQ(Pixel(kAnchorX, frameRow(36)), Hued(kGhostHue, Rgb(20, 20, 20)));
    EXPECT_EQ(Pixel(kAnchorX, frameRow(24)), Hued(kGhostHue, Rgb(26, 19, 15)));
    const std::set<uint32_t> marked = {rider->GetSerial()};
    g_mobileHueSources.markedSerials = &marked;
    Draw(rider);
    EXPECT_EQ(Pixel(kAnchorX, frameRow(36)), Hued(kMarkedHue, Rgb(20, 20, 20)));
    // The help call wins over the marker, and the marker's hue stays on the dead.
    g_mobileHueSources.helpCallSerial = rider->GetSerial();
    rider->m_dead = true;
    Draw(rider);
    EXPECT_EQ(Pixel(kAnchorX, frameRow(24)), Hued(kMarkedHelpCallHue, Rgb(26, 19, 15)));
}

TEST_F(MobileDrawingTest, TheDeadAreDrawnInTheGhostHueWithoutTheirClothes)
{
    CMobile* const mobile = NewMobile(body::kHumanMale, 4);
    Wear(mobile, item::kShirt, kShirtLayer, kShirtHue);
    mobile->m_dead = true;
    Draw(mobile);
    // Standing: frame 0 of action 4, bottom row at the anchor; the torso at frame row 30.
    const int32_t torso = kAnchorY - 62 + 30;
    EXPECT_EQ(Pixel(kAnchorX, torso), Hued(kGhostHue, HumanMalePalette()[3]));
}

TEST_F(MobileDrawingTest, ThePlayerIsNeverHighlightedAndLosesItsShadowWhileHidden)
{
    auto* const player = new CPlayerMobile(0x2000, body::kHumanMale, 0);
    m_released.emplace_back(player);
    player->SetPosition(kTileX, kTileY, 0);
    player->SetDirection(4);
    const std::set<uint32_t> marked = {player->GetSerial()};
    g_mobileHueSources.markedSerials = &marked;
    const uint16_t shaded = (kBackground >> 1) & 0x3DEF;
    const auto shadowPixels = [&] { return std::count(m_pixels.begin(), m_pixels.end(), shaded); };
    // The walking pose of the walk state; the torso at row 30 of the 62-row frame.
    const int32_t torso = kAnchorY - 62 + 30;
    Draw(player);
    EXPECT_EQ(Pixel(kAnchorX, torso), HumanMalePalette()[3]);
    EXPECT_GT(shadowPixels(), 100);
    player->SetStatusFlags(kHiddenStatus);
    Draw(player);
    EXPECT_EQ(Pixel(kAnchorX, torso), Hued(kGhostHue, HumanMalePalette()[3]));
    EXPECT_EQ(shadowPixels(), 0);
}

TEST_F(MobileDrawingTest, EachOptionalAnimationFileServesItsBody)
{
    struct Case
    {
        uint16_t body;
        int32_t frameRow; // a row of the figure's body
        uint16_t colour;  // what the file paints there
    };
    // The people figure's torso at row 30 of 62; the monster's middle at row 28 of 56; the animal's body at
    // row 16 of 32.
    const Case cases[] = {
        {body::kKnight, 62 - 30, Rgb(21, 21, 23)},     // "anim2": grey armour
        {body::kBlueMonster, 56 - 28, Rgb(6, 10, 24)}, // "anim3": blue skin
        {body::kGreyAnimal, 32 - 16, Rgb(15, 15, 16)}, // "anim4": grey coat
        {body::kRobed, 62 - 30, Rgb(24, 4, 4)},        // "anim5": red robe
        {body::kHumanMale, 62 - 30, HumanMalePalette()[3]},
    };
    for (const Case& c : cases)
    {
        CMobile* const mobile = NewMobile(c.body, 4);
        Draw(mobile);
        EXPECT_EQ(Pixel(kAnchorX, kAnchorY - c.frameRow), c.colour) << c.body;
    }
}

TEST_F(MobileDrawingTest, AMissingGroupFallsBackToTheActionOfTheBodysType)
{
    struct Case
    {
        uint16_t body;
        int16_t action; // a playing action the sample does not have
        bool found;
        int16_t substitute;
    };
    const Case cases[] = {
        {body::kHumanMale, 30, true, 4},
        {body::kMonster, 6, true, 1},
        {body::kAnimal, 7, true, 2},
        {kShirtAnimationId, 30, false, 30}, // equipment has no fallback
    };
    CMobile* const mobile = NewMobile(body::kHumanMale, 4);
    for (const Case& c : cases)
    {
        BodyAnimationRequest request;
        request.body = c.body;
        request.direction = 4;
        request.frameNumber = 2;
        int16_t action = c.action;
        int32_t group = 0;
        int32_t frame = 0;
        const ::AnimationFrame* const loaded =
            GetArtLoader().LoadAnimationFrame(request, action, group, frame, mobile, nullptr, true);
        EXPECT_EQ(loaded != nullptr, c.found) << c.body;
        EXPECT_EQ(action, c.substitute) << c.body;
        EXPECT_EQ(frame, c.found ? 0 : 2) << c.body;
    }
    // A frame at or past the group's count shows frame 0, and the count is kept in the mobile.
    BodyAnimationRequest walking;
    walking.body = body::kHumanMale;
    walking.frameNumber = 7;
    int16_t action = 0;
    int32_t group = 0;
    int32_t frame = 0;
    ASSERT_NE(GetArtLoader().LoadAnimationFrame(walking, action, group, frame, mobile, nullptr, false),
              nullptr);
    EXPECT_EQ(frame, 0);
    EXPECT_EQ(mobile->m_actionFrameCount, 5);
    EXPECT_EQ(group, PeopleGroup(body::kHumanMale, 0, 3));
}

TEST_F(MobileDrawingTest, PickingFindsTheMobileOnlyWhereItHasPixels)
{
    ScrollCellGrid(kTileX, kTileY, 5120, 4096);
    CMobile* const mobile = NewMobile(body::kHumanMale, 4);
    mobile->InsertIntoGrid();
    const Rectangle& r = mobile->GetRect();
    ASSERT_FALSE(r.IsEmpty());
    const int32_t sx = GetViewScrollX();
    const int32_t sy = GetViewScrollY();
    // The torso is drawn; the top-left corner of the rectangle is transparent (the shadow allowance).
    EXPECT_EQ(PickObjectAt(kAnchorX, kAnchorY - 32, true, false), mobile);
    EXPECT_EQ(PickObjectAt(r.left - sx, r.top - sy, true, false), nullptr);
    EXPECT_EQ(PickObjectAt(r.left - sx, r.top - sy, true, true), mobile); // any kind: the rectangle is enough
    EXPECT_EQ(PickObjectAt(kAnchorX + 19, kAnchorY - 62, true, false), nullptr);
    mobile->RemoveFromGrid();
}

TEST_F(MobileDrawingTest, ACorpseShowsItsDeathFrameAndItsClothes)
{
    auto* corpse = new CCorpse(0x40001234, item::kCorpse);
    corpse->SetAmount(body::kHumanMale);
    corpse->SetPosition(kTileX, kTileY, 0);
    corpse->SetDirection(4);
    CItem* const shirt = NewItem(0x40005678, item::kShirt, 0);
    shirt->SetHue(kShirtHue);
    ASSERT_TRUE(shirt->PlaceInContainer(corpse, 0, 0, 0));
    ASSERT_TRUE(corpse->SetLayerSerial(kShirtLayer, shirt->GetSerial()));
    corpse->ComputeBounds();
    EXPECT_FALSE(corpse->GetRect().IsEmpty());
    corpse->Draw({0, 0, kCellWidth, kCellHeight});
    // Frame 5 of the death lies on the ground: the cloth of the shirt at row 55 of 62, column 18 of 40.
    EXPECT_EQ(Pixel(kAnchorX - 20 + 18, kAnchorY - 62 + 55), Hued(kShirtHue, Rgb(20, 20, 20)));
    // While its mobile still plays the death, the corpse is not drawn.
    Clear();
    ASSERT_GT(AddToDeathTable(corpse->GetSerial(), 0x80001000u, 4, 0), 0);
    corpse->Draw({0, 0, kCellWidth, kCellHeight});
    EXPECT_EQ(DrawnPixels(), 0u);
    ClearDeathTable();
    corpse->Release();
}

TEST_F(MobileDrawingTest, AMobileOnAChairSitsFacingTheWayTheChairAllows)
{
    ScrollCellGrid(kTileX, kTileY, 5120, 4096);
    CStaticObject* const chair = NewStaticObject(item::kChairFacing4);
    chair->PlaceInWorld(kTileX, kTileY, 0);
    CMobile* const mobile = NewMobile(body::kHumanMale, 0); // facing north on a chair that faces south
    Wear(mobile, item::kShirt, kShirtLayer, kShirtHue);
    mobile->InsertIntoGrid();
    ASSERT_TRUE(CanMobileSit(*mobile));
    int32_t facing = 0;
    ChooseSittingDirection(facing);
    EXPECT_EQ(facing, 4);
    // The seated bounds are the frame's, widened: 16 more on three sides and 32 below.
    const Rectangle& r = mobile->GetRect();
    EXPECT_EQ(r.bottom - r.top, 62 + 16 + 32);
    Clear();
    mobile->Draw({0, 0, kCellWidth, kCellHeight});
    EXPECT_GT(DrawnPixels(), 500u);
    // The shirt shows on the seated figure, and the canvas answers the pick where it has pixels.
    EXPECT_TRUE(std::count(m_pixels.begin(), m_pixels.end(), Hued(kShirtHue, Rgb(20, 20, 20))) > 50);
    const int32_t sx = GetViewScrollX();
    const int32_t sy = GetViewScrollY();
    size_t hits = 0;
    for (int32_t y = 0; y < kCellHeight; ++y)
        for (int32_t x = 0; x < kCellWidth; ++x)
            if (mobile->HitTestSitting(x + sx, y + sy) != 0)
            {
                ++hits;
                EXPECT_NE(Pixel(x, y), kBackground) << x << "," << y;
            }
    EXPECT_GT(hits, 500u);
    // Walking, it stands.
    mobile->m_stepTicks = 2;
    EXPECT_FALSE(CanMobileSit(*mobile));
    mobile->m_stepTicks = 0;
    mobile->RemoveFromGrid();
    chair->Release();
}

// A copy of the sample data whose standing group of the male body (action 4, file direction 1) is damaged.
class DamagedAnimationTest : public MobileDrawingTest
{
protected:
    void SetUp() override {}
    void OpenWith(const std::vector<uint8_t>& record)
    {
        m_directory = std::make_unique<datatest::DataDirectory>();
        CIndexedFileWriter files = BuildAnimationFiles();
        files.Put(PeopleGroup(body::kHumanMale, 4, 1), record);
        m_directory->Write("anim.idx", files.IndexBytes());
        m_directory->Write("anim.mul", files.DataBytes());
        Open(m_directory->Path());
    }
    void TearDown() override
    {
        Close();
        m_directory.reset();
    }
    std::unique_ptr<datatest::DataDirectory> m_directory;
};

TEST_F(DamagedAnimationTest, AFrameCountPastTheRecordDrawsNothingWithOneLogLine)
{
    // The palette, a frame count of 3000 and one offset: the offsets of the others lie past the record.
    std::vector<uint8_t> record(512, 0x11);
    datatest::Put32(record, 3000);
    datatest::Put32(record, 40);
    OpenWith(record);
    CMobile* const mobile = NewMobile(body::kHumanMale, 4);
    mobile->m_actionPlaying = true;
    mobile->m_actionNumber = 4;
    mobile->m_actionFrame = 2;
    testing::internal::CaptureStderr();
    Draw(mobile);
    Draw(mobile);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(DrawnPixels(), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("body 400"), std::string::npos) << log;
}

TEST_F(DamagedAnimationTest, AGroupShorterThanItsHeaderFallsBackAndAnUnknownBodyIsNamedOnce)
{
    OpenWith(std::vector<uint8_t>(100, 0x22));
    CMobile* const mobile = NewMobile(body::kHumanMale, 4);
    testing::internal::CaptureStderr();
    Draw(mobile);
    Draw(mobile);
    std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_EQ(DrawnPixels(), 0u); // the fallback of a standing human is its standing group again

    // A body that no file and no table serves: the people layout puts its groups past the index.
    CMobile* const stranger = NewMobile(950, 4);
    testing::internal::CaptureStderr();
    Draw(stranger);
    Draw(stranger);
    log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(DrawnPixels(), 0u);
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    EXPECT_NE(log.find("body 950"), std::string::npos) << log;
}

} // namespace
