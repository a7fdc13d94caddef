// The server's menu of item pictures: the strip's layout, the name under the pointer, the choice by a
// double click and its MenuResponse, the right click's cancel, and the strip sliding by its arrows.
#include "gump/html/ObjectPickerGump.h"

#include "RequestWindowsSupport.h"
#include "gump/controls/InputControlGump.h"
#include "render/PixelFormat.h"
#include "world/TileData.h"

#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

constexpr uint32_t kMenuSerial = 0x40000040u;
constexpr uint16_t kMenuId = 11;
constexpr uint16_t kBackground = 0x2222;
// The entries: 100 is 40 x 30, 101 is 30 x 50 (hued 0x21), 102 has no art, 103 is 50 x 20.
const std::vector<uint16_t> kGraphics{100, 101, 102, 103};
const std::vector<uint16_t> kHues{0, 0x21, 0, 5};
// Inside the strip, the entries sit one after another from x 40.
constexpr int32_t kStripY = 60;

class ObjectPickerGumpTest : public requesttest::RequestWindowFixture
{
protected:
    void SetUp() override
    {
        RequestWindowFixture::SetUp();
        m_art.AddSolid(CObjectPickerGump::kArt, 300, 130, kBackground);
        AddItemArt(100, 40, 30);
        AddItemArt(101, 30, 50);
        AddItemArt(103, 50, 20);
        m_savedTiles = g_staticTileData;
        g_staticTileData.assign(kTileDataCount, StaticTileData{});
        g_staticTileData[101].flags = tileflag::kArticleA;
        std::memcpy(g_staticTileData[101].name, "spoon", 5);
    }
    void TearDown() override
    {
        RequestWindowFixture::TearDown();
        g_staticTileData = m_savedTiles;
    }

    CObjectPickerGump* Open(const std::vector<std::string>& names = {"bowl", "", "cup", "jug"},
                            const std::vector<uint16_t>& graphics = kGraphics)
    {
        auto* const picker =
            new CObjectPickerGump(0, 0, "Pick one", kMenuSerial, kMenuId, graphics, kHues, names);
        AddGump(picker, nullptr);
        return picker;
    }
    // The hover tick after the double-click time forgets a first click.
    static void LetTheDoubleClickTimePass()
    {
        gumptest::g_testTicks += 2000;
        GumpInputTick(60, kStripY);
    }
    // Two presses within the double-click time.
    static void DoubleClick(int32_t x, int32_t y)
    {
        Click(x, y);
        Click(x, y);
    }
    static std::vector<uint8_t> Answer(uint16_t index, uint16_t graphic, uint16_t hue)
    {
        return {0x7D,
                0x40,
                0x00,
                0x00,
                0x40,
                0x00,
                kMenuId,
                static_cast<uint8_t>(index >> 8),
                static_cast<uint8_t>(index),
                static_cast<uint8_t>(graphic >> 8),
                static_cast<uint8_t>(graphic),
                static_cast<uint8_t>(hue >> 8),
                static_cast<uint8_t>(hue)};
    }

    // The one MenuResponse sent.
    void ExpectOnlyAnswer(const std::vector<uint8_t>& expected) const
    {
        const std::vector<std::vector<uint8_t>> answers = Sent(0x7D);
        ASSERT_EQ(answers.size(), 1u);
        EXPECT_EQ(answers[0], expected);
    }
    // The slide's offsets from where it stands to its end (at most 20 frames).
    static std::vector<int32_t> SlideOffsets(CObjectPickerGump& picker)
    {
        std::vector<int32_t> offsets{picker.SlideOffset()};
        while (picker.IsSliding() && offsets.size() < 20)
        {
            picker.Update();
            offsets.push_back(picker.SlideOffset());
        }
        return offsets;
    }

    std::vector<StaticTileData> m_savedTiles;
};

