// The hue picker: the swatch ramp at each shade, the selection mark, choosing by a press and a drag across
// the grid, the shade by arrows and thumb, the dye answer on OK, and the options form's cancel.
#include "gump/HueGump.h"

#include "RequestWindowsSupport.h"
#include "gump/controls/ThumbGump.h"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

namespace
{

constexpr uint32_t kSerial = 0x40000050u;
constexpr uint16_t kEcho = 0x0FAB;
// Centred in the 800 x 600 game area: (800 - 280) / 2, (600 - 175) / 2.
constexpr int32_t kLeft = 260;
constexpr int32_t kTop = 212;

class HueGumpTest : public requesttest::RequestWindowFixture
{
protected:
    void SetUp() override
    {
        RequestWindowFixture::SetUp();
        m_art.AddSolid(CHueGump::kBackgroundArt, 280, 175, 0x2222);
        m_art.AddSolid(CHueGump::kThumbArt, 10, 16, 0x3333);
        for (int face = 0; face < 3; ++face)
            m_art.AddSolid(CHueGump::kOkArt + static_cast<uint32_t>(face), 62, 24, 0x4444);
    }

    CHueGump* OpenDyePicker(uint16_t graphic = 0)
    {
        auto* const picker = new CHueGump(kSerial, kEcho, graphic);
        AddGump(picker, nullptr);
        return picker;
    }

