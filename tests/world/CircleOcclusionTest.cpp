// Which statics the circle of transparency treats as standing between the camera and the player.
#include "WorldModelFixture.h"
#include "render/BackBuffer.h"
#include "render/CircleOfTransparency.h"
#include "render/Projection.h"

#include <gtest/gtest.h>

namespace
{

class CircleOcclusionTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        m_source.staticTiles[kPillar] = StaticTileInfo{0x40, 10, 1, 0};
        m_source.staticTiles[kKept] = StaticTileInfo{0x40, 10, 1, 0};
        EnterWorld(100, 100, 0);
        g_backBuffer.ResizeGameArea(640, 480);
        CentreViewScrollOn(100, 100, 0);
        ResetCircleTrans();
    }
    static CStaticObject* Place(uint16_t graphic, int32_t x, int32_t y, int32_t z)
    {
        CStaticObject* const object = NewStaticObject(graphic);
        object->PlaceInWorld(x, y, z);
        return object;
    }
    static constexpr uint16_t kPillar = 0x400;
    static constexpr uint16_t kKept = 6038;
};

TEST_F(CircleOcclusionTest, TallEnoughAndInTheCircle)
{
    // Height 10: at z -5 the top is 5 above the player (not hiding it), at z -4 it is 6 above.
    EXPECT_FALSE(OccludesPlayer(*Place(kPillar, 101, 101, -5)));
    EXPECT_TRUE(OccludesPlayer(*Place(kPillar, 101, 101, -4)));
    EXPECT_FALSE(OccludesPlayer(*Place(kKept, 101, 101, 0))) << "graphics 6038..6066 never fade";
    // Ten tiles south lies 440 pixels below the player: far outside the circle's rectangle.
    EXPECT_FALSE(OccludesPlayer(*Place(kPillar, 110, 110, 0)));
}

} // namespace