TEST_F(ObjectPickerGumpTest, TheStripShowsThePicturesSideBySideCentredInItsHeight)
{
    CObjectPickerGump* const picker = Open();
    EXPECT_EQ(picker->m_width, 300);
    EXPECT_EQ(picker->m_height, 130);
    const PixelBlock& block = *picker->Frame(0);
    const uint16_t fill = PackRgb16(8, 8, 8);
    // The strip (40..257 by 47..91) is filled dark; the window's art is around it.
    EXPECT_EQ(block.At(39, kStripY), kBackground);
    EXPECT_EQ(block.At(257, kStripY), fill);
    EXPECT_EQ(block.At(258, kStripY), kBackground);
    EXPECT_EQ(block.At(100, 46), kBackground);
    EXPECT_EQ(block.At(200, 91), fill);
    EXPECT_EQ(block.At(200, 92), kBackground);
    // 100: x 40..79, 30 high in the 45 of the strip, so y 54..83.
    EXPECT_EQ(block.At(40, 54), requesttest::kArtColour);
    EXPECT_EQ(block.At(79, 83), requesttest::kArtColour);
    EXPECT_EQ(block.At(60, 53), fill);
    EXPECT_EQ(block.At(60, 84), fill);
    // 101: x 80..109, taller than the strip, so from its top and cut at its bottom; hued with entry 0x20.
    EXPECT_EQ(block.At(80, 47) & 0x3FFF, 0x20);
    EXPECT_EQ(block.At(109, 91) & 0x3FFF, 0x20);
    EXPECT_EQ(block.At(95, 92), kBackground);
    // 102 has no picture and takes no room; 103 follows at x 110..159, y 59..78, hued with entry 4.
    EXPECT_EQ(block.At(110, 59) & 0x3FFF, 4);
    EXPECT_EQ(block.At(159, 78) & 0x3FFF, 4);
    EXPECT_EQ(block.At(160, 70), fill);
    EXPECT_EQ(block.At(130, 58), fill);
}

TEST_F(ObjectPickerGumpTest, TheNameUnderThePointerShowsBelowTheStrip)
{
    CObjectPickerGump* const picker = Open();
    EXPECT_EQ(picker->Name(0), "bowl");
    EXPECT_EQ(picker->Name(1), "a spoon") << "an empty name is the tile data's, with its article";
    ASSERT_NE(picker->NameField(), nullptr);
    struct Case
    {
        int32_t x;
        int32_t entry;
        const char* name;
    };
    // Over the pointer an entry without a picture counts 44 wide: 102 lies over 111..153, where 103 is drawn.
    const Case cases[] = {{41, 0, "bowl"},     {79, 0, "bowl"}, {80, -1, ""},    {81, 1, "a spoon"},
                          {109, 1, "a spoon"}, {111, 2, "cup"}, {153, 2, "cup"}, {155, 3, "jug"},
                          {203, 3, "jug"},     {210, -1, ""},   {40, -1, ""}};
    for (const Case& c : cases)
    {
        GumpInputTick(c.x, kStripY);
        EXPECT_EQ(picker->Hovered(), c.entry) << c.x;
        EXPECT_EQ(picker->NameField()->Text(), c.name) << c.x;
    }
    GumpInputTick(60, 46); // above the strip
    EXPECT_EQ(picker->Hovered(), -1);
    EXPECT_EQ(picker->NameField()->Text(), "");
}

TEST_F(ObjectPickerGumpTest, ADoubleClickOnAPictureChoosesItAndAnswersTheMenu)
{
    CObjectPickerGump* const picker = Open();
    const CLiveRef<CGump> alive(picker);
    Click(60, kStripY);
    LetTheDoubleClickTimePass();
    EXPECT_TRUE(IsLiveObject(alive)) << "one click chooses nothing";
    Click(60, kStripY);
    EXPECT_TRUE(IsLiveObject(alive)) << "nor two clicks further apart than the double-click time";
    LetTheDoubleClickTimePass();
    // Choosing counts a missing picture 0 wide: at 120 the strip shows 103, the fourth entry.
    DoubleClick(120, kStripY);
    EXPECT_FALSE(IsLiveObject(alive));
    ExpectOnlyAnswer(Answer(4, 103, 5));
}

TEST_F(ObjectPickerGumpTest, ADoubleClickOffThePicturesChoosesNothing)
{
    CObjectPickerGump* const picker = Open();
    const CLiveRef<CGump> alive(picker);
    DoubleClick(230, kStripY); // past the last picture
    DoubleClick(60, 100);      // below the strip
    EXPECT_TRUE(IsLiveObject(alive));
    EXPECT_TRUE(Sent(0x7D).empty());
    DoubleClick(90, kStripY);
    EXPECT_FALSE(IsLiveObject(alive));
    ExpectOnlyAnswer(Answer(2, 101, 0x21));
}

TEST_F(ObjectPickerGumpTest, ARightClickClosesItWithTheAnswerNone)
{
    CObjectPickerGump* const picker = Open();
    const CLiveRef<CGump> alive(picker);
    GumpRightMouseDown(60, kStripY);
    GumpRightMouseUp(60, kStripY);
    EXPECT_FALSE(IsLiveObject(alive));
    ExpectOnlyAnswer(Answer(0, 0, 0));
}