    // The swatch's top-left pixel: colour 16 of its entry, which the fixture's table makes the entry itself.
    static uint16_t Swatch(CHueGump& picker, int32_t row, int32_t column)
    {
        return picker.Frame(0)->At(CHueGump::kGridLeft + 8 * column, CHueGump::kGridTop + 8 * row);
    }
    static bool MarkAt(CHueGump& picker, int32_t x0, int32_t y0)
    {
        const PixelBlock& block = *picker.Frame(0);
        for (int32_t i = 0; i < 3; ++i)
            if (block.At(x0 + i, y0 + 1) != 0x7FFF || block.At(x0 + 1, y0 + i) != 0x7FFF)
                return false;
        return true;
    }
};

TEST_F(HueGumpTest, TheSwatchesShowTheEntryOfTheirHueAtEveryShade)
{
    CHueGump* const picker = OpenDyePicker();
    EXPECT_EQ(picker->m_x, kLeft);
    EXPECT_EQ(picker->m_y, kTop);
    // The dye picker starts at hue 3, shade 1. Swatch (r, c) at shade s is hue 2 + 100r + 5c + s, drawn with
    // entry hue - 1.
    EXPECT_EQ(picker->SelectedHue(), 3);
    EXPECT_EQ(picker->Shade(), 1);
    struct Cell
    {
        int32_t row;
        int32_t column;
    };
    const Cell cells[] = {{0, 0}, {0, 19}, {4, 7}, {9, 0}, {9, 19}};
    const auto expectShade = [&](uint16_t shade)
    {
        for (const Cell& cell : cells)
            EXPECT_EQ(Swatch(*picker, cell.row, cell.column), 1 + 100 * cell.row + 5 * cell.column + shade)
                << "shade " << shade << " (" << cell.row << ", " << cell.column << ")";
    };
    expectShade(1);
    for (int i = 0; i < 5; ++i)
        picker->ShadeRight(); // held at 4
    EXPECT_EQ(picker->Shade(), 4);
    EXPECT_EQ(picker->SelectedHue(), 6);
    expectShade(4);
    EXPECT_EQ(Swatch(*picker, 9, 19), 1000) << "the last swatch at shade 4 is hue 1001";
    for (int i = 0; i < 6; ++i)
        picker->ShadeLeft(); // held at 0
    EXPECT_EQ(picker->Shade(), 0);
    EXPECT_EQ(picker->SelectedHue(), 2);
    expectShade(0);
    EXPECT_EQ(Swatch(*picker, 0, 0), 1) << "the first swatch at shade 0 is hue 2";
}

TEST_F(HueGumpTest, APressChoosesADragFollowsAndOkAnswersTheDyeRequest)
{
    CHueGump* const picker = OpenDyePicker();
    // The start hue 3 is marked on swatch (0, 0): a plus at (37..39, 38) and (38, 37..39).
    EXPECT_TRUE(MarkAt(*picker, 37, 37));
    // (93, 53) lies in swatch (2, 7): hue 200 + 35 + shade 1 + 2.
    GumpMouseDown(kLeft + 93, kTop + 53);
    EXPECT_EQ(picker->SelectedHue(), 238);
    EXPECT_TRUE(MarkAt(*picker, 37 + 56, 37 + 16));
    // The choice follows the pointer across the grid, to its last swatch (edges inside), and stays there when
    // the pointer leaves it; the window does not move.
    GumpInputTick(kLeft + 193, kTop + 113);
    EXPECT_EQ(picker->SelectedHue(), 900 + 95 + 1 + 2);
    GumpInputTick(kLeft + 250, kTop + 160);
    EXPECT_EQ(picker->SelectedHue(), 998);
    EXPECT_EQ(picker->m_x, kLeft);
    GumpMouseUp(kLeft + 250, kTop + 160);
    EXPECT_TRUE(Sent(0x95).empty());
    const CLiveRef<CGump> alive(picker);
    Click(kLeft + 208 + 10, kTop + 138 + 10);
    EXPECT_FALSE(IsLiveObject(alive));
    const std::vector<std::vector<uint8_t>> answers = Sent(0x95);
    ASSERT_EQ(answers.size(), 1u);
    // DyeWindow: serial, the echo value, the hue chosen (998 = 0x03E6).
    EXPECT_EQ(answers[0], (std::vector<uint8_t>{0x95, 0x40, 0x00, 0x00, 0x50, 0x0F, 0xAB, 0x03, 0xE6}));
}

TEST_F(HueGumpTest, APressOffTheGridDragsTheWindowAndChoosesNothing)
{
    CHueGump* const picker = OpenDyePicker();
    GumpMouseDown(kLeft + 10, kTop + 10);
    GumpInputTick(kLeft + 30, kTop + 25);
    EXPECT_EQ(picker->m_x, kLeft + 20);
    EXPECT_EQ(picker->m_y, kTop + 15);
    GumpInputTick(kLeft + 200, kTop + 100); // over the grid now, but the press began off it
    EXPECT_EQ(picker->SelectedHue(), 3);
    GumpMouseUp(kLeft + 200, kTop + 100);
}

TEST_F(HueGumpTest, TheThumbAndTheArrowsSetTheShade)
{
    CHueGump* const picker = OpenDyePicker();
    GumpMouseDown(kLeft + 93, kTop + 53); // hue 238 at shade 1
    GumpMouseUp(kLeft + 93, kTop + 53);
    // Thumb at p of n: shade p x 4 / n, the hue moving with it.
    struct Case
    {
        int32_t position;
        int32_t range;
        uint16_t shade;
        uint16_t hue;
    };
    const Case cases[] = {{138, 138, 4, 241}, {0, 138, 0, 237}, {69, 138, 2, 239}, {34, 138, 0, 237}};
    for (const Case& c : cases)
    {
        picker->OnThumbMoved(c.position, c.range, nullptr);
        EXPECT_EQ(picker->Shade(), c.shade) << c.position;
        EXPECT_EQ(picker->SelectedHue(), c.hue) << c.position;
    }
    // The arrows are hot areas beside the track; each places the thumb at shade of 4.
    const CThumbGump* const thumb = picker->Thumb();
    ASSERT_NE(thumb, nullptr);
    const int32_t range = thumb->Range();
    Click(kLeft + 190, kTop + 150); // right
    EXPECT_EQ(picker->Shade(), 1);
    EXPECT_EQ(picker->SelectedHue(), 238);
    EXPECT_EQ(thumb->Position(), (range + 1) * 1 / 4);
    Click(kLeft + 30, kTop + 150); // left
    Click(kLeft + 30, kTop + 150); // held at 0
    EXPECT_EQ(picker->Shade(), 0);
    EXPECT_EQ(picker->SelectedHue(), 237);
    EXPECT_EQ(thumb->Position(), 0);
}

TEST_F(HueGumpTest, ARightClickLeavesTheDyePickerOpenButCancelsTheOptionsPicker)
{
    CHueGump* const dye = OpenDyePicker();
    GumpRightMouseDown(kLeft + 100, kTop + 60);
    GumpRightMouseUp(kLeft + 100, kTop + 60);
    EXPECT_TRUE(IsLiveObject(dye));
    EXPECT_TRUE(Sent(0x95).empty());
    dye->Destroy(1);
    EXPECT_EQ(Sent(0x95).size(), 1u) << "a dye request is always answered";

    std::vector<int32_t> answers;
    // The options form: at its place, its start hue with shade (hue - 2) mod 5, no preview and no packet.
    auto* const options = new CHueGump(100, 100, 3);
    options->SetHueAnswer([&answers](int32_t hue) { answers.push_back(hue); });
    AddGump(options, nullptr);
    EXPECT_EQ(options->Shade(), 1);
    ASSERT_NE(options->Thumb(), nullptr);
    EXPECT_EQ(options->Thumb()->Position(), (options->Thumb()->Range() + 1) / 4);
    GumpRightMouseDown(150, 150);
    GumpRightMouseUp(150, 150);
    EXPECT_EQ(answers, std::vector<int32_t>{-1});
    // A later picker closed by OK reports its hue: the cancel is not left behind.
    auto* const again = new CHueGump(100, 100, 560);
    again->SetHueAnswer([&answers](int32_t hue) { answers.push_back(hue); });
    AddGump(again, nullptr);
    EXPECT_EQ(again->Shade(), 3);
    Click(100 + 208 + 10, 100 + 138 + 10);
    EXPECT_EQ(answers, (std::vector<int32_t>{-1, 560}));
    EXPECT_EQ(Sent(0x95).size(), 1u);
}

TEST_F(HueGumpTest, ThePreviewShowsTheItemInTheChosenHue)
{
    AddItemArt(5399, 20, 30);
    CHueGump* const picker = OpenDyePicker(5399);
    // At ((280 - 193 - 20) / 2 + 183, 175 / 2 - 15) = (216, 72), hued with entry 3 - 1: the fixture's ramp
    // colours are 0x4000 | entry.
    EXPECT_EQ(picker->Frame(0)->At(216, 72), 0x4000 | 2);
    EXPECT_EQ(picker->Frame(0)->At(235, 101), 0x2222) << "the preview is held to (200, 50)-(254, 100)";
    GumpMouseDown(kLeft + 93, kTop + 53);
    GumpMouseUp(kLeft + 93, kTop + 53);
    EXPECT_EQ(picker->Frame(0)->At(216, 72), 0x4000 | 237);
    // A graphic past the art table shows art 0, or nothing when that is missing too.
    CHueGump* const far = OpenDyePicker(0xFFFF);
    EXPECT_EQ(far->Frame(0)->At(216, 72), 0x2222);
    AddItemArt(0, 20, 30);
    far->Redraw();
    EXPECT_EQ(far->Frame(0)->At(216, 72), 0x4000 | 2);
}

} // namespace
