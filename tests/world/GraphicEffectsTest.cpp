// Graphical effects over time, one gump pass at a time: where a flying effect is after each update, when it
// arrives, what it leaves behind, how effects in place step their frames and end, effects on mobiles, and
// what happens to effects whose mobile or cell goes. Expected values are worked from the projection: one
// tile east is 22 pixels right and 22 down.
#include "render/GraphicEffects.h"

#include "InWorldFixture.h"
#include "data/AnimData.h"
#include "gump/GumpManager.h"
#include "render/ArtCache.h"
#include "render/DrawTarget.h"
#include "render/EffectSequence.h"
#include "render/MissileGump.h"
#include "render/Projection.h"
#include "render/TestImages.h"
#include "support/EffectGumps.h"
#include "world/TileData.h"

#include <cmath>
#include <gtest/gtest.h>
#include <vector>

namespace
{

// The static art ends below 0x4000, so this graphic and the few above it that the tests use as
// later frames are all accepted by the factories.
constexpr uint16_t kGraphic = 0x1000;
constexpr uint32_t kTargetSerial = 0x2001;
constexpr uint32_t kOtherSerial = 0x2002;

// Each test creates effects through the factories, steps them with Pass and reads the survivors
// back through Effects, so the gump manager is the one place where the tests look for live
// effects. No clock is involved: lifetimes are counted in calls of UpdateGumps.
class GraphicEffectsTest : public InWorldTest
{
protected:
    void SetUp() override
    {
        InWorldTest::SetUp();
        InitGumpManager();
        // Both tables are globals shared with other tests, so they are copied here and put back in
        // TearDown. The blank replacements make every graphic a single still frame until a test
        // fills in the entry for its own graphic.
        m_savedTiles = g_staticTileData;
        m_savedAnim = g_animData;
        g_staticTileData.assign(kTileDataCount, StaticTileData{});
        g_animData.assign(kAnimDataCount, AnimDataEntry{});
    }
    void TearDown() override
    {
        // Gumps go first: effects hold pointers to mobiles and to parts placed in world cells, and
        // the base TearDown comes after them, in the reverse order of SetUp.
        ShutdownGumpManager();
        g_staticTileData = m_savedTiles;
        g_animData = m_savedAnim;
        InWorldTest::TearDown();
    }

    // The view point of a tile at the bottom of its diamond.
    static int32_t PointX(int32_t x, int32_t y) { return ProjectX(x, y) - GetViewScrollX(); }
    static int32_t PointY(int32_t x, int32_t y, int32_t z)
    {
        // ProjectY gives the top point of the tile, and 43 pixels further down is the bottom one.
        // The lightning test takes the 43 off again, because a bolt is placed at the top.
        return ProjectY(x, y, z) - GetViewScrollY() + 43;
    }

    static std::vector<CMissileGump*> Effects() { return testsupport::EffectGumps(); }
    // Returns null for no effect and also for two or more, so a check against null proves that
    // exactly one effect is alive.
    static CMissileGump* OnlyEffect()
    {
        const std::vector<CMissileGump*> effects = Effects();
        return effects.size() == 1 ? effects[0] : nullptr;
    }
    static void Pass(int32_t count = 1)
    {
        for (int32_t i = 0; i < count; ++i)
            UpdateGumps();
    }
    // A mobile on a tile whose screen rectangle is centred on the tile's point.
    static CMobile* PlaceMobile(uint32_t serial, int16_t x, int16_t y)
    {
        // Body 400 makes the update create a mobile, which the static_cast below depends on. The
        // update goes the same way as one from the server, so the object is in the world and can
        // later be deleted by its serial.
        ObjectUpdateRecord record = Item(serial, 400, x, y);
        CItem* const object = UpdateObjectFromServer(record);
        EXPECT_NE(object, nullptr);
        auto* const mobile = static_cast<CMobile*>(object);
        CentreRect(*mobile);
        return mobile;
    }
    // Unlike PointX and PointY, this leaves the scroll in: a mobile's rectangle is kept in
    // projected coordinates, not view coordinates. Nothing here recomputes the rectangle when a
    // mobile moves, so a test that moves one must call this again.
    static void CentreRect(CMobile& mobile)
    {
        const int32_t x = ProjectX(mobile.GetX(), mobile.GetY());
        const int32_t y = ProjectY(mobile.GetX(), mobile.GetY(), mobile.GetZ()) + 43;
        mobile.SetRectForTests({x - 10, y - 10, x + 10, y + 10});
    }
    // Fills in only the graphic, the tiles and the speed. Source and target mobiles, heights,
    // duration and the explode, reverse and bounce bytes keep their defaults, and tests set the
    // ones they need afterwards.
    static EffectArgs Tiles(int16_t sx, int16_t sy, int16_t tx, int16_t ty, uint8_t speed)
    {
        EffectArgs args;
        args.graphic = kGraphic;
        args.sourceX = sx;
        args.sourceY = sy;
        args.targetX = tx;
        args.targetY = ty;
        args.speed = speed;
        return args;
    }

