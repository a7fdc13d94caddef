// The view follows the player with its own offsets: the player's screen point sits (W/2 - 1) right of the
// view's left edge and (H/2 - 23) below its top, whatever the game area's size.
#include "WorldModelFixture.h"
#include "render/BackBuffer.h"
#include "render/Projection.h"

#include <gtest/gtest.h>

namespace
{

class ViewOffsetTest : public WorldModelTest
{
protected:
    void SetUp() override
    {
        WorldModelTest::SetUp();
        m_width = g_backBuffer.GetGameAreaWidth();
        m_height = g_backBuffer.GetGameAreaHeight();
    }
    void TearDown() override
    {
        g_backBuffer.ResizeGameArea(m_width, m_height);
        WorldModelTest::TearDown();
    }
    int32_t m_width = 0;
    int32_t m_height = 0;
};

struct ViewCase
{
    int32_t width, height;
    int32_t x, y, z;
    int32_t scrollX, scrollY;
};

TEST_F(ViewOffsetTest, ThePlayerStandsAtTheViewsOwnCentre)
{
    ASSERT_EQ(GetProjectionFacetWidth(), 7168);
    // By hand: scroll x = (x - y + 7168) * 22 - (W/2 - 1), scroll y = (x + y) * 22 - 4 z - (H/2 - 23).
    const ViewCase cases[] = {
        {640, 480, 100, 100, 0, 157696 - 319, 4400 - 217},
        {800, 600, 100, 100, 0, 157696 - 399, 4400 - 277},
        {640, 480, 105, 100, 10, 157806 - 319, 4510 - 40 - 217},
    };
    for (const ViewCase& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " at " << c.x << "," << c.y);
        g_backBuffer.ResizeGameArea(c.width, c.height);
        EnterWorld(c.x, c.y, c.z);
        EXPECT_EQ(GetViewScrollX(), c.scrollX);
        EXPECT_EQ(GetViewScrollY(), c.scrollY);
    }
}

TEST_F(ViewOffsetTest, TheStepOffsetsMoveTheViewWithThePlayer)
{
    g_backBuffer.ResizeGameArea(640, 480);
    SetPlayerViewScroll(100, 100, 0, 11, -11);
    EXPECT_EQ(GetViewScrollX(), 157696 - 319 + 11);
    EXPECT_EQ(GetViewScrollY(), 4400 - 217 - 11);
}

} // namespace
