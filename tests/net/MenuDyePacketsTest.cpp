// The server's menus and dye request from their bytes, written by hand from the field tables: a menu of
// pictures opens the object picker, a menu of texts the string picker, and the dye request the hue picker;
// each answers with its packet. Menus that claim more entries than they hold, empty menus, a second dye
// request for the same serial and a graphic past the art table.
#include "net/MenuDyePackets.h"

#include "RequestPacketsFixture.h"
#include "gump/HueGump.h"
#include "gump/ToggleControlGump.h"
#include "gump/html/ObjectPickerGump.h"
#include "gump/html/StringPickerGump.h"
#include "render/ArtCache.h"
#include "render/TestImages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;
using requestpackets::CPacketBytes;

constexpr uint32_t kMenu = 0x40000040u;

struct Entry
{
    uint16_t graphic;
    uint16_t hue;
    std::string text;
};

class MenuDyePacketsTest : public requestpackets::RequestPacketsTest
{
protected:
    void SetUp() override
    {
        RequestPacketsTest::SetUp();
        m_art.AddSolid(CObjectPickerGump::kArt, 300, 130, 0x2222);
        m_art.AddSolid(CHueGump::kBackgroundArt, 280, 175, 0x2222);
        for (uint32_t face = 0; face < 3; ++face)
            m_art.AddSolid(CHueGump::kOkArt + face, 62, 24, 0x4444);
        AddItemArt(0x0E75, 40, 30);
        AddItemArt(0x0F00, 30, 30);
    }
    void TearDown() override
    {
        RequestPacketsTest::TearDown();
        ResetArtCache();
    }
    void AddItemArt(uint16_t graphic, uint16_t width, uint16_t height)
    {
        const std::vector<std::vector<testimages::ArtRun>> rows(
            height, {testimages::ArtRun{0, std::vector<uint16_t>(width, 0x1234)}});
        m_source.art[0x4000u + graphic] = testimages::StaticArtBytes(width, rows);
        ResetArtCache();
    }

    // ItemListMenu: serial, menu id, the title with its 8-bit length, the count, then per entry the graphic,
    // the hue and the text with its 8-bit length.
    static CPacketBytes Menu(uint16_t menuId, const std::string& title, uint8_t count,
                             const std::vector<Entry>& entries)
    {
        CPacketBytes packet(0x7C);
        packet.U32(kMenu).U16(menuId);
        ByteCountedText(packet, title);
        packet.U8(count);
        for (const Entry& entry : entries)
        {
            packet.U16(entry.graphic).U16(entry.hue);
            ByteCountedText(packet, entry.text);
        }
        return packet;
    }
    static Bytes MenuAnswer(uint16_t menuId, uint16_t index, uint16_t graphic, uint16_t hue)
    {
        return {0x7D,
                0x40,
                0x00,
                0x00,
                0x40,
                static_cast<uint8_t>(menuId >> 8),
                static_cast<uint8_t>(menuId),
                static_cast<uint8_t>(index >> 8),
                static_cast<uint8_t>(index),
                static_cast<uint8_t>(graphic >> 8),
                static_cast<uint8_t>(graphic),
                static_cast<uint8_t>(hue >> 8),
                static_cast<uint8_t>(hue)};
    }
    static void Click(int32_t x, int32_t y)
    {
        GumpMouseDown(x, y);
        GumpMouseUp(x, y);
    }
};

TEST_F(MenuDyePacketsTest, AMenuOfPicturesOpensTheObjectPicker)
{
    const CPacketBytes packet = Menu(11, "Pick one", 2, {{0x0E75, 0, "a bag"}, {0x0F00, 0x21, "a thing"}});
    const Bytes bytes = packet.Bytes();
    // 7C 00 len | 40 00 00 40 | 00 0B | 08 "Pick one" | 02 | 0E 75 00 00 05 "a bag" | 0F 00 00 21 07 ...
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 10),
              (Bytes{0x7C, 0x00, 0x29, 0x40, 0x00, 0x00, 0x40, 0x00, 0x0B, 0x08}));
    EXPECT_EQ(bytes.size(), 3u + 4 + 2 + 1 + 8 + 1 + (5 + 5) + (5 + 7));
    Dispatch(bytes);
    const std::vector<CObjectPickerGump*> pickers = OpenWindows<CObjectPickerGump>();
    ASSERT_EQ(pickers.size(), 1u);
    CObjectPickerGump* const picker = pickers[0];
    EXPECT_EQ(picker->m_x, 0);
    EXPECT_EQ(picker->m_y, 0);
    ASSERT_EQ(picker->Count(), 2);
    EXPECT_EQ(picker->Name(0), "a bag");
    EXPECT_EQ(picker->Name(1), "a thing");
    // A double click on the second picture (x 80..109 of the strip) answers index 2 with its graphic and hue.
    const CLiveRef<CGump> alive(picker);
    Click(90, 60);
    Click(90, 60);
    EXPECT_FALSE(IsLiveObject(alive));
    ASSERT_EQ(Sent(0x7D).size(), 1u);
    EXPECT_EQ(Sent(0x7D)[0], MenuAnswer(11, 2, 0x0F00, 0x21));
}