    std::vector<StaticTileData> m_savedTiles;
    std::vector<AnimDataEntry> m_savedAnim;
};

TEST_F(GraphicEffectsTest, ATileToTileEffectFliesItsStepsAndExplodesAtTheEnd)
{
    // Four tiles east: 88 pixels right and down, 124 pixels long; speed 1 makes steps of 12 pixels, so 10
    // steps of 8.8 pixels and 0.4 tiles, and 11 updates of life.
    EffectArgs args = Tiles(100, 100, 104, 100, 1);
    args.explode = 1;
    CreateGraphicEffect(kEffectMoving, args);
    CMissileGump* const effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->GetX(), PointX(100, 100));
    EXPECT_EQ(effect->GetY(), PointY(100, 100, 0));
    ASSERT_NE(effect->m_worldPart, nullptr);
    // The gump has a part that stands in the world grid. It must change cells as the effect flies,
    // which the loop below checks at every step.
    EXPECT_TRUE(CellHolds(100, 100, effect->m_worldPart));
    // Rows count updates from the start of the flight. After 3 updates the effect has gone 26.4
    // pixels and 1.2 tiles, so it shows at 26 pixels and stands on tile 101.
    const struct
    {
        int32_t updates;
        int32_t pixels; // truncated 8.8 x updates
        int32_t tileX;  // truncated 100 + 0.4 x updates
    } kSteps[] = {{1, 8, 100}, {3, 26, 101}, {5, 44, 102}, {8, 70, 103}, {10, 88, 104}};
    int32_t done = 0;
    for (const auto& step : kSteps)
    {
        // The counts in the table are cumulative, so only the difference is run: from 1 to 3 takes
        // two more passes.
        Pass(step.updates - done);
        done = step.updates;
        ASSERT_EQ(OnlyEffect(), effect) << step.updates;
        EXPECT_EQ(effect->GetX(), PointX(100, 100) + step.pixels) << step.updates;
        EXPECT_EQ(effect->GetY(), PointY(100, 100, 0) + step.pixels) << step.updates;
        EXPECT_EQ(effect->m_worldPart->GetX(), step.tileX) << step.updates;
        EXPECT_TRUE(CellHolds(step.tileX, 100, effect->m_worldPart)) << step.updates;
    }
    // The eleventh update ends the flight. The explosion is made in the same pass, so there is
    // again exactly one effect afterwards.
    Pass();
    CMissileGump* const explosion = OnlyEffect();
    ASSERT_NE(explosion, nullptr);
    EXPECT_NE(explosion, effect);
    EXPECT_FALSE(explosion->IsMoving());
    EXPECT_EQ(explosion->CurrentGraphic(), 0x36B1);
    ASSERT_NE(explosion->m_worldPart, nullptr);
    EXPECT_EQ(explosion->m_worldPart->GetX(), 104);
    // An explosion at the end of a flight to a tile stays at the tile's own height. One on a
    // target mobile is raised by one, as the homing test below shows.
    EXPECT_EQ(explosion->m_worldPart->GetZ(), 0);
    // Duration 13: twelve more updates, gone with the thirteenth.
    Pass(12);
    EXPECT_EQ(OnlyEffect(), explosion);
    Pass();
    EXPECT_TRUE(Effects().empty());
}

