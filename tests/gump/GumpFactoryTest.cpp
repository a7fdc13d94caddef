// The gump factory: an open window is raised instead of a second one, singletons and shops, the plain art
// window, the container cascade; the container art tables; gump texts from the numbered string tables.

#include "gump/GumpFactory.h"

#include "GumpTestSupport.h"
#include "core/WideString.h"
#include "data/Language.h"
#include "data/StringTables.h"
#include "data/TextTestSupport.h"
#include "gump/ContainerArt.h"
#include "platform/headless/HeadlessBackend.h"
#include "render/BackBuffer.h"
#include "render/WorldObject.h"

using namespace gumptest;

namespace
{

// Checks how a window number and an object become a gump on a 640 x 480 screen, and how container
// art and text ids are looked up. The factory tests put probe gumps on the global list that starts
// at g_topGump, set their kind and owner by hand, then call OpenGumpForObject and look at which
// gump is on top, where it stands and how many remain. The text lookups read global language
// tables, which their fixture loads before a test and frees after it.
class FakeObject : public CWorldObject
{
public:
    void Draw(const Rectangle&) override {}
    void ComputeBounds() override {}
};

class GumpFactoryTest : public GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        // A 640 x 480 screen, whatever an earlier test left.
        g_backBuffer.ResizeGameArea(640, 480);
        // The buffer gets its full size before its address is handed over: resizing it later could
        // move the pixels and leave the gump DC with a dangling pointer.
        m_frame.assign(size_t{640} * 480, 0);
        SelectGumpDC(640, 480, {m_frame.data(), 640, 640, 480});
    }
    void TearDown() override
    {
        // The owners are FakeObject locals of the test bodies, already destroyed by now. Clearing
        // m_owner on the top-level gumps keeps the base TearDown from reaching them.
        for (CGump* gump = g_topGump; gump != nullptr; gump = gump->m_next)
            gump->m_owner = nullptr;
        GumpFixture::TearDown();
    }
    static int32_t TopLevelCount()
    {
        int32_t count = 0;
        for (CGump* gump = g_topGump; gump != nullptr; gump = gump->m_next)
            ++count;
        return count;
    }

    std::vector<uint16_t> m_frame;
};

TEST_F(GumpFactoryTest, TheWindowShowingTheObjectIsRaisedRestoredAndPutOnScreen)
{
    FakeObject item;
    CProbeGump* chooser = Add("chooser", 16, 16, 100, 100);
    chooser->m_kinds = KindSet(GumpKind::StackGump);
    chooser->m_owner = &item;
    // Minimised at 16,16 with a normal place of 600,450, so the restore has to swap places and
    // then pull the window back on screen: 450 + 100 passes 480, which gives y = 480 - 100 = 380.
    chooser->m_minimized = 1;
    chooser->m_normalX = 600;
    chooser->m_normalY = 450;
    // Covers the chooser, so that finding the chooser on top afterwards proves it was raised.
    CProbeGump* above = Add("above", 0, 0, 10, 10);
    ASSERT_EQ(g_topGump, above);

    EXPECT_EQ(OpenGumpForObject(&item, gumpkind::kStackChooser, nullptr, false, false), chooser);
    EXPECT_EQ(TopLevelCount(), 2);
    EXPECT_EQ(g_topGump, chooser);
    EXPECT_EQ(chooser->m_minimized, 0);
    EXPECT_EQ(chooser->m_minimizedX, 16); // the minimised place is kept for next time
    EXPECT_EQ(chooser->m_x, 540);         // 600 + 100 reached past 640
    EXPECT_EQ(chooser->m_y, 380);
}

TEST_F(GumpFactoryTest, SingletonsAreRaisedAndAShopReplacesTheOthers)
{
    CProbeGump* journal = Add("journal", 5, 5, 50, 50);
    journal->m_kinds = KindSet(GumpKind::JournalGump);
    Add("other", 0, 0, 10, 10);
    // With a null object, the kind is what tells the journal from the other window.
    EXPECT_EQ(OpenGumpForObject(nullptr, gumpkind::kJournal, nullptr, false, false), journal);
    EXPECT_EQ(g_topGump, journal);

    FakeObject vendor;
    for (const char* name : {"shop1", "shop2"})
    {
        CProbeGump* shop = Add(name, 0, 0, 10, 10);
        shop->m_kinds = KindSet(GumpKind::ShopGump);
        shop->m_owner = &vendor;
    }
    // Empties the log, so that the deletions found below were caused by the next call.
    static_cast<void>(TakeLog());
    // Every open shop goes; the shop window itself is not built yet, so nothing opens.
    EXPECT_EQ(OpenGumpForObject(&vendor, gumpkind::kShop, nullptr, false, false), nullptr);
    const std::vector<std::string> log = TakeLog();
    EXPECT_NE(std::find(log.begin(), log.end(), "shop1.deleted"), log.end());
    EXPECT_NE(std::find(log.begin(), log.end(), "shop2.deleted"), log.end());
    // The journal and the other window stay: of four top-level gumps only the two shops went.
    EXPECT_EQ(TopLevelCount(), 2);
}

TEST_F(GumpFactoryTest, MissingOptionsArtSaysSoAndOpensNothing)
{
    platform::headless::CHeadlessBackend& backend = platform::headless::UseHeadlessBackend();
    // The count of exactly one box below needs a list without boxes from before.
    backend.ClearMessageBoxes();
    testing::internal::CaptureStderr();
    EXPECT_EQ(OpenGumpForObject(nullptr, gumpkind::kOptions, nullptr, false, false), nullptr);
    static_cast<void>(testing::internal::GetCapturedStderr());
    const auto boxes = backend.MessageBoxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].caption, "Error");
    EXPECT_EQ(boxes[0].text, "Missing ClientCfg GUMP art!");
    EXPECT_EQ(TopLevelCount(), 0);
}