TEST_F(ObjectPickerGumpTest, TheArrowsSlideTheStripOneEntry)
{
    CObjectPickerGump* const picker = Open();
    Click(267, 70); // the right arrow
    ASSERT_TRUE(picker->IsSliding());
    // The first entry is 40 wide: steps of (40 - 6) / 4 = 8 until 6 from its end, then 3.
    EXPECT_EQ(picker->SlideStep(), 8);
    picker->ScrollLeft(); // ignored while it slides
    EXPECT_EQ(SlideOffsets(*picker), (std::vector<int32_t>{1, 9, 17, 25, 33, 41}));
    EXPECT_EQ(picker->FirstVisible(), 1);
    // The strip now begins with 101.
    EXPECT_EQ(picker->Frame(0)->At(40, 47) & 0x3FFF, 0x20);
    EXPECT_EQ(picker->Frame(0)->At(70, 59) & 0x3FFF, 4);
    // Hovering and choosing count from the first visible entry.
    GumpInputTick(45, kStripY);
    EXPECT_EQ(picker->Hovered(), 1);

    // Left: 100 comes back from its width - 1, by (6 - 40) / 4 = -8 until 6, then -3.
    Click(28, 70);
    ASSERT_TRUE(picker->IsSliding());
    EXPECT_EQ(picker->FirstVisible(), 0);
    EXPECT_EQ(picker->SlideStep(), -8);
    GumpInputTick(60, kStripY);
    EXPECT_EQ(picker->EntryAt(60, kStripY, 44), -1) << "nothing is under the pointer while it slides";
    EXPECT_EQ(SlideOffsets(*picker), (std::vector<int32_t>{39, 31, 23, 15, 7, -1}));
    EXPECT_EQ(picker->Frame(0)->At(40, 54), requesttest::kArtColour);
    // Left at the first entry does nothing.
    picker->ScrollLeft();
    EXPECT_FALSE(picker->IsSliding());
}

TEST_F(ObjectPickerGumpTest, TheStripStopsBeforeItsLastEntry)
{
    CObjectPickerGump* const picker = Open();
    std::vector<int32_t> steps;
    for (int32_t i = 0; i < 4; ++i)
    {
        picker->ScrollRight();
        if (picker->IsSliding())
            steps.push_back(picker->SlideStep());
        while (picker->IsSliding())
            picker->Update();
    }
    // 100 is 40 wide, 101 is 30; from entry 2 the next would leave only the last one, so the strip stays.
    EXPECT_EQ(steps, (std::vector<int32_t>{8, 6}));
    EXPECT_EQ(picker->FirstVisible(), 2);
}

TEST_F(ObjectPickerGumpTest, NarrowAndMissingPicturesEndTheirSlides)
{
    AddItemArt(104, 8, 8);
    CObjectPickerGump* const picker = Open({}, {104, 102, 100, 103});
    const auto slide = [picker] { return SlideOffsets(*picker).size() - 1; };
    picker->ScrollRight();
    EXPECT_EQ(picker->SlideStep(), 1) << "8 wide: the step is at least 4 / 4";
    EXPECT_LT(slide(), 19u);
    EXPECT_EQ(picker->FirstVisible(), 1);
    picker->ScrollRight();
    EXPECT_EQ(picker->SlideStep(), 9) << "no picture slides as 44 wide: (44 - 6) / 4";
    EXPECT_LT(slide(), 19u);
    EXPECT_EQ(picker->FirstVisible(), 2);
    picker->ScrollLeft();
    EXPECT_EQ(picker->SlideOffset(), 43);
    EXPECT_EQ(picker->SlideStep(), -9);
    EXPECT_LT(slide(), 19u);
    picker->ScrollLeft();
    // 8 wide: the step (6 - 8) / 4 would be 0 and the slide would never end; it is held to a pixel a frame.
    EXPECT_EQ(picker->SlideOffset(), 7);
    EXPECT_EQ(picker->SlideStep(), -1);
    EXPECT_LT(slide(), 19u);
    EXPECT_FALSE(picker->IsSliding());
    EXPECT_EQ(picker->FirstVisible(), 0);
}

TEST_F(ObjectPickerGumpTest, APressOffTheStripDragsTheWindow)
{
    CObjectPickerGump* const picker = Open();
    GumpMouseDown(150, 20);
    GumpInputTick(170, 35);
    GumpMouseUp(170, 35);
    EXPECT_EQ(picker->m_x, 20);
    EXPECT_EQ(picker->m_y, 15);
    EXPECT_TRUE(Sent(0x7D).empty());
}

} // namespace