TEST_F(GraphicEffectsTest, AnEffectShorterThanOneStepTakesOneAndArrivesOnTheNextUpdate)
{
    // Source and target are the same tile, so the distance is 0 and dividing it into steps would
    // give none. The minimum of one step gives two updates of life, just as 10 steps gave 11
    // above.
    CreateGraphicEffect(kEffectMoving, Tiles(100, 100, 100, 100, 10));
    ASSERT_NE(OnlyEffect(), nullptr);
    Pass();
    EXPECT_NE(OnlyEffect(), nullptr);
    Pass();
    EXPECT_TRUE(Effects().empty()) << "no explosion without the explode byte";
}

TEST_F(GraphicEffectsTest, AHomingEffectArrivesWithinTwentyFourPixels)
{
    // Speed 1: 8 pixels an update along the 124-pixel diagonal, 5.66 each way; after 12 moves it is 20
    // pixels away each way, which the 13th update takes as arrival.
    CMobile* const target = PlaceMobile(kTargetSerial, 104, 100);
    // The target tile is left at (0, 0) on purpose: with a target mobile set, the flight is aimed
    // at the mobile and not at these coordinates.
    EffectArgs args = Tiles(100, 100, 0, 0, 1);
    args.target = target;
    CreateGraphicEffect(kEffectMoving, args);
    CMissileGump* const effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->IsHoming());
    EXPECT_NEAR(effect->m_velocityX, 8 / std::sqrt(2.0), 1e-9);
    Pass(12);
    EXPECT_EQ(OnlyEffect(), effect);
    // 12 x 5.657 is 67.88, which the gump's whole-pixel place truncates to 67.
    EXPECT_EQ(effect->GetX(), PointX(100, 100) + 67);
    Pass();
    EXPECT_TRUE(Effects().empty());
}

TEST_F(GraphicEffectsTest, AHomingEffectFollowsItsTargetAndExplodesWhereItEnds)
{
    CMobile* const target = PlaceMobile(kTargetSerial, 104, 100);
    EffectArgs args = Tiles(100, 100, 0, 0, 1);
    args.target = target;
    args.explode = 1;
    CreateGraphicEffect(kEffectMoving, args);
    CMissileGump* const effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    Pass(3);
    EXPECT_GT(effect->m_velocityX, 0);
    // The target walks four tiles south: its point is now 88 pixels left of where it was.
    target->RemoveFromGrid();
    target->SetPosition(104, 104, 0);
    target->InsertIntoGrid();
    // The effect aims at the mobile's rectangle, which still surrounds the old tile until it is
    // centred again.
    CentreRect(*target);
    Pass();
    ASSERT_EQ(OnlyEffect(), effect);
    EXPECT_EQ(effect->m_targetY, 104);
    // Tile (104, 104) lies straight below (100, 100), since four tiles east and four south cancel
    // out sideways. After three moves the effect is about 17 pixels right of that line, so it now
    // has to fly left.
    EXPECT_LT(effect->m_velocityX, 0) << "re-aimed at the new point";
    // Turning changes only the direction; the length of the velocity stays at 8 pixels an update.
    EXPECT_NEAR(std::hypot(effect->m_velocityX, effect->m_velocityY), 8.0, 1e-9);
    // The number of updates after the turn is not worked out here. The limit of 100 ends the loop
    // if the effect never arrives, and the checks below then fail instead of the test hanging.
    for (int32_t i = 0; i < 100 && OnlyEffect() == effect; ++i)
        Pass();
    CMissileGump* const explosion = OnlyEffect();
    ASSERT_NE(explosion, nullptr);
    ASSERT_NE(explosion, effect);
    // A hit on a mobile explodes with another graphic than the arrival at a tile, which gave
    // 0x36B1.
    EXPECT_EQ(explosion->CurrentGraphic(), 0x36CB);
    ASSERT_NE(explosion->m_worldPart, nullptr);
    EXPECT_EQ(explosion->m_worldPart->GetX(), 104);
    EXPECT_EQ(explosion->m_worldPart->GetY(), 104);
    EXPECT_EQ(explosion->m_worldPart->GetZ(), 1) << "one unit above the target";
}