TEST_F(GumpFactoryTest, ANumberWithoutAWindowShowsItsArtAtTheTopRight)
{
    m_art.AddSolid(1234, 30, 20, 0x0123);
    FakeObject owner;
    CGump* gump = OpenGumpForObject(&owner, 1234, nullptr, false, false);
    ASSERT_NE(gump, nullptr);
    EXPECT_EQ(g_topGump, gump);
    EXPECT_EQ(gump->m_x, 640 - 30);
    EXPECT_EQ(gump->m_y, 0);
    EXPECT_EQ(gump->m_owner, &owner);
    ASSERT_NE(gump->Frame(0), nullptr);
    // The far corner of the 30 x 20 art: a picture cut short in either direction would fail here.
    EXPECT_EQ(gump->Frame(0)->At(29, 19), 0x0123);
    gump->m_owner = nullptr;
}

TEST_F(GumpFactoryTest, ContainersCascadeAndStartAgainAtTheEdges)
{
    // 100 x 100 containers on 640 x 480: y would reach 464 at 368, x would reach 624 at 528.
    int32_t x = 0;
    int32_t y = 0;
    NextContainerPosition(100, 100, x, y);
    EXPECT_EQ(x, 32);
    EXPECT_EQ(y, 32);
    // Twenty more steps of 16 take both coordinates from 32 to 352.
    for (int n = 2; n <= 21; ++n)
        NextContainerPosition(100, 100, x, y);
    EXPECT_EQ(x, 352);
    EXPECT_EQ(y, 352);
    NextContainerPosition(100, 100, x, y);
    // Only y starts again at 16. x takes its usual step, so the next diagonal begins further
    // right.
    EXPECT_EQ(x, 368);
    EXPECT_EQ(y, 16);
    for (int n = 23; n <= 32; ++n)
        NextContainerPosition(100, 100, x, y);
    // Ten steps on, y is 16 + 10 * 16 = 176, while x would be 528 and starts again instead.
    EXPECT_EQ(x, 16);
    EXPECT_EQ(y, 176);
}

TEST(ContainerArt, ItemGraphicsAndDropRectangles)
{
    // 2635 and 2636 are neighbours with different art, which pins the edge of a range. Zero and a
    // negative graphic get art 9 instead of failing.
    const std::vector<std::pair<int32_t, int32_t>> arts = {
        {3701, 60},    {3703, 62}, {3704, 62}, {3714, 9},  {3712, 75}, {12518, 268},
        {9755, 10851}, {2620, 81}, {2635, 81}, {2636, 78}, {0, 9},     {-5, 9},
    };
    for (const auto& [graphic, art] : arts)
        EXPECT_EQ(GetItemContainerGumpArt(graphic), art) << graphic;
    const std::vector<std::pair<int32_t, Rectangle>> rects = {
        {74, {18, 105, 162, 178}}, {265, {10, 10, 160, 105}}, {270, {10, 10, 160, 105}},
        {271, {0, 0, 200, 200}},   {79, {24, 96, 196, 152}},  {9, {20, 85, 124, 196}},
    };
    for (const auto& [art, expected] : rects)
    {
        Rectangle rect;
        GetContainerDropRect(art, rect);
        EXPECT_EQ(rect, expected) << art;
    }
}

// The numbered tables: gt_5400 with 2 entries, gt_5000 with 403, tooltips with 3, and the cliloc.
class GumpTextTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // The capture lasts until TearDown. Google Test allows one stderr capture at a time, so a
        // test of this fixture cannot start its own.
        testing::internal::CaptureStderr();
        FreeLanguageData();
        m_dir.Write("cliloc.enu", texttest::Cliloc({{1000001, "Hello"}}));
        m_dir.Write("gt_5400.enu", texttest::StringTableFile({"a0", "a1"}));
        // 403 entries make 402 the last valid index, just enough for id 5402 to be found and 5403
        // to miss.
        std::vector<std::string> five(403);
        for (size_t i = 0; i < five.size(); ++i)
            five[i] = "b" + std::to_string(i);
        m_dir.Write("gt_5000.enu", texttest::StringTableFile(five));
        m_dir.Write("tooltips.enu", texttest::StringTableFile({"t0", "t1", "t2"}));
        InitLanguage();
        for (const char* name : {"gt_5400", "gt_5000", "tooltips"})
            static_cast<void>(GetStringTable(name, GetLanguageCode(), nullptr, true, false, false));
    }
    void TearDown() override
    {
        FreeLanguageData();
        static_cast<void>(testing::internal::GetCapturedStderr());
    }
    static std::u16string Text(int32_t id)
    {
        CWideString out;
        if (!GetGumpText(id, out))
            return u"<none>";
        return out.GetText() != nullptr ? std::u16string(out.GetText()) : std::u16string();
    }

    texttest::DataDir m_dir;
};

TEST_F(GumpTextTest, IdsFallThroughToTablesWithLowerBases)
{
    // The index is the id less the table's base: 5401 - 5400 = 1.
    EXPECT_EQ(Text(5401), u"a1");
    EXPECT_EQ(Text(5402), u"b402"); // past gt_5400's end: entry 402 of gt_5000
    EXPECT_EQ(Text(5403), u"<none>");
    // Entry 2 is the last of the tooltips, whose ids start at 100000, so 100003 finds nothing.
    EXPECT_EQ(Text(100002), u"t2");
    EXPECT_EQ(Text(100003), u"<none>");
    EXPECT_EQ(Text(499999), u"<none>");
    EXPECT_EQ(Text(1000001), u"Hello");
    EXPECT_EQ(Text(1000002), u"<none>");
    EXPECT_EQ(Text(-1), u"<none>");
}

} // namespace