TEST_F(MenuDyePacketsTest, AMenuOfTextsOpensTheStringPicker)
{
    // The first entry's graphic is 0: the titles are the answers, the graphics their ids.
    Dispatch(Menu(12, "Which way?", 2, {{0, 0, "North"}, {5, 0, "South"}}).Bytes());
    const std::vector<CStringPickerGump*> pickers = OpenWindows<CStringPickerGump>();
    ASSERT_EQ(pickers.size(), 1u);
    CStringPickerGump* const picker = pickers[0];
    ASSERT_EQ(picker->AnswerCount(), 2);
    ASSERT_NE(picker->Toggle(1), nullptr);
    picker->Toggle(1)->SetOn(true);
    picker->Confirm();
    ASSERT_EQ(Sent(0x7D).size(), 1u);
    EXPECT_EQ(Sent(0x7D)[0], MenuAnswer(12, 2, 5, 0));
}

TEST_F(MenuDyePacketsTest, AMenuWithoutEntriesCanOnlyBeCancelled)
{
    Dispatch(Menu(13, "Nothing", 0, {}).Bytes());
    const std::vector<CStringPickerGump*> pickers = OpenWindows<CStringPickerGump>();
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0]->AnswerCount(), 0);
    pickers[0]->Cancel();
    ASSERT_EQ(Sent(0x7D).size(), 1u);
    EXPECT_EQ(Sent(0x7D)[0], MenuAnswer(13, 0, 0, 0));
}

TEST_F(MenuDyePacketsTest, EntriesPastThePacketAreDroppedWithALogLine)
{
    // The count says 5; the packet holds two whole entries and a third cut in its text.
    CPacketBytes packet = Menu(11, "Pick", 5, {{0x0E75, 0, "a bag"}, {0x0F00, 0, "a thing"}});
    packet.U16(0x0E75).U16(0).U8(20).U8('x');
    testing::internal::CaptureStderr();
    Dispatch(packet.Bytes());
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("ItemListMenu: the packet holds 2 of its 5 entries"), std::string::npos) << log;
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1);
    const std::vector<CObjectPickerGump*> pickers = OpenWindows<CObjectPickerGump>();
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0]->Count(), 2);
    // A menu cut inside its title: no entries, a question that can only be cancelled.
    CPacketBytes cut(0x7C);
    cut.U32(kMenu).U16(14).U8(200).U8('T');
    Dispatch(cut.Bytes());
    EXPECT_EQ(OpenWindows<CStringPickerGump>().size(), 1u);
}

TEST_F(MenuDyePacketsTest, TheDyeRequestOpensTheHuePickerWhichAnswersIt)
{
    // 95 | serial 40 00 00 50 | echo 0F AB | graphic 0E 75
    Dispatch(Bytes{0x95, 0x40, 0x00, 0x00, 0x50, 0x0F, 0xAB, 0x0E, 0x75});
    CHueGump* const picker = FindDyeHueGump(0x40000050u);
    ASSERT_NE(picker, nullptr);
    EXPECT_TRUE(picker->AnswersDyeRequest());
    // Centred in the 640 x 480 game area.
    EXPECT_EQ(picker->m_x, (640 - 280) / 2);
    EXPECT_EQ(picker->m_y, (480 - 175) / 2);
    // The same serial again: no second picker; the open one is put back on screen.
    picker->m_x = 5000;
    Dispatch(Bytes{0x95, 0x40, 0x00, 0x00, 0x50, 0x0F, 0xAB, 0x0E, 0x75});
    EXPECT_EQ(OpenWindows<CHueGump>().size(), 1u);
    EXPECT_LE(picker->m_x + picker->m_width, 640);
    picker->m_x = (640 - 280) / 2;
    // OK answers with the serial, the echo and the start hue 3.
    const CLiveRef<CGump> alive(picker);
    Click(picker->m_x + 208 + 10, picker->m_y + 138 + 10);
    EXPECT_FALSE(IsLiveObject(alive));
    ASSERT_EQ(Sent(0x95).size(), 1u);
    EXPECT_EQ(Sent(0x95)[0], (Bytes{0x95, 0x40, 0x00, 0x00, 0x50, 0x0F, 0xAB, 0x00, 0x03}));
}

TEST_F(MenuDyePacketsTest, ADyeRequestForAGraphicPastTheArtTableIsLogged)
{
    testing::internal::CaptureStderr();
    Dispatch(Bytes{0x95, 0x40, 0x00, 0x00, 0x51, 0x00, 0x01, 0xC0, 0x00});
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(log.find("DyeWindow: graphic 0xC000 is past the art table"), std::string::npos) << log;
    EXPECT_NE(FindDyeHueGump(0x40000051u), nullptr);
    // A short request: the missing fields read as 0.
    Dispatch(Bytes{0x95, 0x40, 0x00, 0x00, 0x52});
    EXPECT_NE(FindDyeHueGump(0x40000052u), nullptr);
    EXPECT_EQ(OpenWindows<CHueGump>().size(), 2u);
}

} // namespace