TEST_F(GraphicEffectsTest, TheFlightAngleFollowsTheDirectionUnlessFixed)
{
    // Down and to the right at 45 degrees: 32 steps of the 256, turned by a half turn.
    g_staticTileData[kGraphic].quality = 3;
    CreateGraphicEffect(kEffectMoving, Tiles(100, 100, 104, 100, 1));
    CMissileGump* effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    // 32 steps for the direction plus 128 for the half turn make 160.
    EXPECT_EQ(effect->m_angle, 160);
    EXPECT_TRUE(effect->m_oriented);
    // A quality of 3 stands for three graphics in a row, so the last is the first plus 2.
    EXPECT_EQ(effect->m_lastGraphic, kGraphic + 2);
    // The first effect has to go before the second is made, or OnlyEffect would find two and
    // return null.
    effect->Destroy(1);

    EffectArgs args = Tiles(100, 100, 104, 100, 1);
    args.fixedDirection = 1;
    CreateGraphicEffect(kEffectMoving, args);
    effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->m_angle, 0);
    EXPECT_FALSE(effect->m_oriented);
    for (int32_t i = 0; i < 5; ++i)
    {
        Pass();
        // The tile data still gives three graphics for this one, yet with a fixed direction the
        // flying effect does not step through them.
        EXPECT_EQ(effect->CurrentGraphic(), kGraphic) << "cycles only its own graphic";
    }
}

TEST_F(GraphicEffectsTest, EffectsInPlaceStepTheirFramesAndEndWithTheirDuration)
{
    // Byte 5 of the tile data gives three graphics; speed 10 a frame delay of 1, speed 9 of 2.
    g_staticTileData[kGraphic].quality = 3;
    const uint16_t g = kGraphic;
    // Each list starts after the first update, since the starting graphic is checked separately.
    // The bounce case turns round at both ends without repeating the end frame: g, g+1, g+2, g+1,
    // g, g+1. With a delay of 2, the first update still shows g and the step comes with the
    // second.
    const struct
    {
        const char* name;
        uint8_t speed;
        uint8_t reverse;
        uint8_t bounce;
        std::vector<uint16_t> frames; // after each update
    } kCases[] = {
        {"forward wraps", 10, 0, 0, {uint16_t(g + 1), uint16_t(g + 2), g, uint16_t(g + 1)}},
        {"backward wraps", 10, 1, 0, {uint16_t(g + 2), uint16_t(g + 1), g, uint16_t(g + 2)}},
        {"bounce", 10, 0, 1, {uint16_t(g + 1), uint16_t(g + 2), uint16_t(g + 1), g, uint16_t(g + 1)}},
        {"every second update", 9, 0, 0, {g, uint16_t(g + 1), uint16_t(g + 1), uint16_t(g + 2)}},
    };
    for (const auto& c : kCases)
    {
        EffectArgs args = Tiles(101, 100, 0, 0, c.speed);
        // One more than the number of frames: every listed frame is seen while the effect is
        // alive, and the update after the last one ends it. Four frames give a duration of 5.
        args.duration = static_cast<uint8_t>(c.frames.size() + 1);
        args.reverse = c.reverse;
        args.bounce = c.bounce;
        // The effect stands on the source tile; the target tile of (0, 0) plays no part. Each case
        // ends with no effects left, which lets the next one rely on OnlyEffect.
        CreateGraphicEffect(kEffectFixedAtLocation, args);
        CMissileGump* const effect = OnlyEffect();
        ASSERT_NE(effect, nullptr) << c.name;
        EXPECT_EQ(effect->GetX(), PointX(101, 100)) << c.name;
        EXPECT_EQ(effect->CurrentGraphic(), g) << c.name;
        ASSERT_NE(effect->m_worldPart, nullptr);
        EXPECT_TRUE(CellHolds(101, 100, effect->m_worldPart)) << c.name;
        for (size_t i = 0; i < c.frames.size(); ++i)
        {
            Pass();
            ASSERT_EQ(OnlyEffect(), effect) << c.name;
            EXPECT_EQ(effect->CurrentGraphic(), c.frames[i]) << c.name << " update " << i + 1;
        }
        Pass();
        EXPECT_TRUE(Effects().empty()) << c.name << ": the duration ends it";
    }
}

