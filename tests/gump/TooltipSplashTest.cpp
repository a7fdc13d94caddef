// The hover tooltip after its delay (a manual clock), its size and text, and the splash that ends by itself.

#include "GumpTestSupport.h"
#include "HtmlTestSupport.h"
#include "core/ClientConfig.h"
#include "core/WideString.h"
#include "gump/SplashGump.h"
#include "gump/TooltipGump.h"
#include "gump/html/HtmlGump.h"
#include "render/BackBuffer.h"

using namespace gumptest;

namespace
{

constexpr int32_t kW = 640;
constexpr int32_t kH = 480;
constexpr uint16_t kBackground = 0x0421;
constexpr uint16_t kUnder = 0x0010;

class CTipGump : public CProbeGump
{
public:
    using CProbeGump::CProbeGump;
    CWideString& GetToolTipString(CWideString& out, int32_t, int32_t) override
    {
        out = m_tip.c_str();
        return out;
    }
    std::u16string m_tip = u"Hi";
};

class TooltipTest : public GumpFixture
{
protected:
    void SetUp() override
    {
        GumpFixture::SetUp();
        m_font = htmltest::BlockFont();
        for (int n = 0; n < kUnicodeFontCount; ++n)
            SetUnicodeFontForTests(n, n <= 2 ? std::span<const uint8_t>(m_font) : std::span<const uint8_t>());
        ResetUnicodeFontStateForTests();
        m_art.AddSolid(CTooltipGump::kBackgroundArt, 8, 8, kBackground);
        g_backBuffer.ResizeGameArea(kW, kH);
        g_backBuffer.SetViewPosition(0, 0);

        m_frame.assign(size_t{kW} * kH, 0);
        SelectGumpDC(kW, kH, {m_frame.data(), kW, kW, kH});
    }
    void TearDown() override
    {
        GumpFixture::TearDown();
        FreeUnicodeFonts();
        ResetUnicodeFontStateForTests();
    }
    [[nodiscard]] int32_t CountShown(uint16_t value, const Rectangle& area) const
    {
        int32_t count = 0;
        for (int32_t y = area.top; y < area.bottom; ++y)
            for (int32_t x = area.left; x < area.right; ++x)
                count += m_frame[size_t(y) * kW + size_t(x)] == value ? 1 : 0;
        return count;
    }

    std::vector<uint8_t> m_font;
    std::vector<uint16_t> m_frame;
};

TEST_F(TooltipTest, AppearsOnlyAfterItsDelayWhileTheTextStaysTheSame)
{
    auto* under = new CTipGump(&m_log, "under", 50, 50, 300, 300, kUnder);
    AddGump(under, nullptr);
    GumpInputTick(100, 100);
    const Rectangle near{100, 100, 160, 130};

    g_testTicks = 1000; // first seen: the delay (1000 ms) starts
    DrawGumps({0, 0, kW, kH});
    EXPECT_EQ(CountShown(kBackground, near), 0);
    g_testTicks = 2000; // not more than the delay yet
    DrawGumps({0, 0, kW, kH});
    EXPECT_EQ(CountShown(kBackground, near), 0);
    g_testTicks = 2001;
    DrawGumps({0, 0, kW, kH});
    EXPECT_GT(CountShown(kBackground, near), 0);
    EXPECT_GT(CountShown(0x7FFF, near), 0); // the text, in the tooltip text colour
    // The tooltip lives for its frame only.
    EXPECT_EQ(g_toolTipGump, nullptr);
    for (CGump* gump = g_topGump; gump != nullptr; gump = gump->m_next)
        EXPECT_FALSE(gump->IsToolTipGump());

    // A new text starts the delay again.
    under->m_tip = u"Other";
    g_testTicks = 2500;
    DrawGumps({0, 0, kW, kH});
    EXPECT_EQ(CountShown(kBackground, near), 0);
}

TEST_F(TooltipTest, SizesItselfToTheTextAndShowsLongTextsUnwrapped)
{
    // "<CENTER><BASEFONT SIZE 4>Hi</CENTER>" measured at 65: "Hi" (12) centred ends at 26 + 12 = 38, one
    // line.
    auto* tip = new CTooltipGump(7, 9, u"Hi");
    EXPECT_EQ(g_topGump, tip);
    EXPECT_EQ(tip->m_width, 44);
    EXPECT_EQ(tip->m_height, 20);
    ASSERT_NE(tip->View(), nullptr);
    EXPECT_EQ(tip->View()->m_x, 2);
    EXPECT_EQ(tip->View()->m_width, 40);
    EXPECT_EQ(tip->View()->m_flags, 0x8086);
    ASSERT_NE(tip->View()->Document(), nullptr);
    EXPECT_EQ(tip->View()->Document()->m_runs[2].style & kHtmlStyleCentre, kHtmlStyleCentre);
    EXPECT_EQ(tip->View()->Document()->m_textColour, 0x7FFF);
    tip->Destroy(1);

    // A long text is laid out as it is: no centring, and wider than tall.
    std::u16string longText;
    for (int i = 0; i < 250; ++i)
        longText += u"word ";
    auto* wide = new CTooltipGump(0, 0, longText);
    ASSERT_NE(wide->View()->Document(), nullptr);
    for (const HtmlTextRun& run : wide->View()->Document()->m_runs)
        EXPECT_EQ(run.style & kHtmlStyleCentre, 0);
    // Wrapped into lines until about 1.6 times as wide as high (one line would be 8000 pixels).
    EXPECT_GT(wide->m_height, 20);
    EXPECT_GT(wide->m_width, wide->m_height);
    EXPECT_LT(wide->m_width, 4 * wide->m_height);
    wide->Destroy(1);
}

int g_splashDone = 0;
void CountSplashDone()
{
    ++g_splashDone;
}

TEST_F(TooltipTest, TheSplashEndsByItselfAfterItsTimeAndContinuesOnce)
{
    const bool resize = g_clientConfig.allowWindowResize;
    m_art.AddSolid(300, 640, 480, 0x1111);
    for (const uint32_t start : {1000u, 0xFFFFF000u})
    {
        g_splashDone = 0;
        g_testTicks = start;
        ShowSplashGump(300, 5000, CountSplashDone);
        ASSERT_TRUE(IsSplashShown());
        EXPECT_EQ(g_modalGump, g_topGump);
        EXPECT_EQ(g_topGump->Frame(0)->At(639, 479), 0x1111);
        ShowSplashGump(301, 5000, CountSplashDone); // one at a time
        EXPECT_EQ(SplashGumpArt(), 300);
        g_testTicks = start + 4999;
        UpdateGumps();
        EXPECT_TRUE(IsSplashShown());
        g_testTicks = start + 5000; // wraps for the second start
        UpdateGumps();
        EXPECT_FALSE(IsSplashShown());
        EXPECT_EQ(g_modalGump, nullptr);
        UpdateGumps();
        UpdateSplashGump(start + 6000);
        EXPECT_EQ(g_splashDone, 1);
    }
    g_clientConfig.allowWindowResize = resize;
}

} // namespace
