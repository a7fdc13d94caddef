// The scroll thumb: its track, placing it by position and by a journal's lines, and dragging it.

#include "ControlTestSupport.h"
#include "gump/controls/ThumbGump.h"

#include <gmock/gmock.h>

using namespace gumptest;
using testing::ElementsAre;

namespace
{

constexpr int32_t kThumbArt = 254;

class CThumbParent : public CProbeGump
{
public:
    using CProbeGump::CProbeGump;
    void OnThumbMoved(int32_t position, int32_t range, CGump*) override
    {
        Record("moved " + std::to_string(position) + "/" + std::to_string(range));
    }
    void OnThumbReleased(int32_t position, int32_t range, CGump*) override
    {
        Record("released " + std::to_string(position) + "/" + std::to_string(range));
    }
};

class ThumbTest : public controltest::ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        m_art.AddSolid(kThumbArt, 15, 20, 0x0254);
        m_parent = new CThumbParent(&m_log, "parent", 100, 100, 200, 300);
        AddGump(m_parent, nullptr);
    }
    CThumbGump* MakeThumb(int32_t vertical, int32_t trackEnd)
    {
        auto* thumb = new CThumbGump(10, 30, vertical, trackEnd, m_parent, kThumbArt);
        EXPECT_EQ(thumb->m_parent, m_parent);
        AddGump(thumb, m_parent);
        return thumb;
    }

    CThumbParent* m_parent = nullptr;
};

TEST_F(ThumbTest, TheTrackRunsFromTheStartToTheEndLessTheThumb)
{
    CThumbGump* vertical = MakeThumb(1, 200);
    EXPECT_STREQ(vertical->GetDebugName(), "Thumb gump");
    EXPECT_TRUE(vertical->IsThumbGump());
    EXPECT_EQ(vertical->m_width, 15);
    EXPECT_EQ(vertical->m_height, 20);
    EXPECT_EQ(vertical->m_minY, 30);
    EXPECT_EQ(vertical->m_maxY, 180);
    EXPECT_EQ(vertical->m_minX, 10);
    EXPECT_EQ(vertical->m_maxX, 10);
    CThumbGump* horizontal = MakeThumb(0, 200);
    EXPECT_EQ(horizontal->m_maxX, 185);
    EXPECT_EQ(horizontal->m_maxY, 30);
    // A track no longer than the thumb leaves a range of 0.
    CThumbGump* cramped = MakeThumb(1, 40);
    EXPECT_EQ(cramped->Range(), 0);
}

TEST_F(ThumbTest, SetPositionMapsAPartOfTheWholeOntoTheTrack)
{
    CThumbGump* thumb = MakeThumb(1, 200);
    struct Case
    {
        int32_t a;
        int32_t b;
        int32_t y;
    };
    // y = 30 + 151 a / b, held to 30..180; a whole of 0 gives the start.
    for (const Case c : {Case{3, 0, 30}, Case{0, 10, 30}, Case{10, 10, 180}, Case{1, 2, 105},
                         Case{9, 10, 165}, Case{20, 10, 180}, Case{-5, 10, 30}, Case{7, -1, 30}})
    {
        thumb->SetPosition(c.a, c.b);
        EXPECT_EQ(thumb->m_y, c.y) << c.a << "/" << c.b;
    }
    CThumbGump* horizontal = MakeThumb(0, 200);
    horizontal->SetPosition(1, 2);
    EXPECT_EQ(horizontal->m_x, 10 + 176 / 2);
    EXPECT_EQ(horizontal->m_y, 30);
}

TEST_F(ThumbTest, AJournalPlacesItsThumbByTheWrappedHeightAboveTheView)
{
    CThumbGump* thumb = MakeThumb(1, 200);
    thumb->m_y = 99;
    thumb->SyncToTextList({10, 69, {}, 0, 0});
    EXPECT_EQ(thumb->m_y, 30); // no lines: the top

    // The text area is 60 wide: ten 6-pixel characters; the second line wraps into two.
    const char* const lines[] = {"one", "aaaa bbbb cc", "two", "three"};
    int32_t widest = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    ASSERT_TRUE(MeasureAsciiTextWrapped(0, lines[1], 60, widest, height, ascent, 2));
    ASSERT_EQ(height, 20);
    // Above the view: 10 + 20 and 4 pixels of the third line, of 50 in all.
    thumb->SyncToTextList({10, 69, lines, 2, 4});
    EXPECT_EQ(thumb->m_y, 30 + 151 * 34 / 50);
    thumb->SyncToTextList({10, 69, lines, 4, 0});
    EXPECT_EQ(thumb->m_y, 180);
}

TEST_F(ThumbTest, DraggingMovesAlongTheTrackAndTellsTheParentAtEveryMove)
{
    CThumbGump* thumb = MakeThumb(1, 200);
    TakeLog();
    Press(115, 135); // 5, 5 into the thumb
    EXPECT_EQ(g_captureGump, thumb);
    MoveTo(150, 185); // sideways motion is held to the vertical track
    EXPECT_EQ(thumb->m_x, 10);
    EXPECT_EQ(thumb->m_y, 80);
    MoveTo(115, 470);
    EXPECT_EQ(thumb->m_y, 180);
    MoveTo(115, 471); // held at the end: told again all the same
    MoveTo(115, 0);
    EXPECT_EQ(thumb->m_y, 30);
    Release(115, 0);
    EXPECT_EQ(g_captureGump, nullptr);
    EXPECT_EQ(thumb->m_dragging, 0);
    // (The pointer left the window below it on the way.)
    EXPECT_THAT(TakeLog(), ElementsAre("parent.moved 0/150", "parent.moved 50/150", "parent.moved 150/150",
                                       "parent.leave", "parent.moved 150/150", "parent.moved 0/150",
                                       "parent.moved 0/150", "parent.released 0/150"));
    // Once released, moves no longer drag it.
    MoveTo(115, 300);
    EXPECT_EQ(thumb->m_y, 30);
    EXPECT_EQ(TakeLog().size(), 0u);
}

TEST_F(ThumbTest, HoverIsTrackedAndTheWholeRectangleTakesThePointer)
{
    m_art.Add(kThumbArt + 1, {{0, 0, 7}, {7, 0, 0}});
    auto* thumb = new CThumbGump(10, 30, 1, 200, m_parent, kThumbArt + 1);
    AddGump(thumb, m_parent);
    EXPECT_TRUE(thumb->IsPointInside(0, 0)); // a transparent pixel still counts
    EXPECT_FALSE(thumb->IsPointInside(3, 0));
    MoveTo(110, 130);
    EXPECT_EQ(thumb->m_hover, 1);
    MoveTo(400, 400);
    EXPECT_EQ(thumb->m_hover, 0);
}

} // namespace