TEST_F(GraphicEffectsTest, AnimatedGraphicsTakeTheirFramesFromTheAnimationData)
{
    // The frames are offsets added to the base graphic, so they need not follow each other: 0, 2
    // and 5 show kGraphic, kGraphic + 2 and kGraphic + 5. The first update already moves on to the
    // second offset, and after the third the cycle starts again at the base graphic.
    AnimDataEntry& entry = g_animData[kGraphic];
    entry.frameCount = 3;
    entry.frameOffsets[0] = 0;
    entry.frameOffsets[1] = 2;
    entry.frameOffsets[2] = 5;
    entry.interval = 1;
    entry.startOffset = 0;
    EffectArgs args = Tiles(101, 100, 0, 0, 10);
    args.duration = 10;
    CreateGraphicEffect(kEffectFixedAtLocation, args);
    CMissileGump* const effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    EXPECT_TRUE(effect->m_animated);
    const std::vector<uint16_t> expected = {kGraphic + 2, kGraphic + 5, kGraphic, kGraphic + 2};
    for (const uint16_t frame : expected)
    {
        Pass();
        EXPECT_EQ(effect->CurrentGraphic(), frame);
    }
}

TEST_F(GraphicEffectsTest, AnEffectOnAMobileEndsWithTheMobilesOtherEffectsIntact)
{
    CMobile* const mobile = PlaceMobile(kTargetSerial, 101, 101);
    // The tiles are all zero because the place comes from the source mobile.
    EffectArgs args = Tiles(0, 0, 0, 0, 10);
    args.source = mobile;
    args.duration = 2;
    CreateGraphicEffect(kEffectFixedOnObject, args);
    args.duration = 5;
    args.graphic = kGraphic + 10;
    CreateGraphicEffect(kEffectFixedOnObject, args);
    ASSERT_EQ(Effects().size(), 2u);
    ASSERT_NE(mobile->m_firstEffect, nullptr);
    // Effects on a mobile form a linked list that starts at m_firstEffect, and a new one is added
    // at its end. The graphic 10 higher tells the second from the first.
    CMissileGump* const second = mobile->m_firstEffect->m_nextOnMobile;
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->m_firstGraphic, kGraphic + 10);
    EXPECT_TRUE(mobile->m_firstEffect->IsOnMobile());
    EXPECT_EQ(mobile->m_firstEffect->m_worldPart, nullptr) << "the mobile draws it";
    // The first effect had a duration of 2. When it ends it must unlink itself and make its
    // successor the head, or the mobile would keep a pointer to a destroyed gump.
    Pass(2);
    EXPECT_EQ(mobile->m_firstEffect, second);
    EXPECT_EQ(second->m_nextOnMobile, nullptr);
    // Two passes and three more reach the second effect's duration of 5, which leaves the list
    // empty.
    Pass(3);
    EXPECT_EQ(mobile->m_firstEffect, nullptr);
    EXPECT_TRUE(Effects().empty());
}

TEST_F(GraphicEffectsTest, DeletingAMobileTakesItsEffectsAndThoseFlyingToIt)
{
    CMobile* const mobile = PlaceMobile(kTargetSerial, 101, 101);
    CMobile* const other = PlaceMobile(kOtherSerial, 103, 101);
    EffectArgs on = Tiles(0, 0, 0, 0, 10);
    on.source = mobile;
    on.duration = 50;
    CreateGraphicEffect(kEffectFixedOnObject, on);
    EffectArgs flying = Tiles(100, 100, 0, 0, 1);
    flying.target = mobile;
    CreateGraphicEffect(kEffectMoving, flying);
    // Only the target differs from the effect before, so the survivor below can be told by its
    // m_targetMobile.
    flying.target = other;
    CreateGraphicEffect(kEffectMoving, flying);
    ASSERT_EQ(Effects().size(), 3u);
    // Both kinds of tie are cut at once, without waiting for an update: the effect standing on the
    // mobile and the one flying to it hold pointers that end with it.
    DeleteObjectFromServer(kTargetSerial);
    ASSERT_EQ(Effects().size(), 1u);
    EXPECT_EQ(Effects()[0]->m_targetMobile, other);
    // One more update shows that the remaining effect still flies normally after its neighbours
    // were removed.
    Pass();
    EXPECT_EQ(Effects().size(), 1u);
}

TEST_F(GraphicEffectsTest, AnEffectWhoseCellWasClearedGoesOnTheNextUpdate)
{
    EffectArgs args = Tiles(101, 100, 0, 0, 10);
    args.duration = 50;
    CreateGraphicEffect(kEffectFixedAtLocation, args);
    CMissileGump* const effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    // Clearing the cell destroys the world part and sets the effect's pointer to it to null at
    // once. The gump itself stays until its next update finds the part gone; the duration of 50
    // rules out an ordinary end.
    ClearCell(101, 100);
    EXPECT_EQ(effect->m_worldPart, nullptr);
    EXPECT_EQ(OnlyEffect(), effect);
    Pass();
    EXPECT_TRUE(Effects().empty());
}

TEST_F(GraphicEffectsTest, EffectsMoveWithTheScrollAndGoWithTheOtherEffectGumps)
{
    CreateGraphicEffect(kEffectMoving, Tiles(100, 100, 104, 100, 1));
    CMissileGump* const effect = OnlyEffect();
    ASSERT_NE(effect, nullptr);
    const int32_t x = effect->GetX();
    const int32_t targetY = effect->m_targetScreenY;
    // A scroll has to move three things together: the gump's place in whole pixels, the exact
    // position kept as a double, and the target point. If one stayed behind, the effect would jump
    // or fly to the wrong spot.
    ShiftEffectGumps(-44, 22);
    EXPECT_EQ(effect->GetX(), x - 44);
    EXPECT_DOUBLE_EQ(effect->m_positionX, x - 44.0);
    EXPECT_EQ(effect->m_targetScreenY, targetY + 22);
    DestroyEffectGumps();
    EXPECT_TRUE(Effects().empty());
}

TEST_F(GraphicEffectsTest, LightningShowsRandomBoltsForSixUpdates)
{
    CMobile* const mobile = PlaceMobile(kTargetSerial, 102, 100);
    // Neither graphic nor duration is given, because a bolt picks its own frames and has a fixed
    // life of six updates.
    EffectArgs args;
    args.source = mobile;
    CreateGraphicEffect(kEffectLightning, args);
    CMissileGump* const bolt = OnlyEffect();
    ASSERT_NE(bolt, nullptr);
    EXPECT_TRUE(bolt->m_randomGumpFrames);
    ASSERT_NE(bolt->m_worldPart, nullptr);
    EXPECT_EQ(bolt->m_worldPart->GetX(), 102);
    EXPECT_EQ(bolt->GetY(), PointY(102, 100, 0) - 43) << "the bolt stands on the tile's top point";
    // The frame is random, so only its range can be checked. Five updates leave the bolt alive and
    // the sixth, after the loop, removes it.
    for (int32_t i = 0; i < 5; ++i)
    {
        EXPECT_GE(bolt->CurrentGraphic(), 20000);
        EXPECT_LE(bolt->CurrentGraphic(), 20009);
        Pass();
        ASSERT_EQ(OnlyEffect(), bolt);
    }
    Pass();
    EXPECT_TRUE(Effects().empty());
}

TEST_F(GraphicEffectsTest, TypesAndEndsChooseTheKind)
{
    CMobile* const mobile = PlaceMobile(kTargetSerial, 101, 101);
    // Type 0 depends on which ends are mobiles, while type 2 stays at a location even with a
    // source mobile. Types 1 and 3 need a source, and 4 and 255 make nothing whatever is given. In
    // rows that make nothing, the kind is a filler and is not compared.
    const struct
    {
        uint8_t type;
        bool source;
        bool target;
        bool hued;
        bool made;
        EffectRecordKind kind;
    } kCases[] = {
        {0, false, false, false, true, EffectRecordKind::LocationToLocation},
        {0, false, true, false, true, EffectRecordKind::LocationToObject},
        {0, true, false, true, true, EffectRecordKind::HuedObjectToLocation},
        {0, true, true, true, true, EffectRecordKind::HuedObjectToObject},
        {1, true, false, false, true, EffectRecordKind::Lightning},
        {1, false, false, true, false, EffectRecordKind::Lightning},
        {2, true, false, true, true, EffectRecordKind::HuedFixedAtLocation},
        {3, true, false, false, true, EffectRecordKind::FixedOnObject},
        {3, false, true, false, false, EffectRecordKind::FixedOnObject},
        {4, true, true, false, false, EffectRecordKind::FixedOnObject},
        {255, false, false, false, false, EffectRecordKind::FixedOnObject},
    };
    for (const auto& c : kCases)
    {
        EffectArgs args;
        args.source = c.source ? mobile : nullptr;
        args.target = c.target ? mobile : nullptr;
        EffectRecordKind kind = EffectRecordKind::FixedOnObject;
        EXPECT_EQ(EffectRecordKindFor(c.type, args, c.hued, kind), c.made) << int(c.type);
        if (c.made)
        {
            EXPECT_EQ(kind, c.kind) << int(c.type);
        }
    }
}

TEST_F(GraphicEffectsTest, WhileASequenceRecordsTheFactoriesCreateNothing)
{
    // Reads the sequence afresh at each call, so the same helper shows the kinds after the two
    // factories and again after the drag.
    const auto recorded = []
    {
        std::vector<int32_t> kinds;
        for (const SequenceRecord& record : GetRecordingSequence()->Records())
            kinds.push_back(record.kind);
        return kinds;
    };
    BeginSequencing();
    ASSERT_NE(GetRecordingSequence(), nullptr);
    EffectArgs args = Tiles(100, 100, 104, 100, 1);
    CreateGraphicEffect(kEffectMoving, args);
    CreateHuedGraphicEffect(kEffectFixedAtLocation, args);
    EXPECT_TRUE(Effects().empty());
    EXPECT_EQ(recorded(),
              (std::vector<int32_t>{static_cast<int32_t>(EffectRecordKind::LocationToLocation),
                                    static_cast<int32_t>(EffectRecordKind::HuedFixedAtLocation)}));
    // A drag is never recorded.
    CreateDragEffectLocToLoc(kGraphic, 100, 100, 0, 102, 100, 0, 5, true, false);
    EXPECT_EQ(Effects().size(), 1u);
    EXPECT_EQ(recorded().size(), 2u);
    // With the sequences gone, the factories create effects again: the drag from before and this
    // new flight make two.
    DestroyEffectSequences();
    CreateGraphicEffect(kEffectMoving, args);
    EXPECT_EQ(Effects().size(), 2u);
}

TEST_F(GraphicEffectsTest, BadGraphicsAndMissingMobilesAreIgnored)
{
    EffectArgs args = Tiles(100, 100, 104, 100, 1);
    args.graphic = 0x4000; // past the static art
    CreateGraphicEffect(kEffectMoving, args);
    CreateDragEffectLocToLoc(0xFFFF, 100, 100, 0, 102, 100, 0, 5, true, false);
    // The graphic is valid again, so the missing source mobile alone is the reason that the next
    // two calls make nothing.
    args.graphic = kGraphic;
    CreateGraphicEffect(kEffectFixedOnObject, args); // no source mobile
    CreateGraphicEffect(kEffectLightning, args);
    EXPECT_TRUE(Effects().empty());
    // A recorded kind played for a mobile that is gone makes nothing either.
    EXPECT_EQ(CreateEffectOfKind(EffectRecordKind::ObjectToObject, args, nullptr), nullptr);
}

TEST_F(GraphicEffectsTest, AMobileGrowsByItsEffectsAndDrawsThemOnItsCentre)
{
    // Each row is a single run starting at column 0 and as wide as the image, so every pixel of
    // the rectangle is drawn and edges can be checked exactly.
    const auto solid = [](uint16_t width, uint16_t height, uint16_t colour)
    {
        std::vector<std::vector<testimages::ArtRun>> rows(height,
                                                          {{0, std::vector<uint16_t>(width, colour)}});
        return testimages::StaticArtBytes(width, rows);
    };
    // Static art lies 0x4000 entries after the start of the art, hence the offset. kGraphic + 2
    // gets no image on purpose: it is the gap that ends the walk over the mobile's effects.
    m_source.art[0x4000 + kGraphic] = solid(40, 10, 0x7C00);     // wider than the mobile
    m_source.art[0x4000 + kGraphic + 1] = solid(10, 50, 0x03E0); // taller
    m_source.art[0x4000 + kGraphic + 3] = solid(100, 100, 0x001F);
    // Images added after a lookup would not be seen while the cache still holds the earlier
    // result.
    ResetArtCache();
    CMobile* const mobile = PlaceMobile(kTargetSerial, 101, 101);
    // The order here is the order of the mobile's list, which decides both what is drawn on top
    // and which effects come after the missing image.
    for (const uint16_t graphic :
         {kGraphic, uint16_t(kGraphic + 1), uint16_t(kGraphic + 2), uint16_t(kGraphic + 3)})
    {
        EffectArgs args = Tiles(0, 0, 0, 0, 10);
        args.source = mobile;
        args.graphic = graphic;
        args.duration = 50;
        CreateGraphicEffect(kEffectFixedOnObject, args);
    }
    ASSERT_EQ(Effects().size(), 4u);

    // 40 across over 20: 10 more on each side; 50 down over 20: 15 more above and below; the third has no
    // art, so the fourth is not looked at.
    Rectangle r{0, 0, 20, 20};
    GrowRectForMobileEffects(*mobile, r);
    EXPECT_EQ(r, (Rectangle{-10, -15, 30, 35}));
    EXPECT_EQ(mobile->m_effectGrowthX, 10);
    EXPECT_EQ(mobile->m_effectGrowthY, 15);

    // Drawn centred on the mobile's rectangle, here the point (100, 100) of a 200 x 200 target.
    std::vector<uint16_t> pixels(200 * 200, 0);
    SetDrawTarget(pixels.data(), 200, 200);
    const int32_t sx = GetViewScrollX();
    const int32_t sy = GetViewScrollY();
    // The scroll is added because the rectangle is in projected coordinates; drawing takes it off
    // again, which puts the centre at (100, 100).
    mobile->SetRectForTests({90 + sx, 90 + sy, 110 + sx, 110 + sy});
    DrawMobileEffects(*mobile, {0, 0, 200, 200});
    // The target points into the local pixel vector, so it is detached before that goes out of
    // scope.
    SetDrawTarget(nullptr, 0, 0);
    const auto at = [&pixels](int32_t x, int32_t y) { return pixels[static_cast<size_t>(y) * 200 + x]; };
    EXPECT_EQ(at(80, 95), 0x7C00) << "the first: 40 x 10 from (80, 95)";
    EXPECT_EQ(at(79, 95), 0);
    EXPECT_EQ(at(119, 104), 0x7C00);
    EXPECT_EQ(at(100, 76), 0x03E0) << "the second: 10 x 50 from (95, 75), over the first";
    EXPECT_EQ(at(100, 100), 0x03E0);
    // A 100 x 100 image centred on (100, 100) would cover 50 to 149 each way, so this pixel would
    // have its colour if the fourth had been drawn.
    EXPECT_EQ(at(60, 60), 0) << "the fourth is not drawn after the third without art";
}

} // namespace
