// The panel choice driven by presses, holds and hovering through the window procedure.

#include "ControlTestSupport.h"
#include "gump/controls/InputControlGump.h"
#include "gump/controls/PanelChoiceGump.h"

using namespace gumptest;

namespace
{

// An owner that records which child told it of a change.
class COwner : public CProbeGump
{
public:
    using CProbeGump::CProbeGump;
    void OnChildChanged(CGump* child) override { Record(std::string("changed ") + child->GetDebugName()); }
};

class PanelChoiceTest : public controltest::ControlFixture
{
protected:
    // The panel's rows are font 9's line height: the fixture's 10 pixels.
    static constexpr int32_t kPanelX = 110;
    static constexpr int32_t kPanelY = 110;
    static constexpr int32_t kRow = controltest::kGlyphHeight;

    void SetUp() override
    {
        ControlFixture::SetUp();
        m_owner = new COwner(&m_log, "owner", 100, 100, 300, 200);
        AddGump(m_owner, nullptr);
    }
    CPanelChoiceGump* MakePanel(CInputControlGump* input, int32_t rows)
    {
        auto* panel = new CPanelChoiceGump(10, 10, 120, 60, m_owner, input, 0, false);
        for (int32_t row = 0; row < rows; ++row)
            panel->AddChoice(100 + row, "row " + std::to_string(row), 0);
        AddGump(panel, m_owner);
        return panel;
    }
    int CountLog(const std::string& entry) const
    {
        return static_cast<int>(std::count(m_log.begin(), m_log.end(), entry));
    }

    COwner* m_owner = nullptr;
};

TEST_F(PanelChoiceTest, PressTellsTheOwnerAndHoldingRepeatsThePick)
{
    auto* const input = new CInputControlGump(150, 10, 0, 100, 20, CInputControlGump::kChoiceMode, 40, 1, 902,
                                              false, false, false);
    AddGump(input, m_owner);
    CPanelChoiceGump* const panel = MakePanel(input, 3);
    g_testTicks += 2000;
    m_log.clear();
    // The press itself tells the owner; the input tick after it delivers two hover ticks (to the capture
    // and to the gump under the pointer), the second of which picks row 1.
    Press(kPanelX + 5, kPanelY + kRow + 5);
    EXPECT_EQ(CountLog("owner.changed CPanelChoiceGump"), 2);
    EXPECT_EQ(CountLog("owner.changed InputControl gump"), 1);
    EXPECT_EQ(input->m_value, 101u);
    EXPECT_EQ(input->Text(), "row 1");
    // Each further tick with the button down picks again; release stops it and picks nothing.
    m_log.clear();
    Tick(3);
    EXPECT_EQ(CountLog("owner.changed InputControl gump"), 3);
    EXPECT_EQ(CountLog("owner.changed CPanelChoiceGump"), 3);
    m_log.clear();
    // The button goes up where the pointer is (no move, which would be one more tick with it down).
    Inject(platform::RawEvent::Button(platform::MouseButton::Left, false, kPanelX + 5, kPanelY + kRow + 5));
    Tick(2);
    EXPECT_EQ(CountLog("owner.changed InputControl gump"), 0);
    EXPECT_EQ(CountLog("owner.changed CPanelChoiceGump"), 0);
    EXPECT_EQ(panel->Count(), 3) << "a pick leaves the panel where it is";
}

TEST_F(PanelChoiceTest, PressBelowTheLastRowPicksNothing)
{
    CPanelChoiceGump* const panel = MakePanel(nullptr, 3);
    static_cast<void>(panel);
    g_testTicks += 2000;
    m_log.clear();
    // Rows 0..2 take y 0..29; 45 is row 4.
    Press(kPanelX + 5, kPanelY + 45);
    Tick(4);
    Release(kPanelX + 5, kPanelY + 45);
    EXPECT_EQ(CountLog("owner.changed CPanelChoiceGump"), 1) << "only the press itself";
}

TEST_F(PanelChoiceTest, HoverLightsEveryRowAndTracksTheRow)
{
    CPanelChoiceGump* const panel = MakePanel(nullptr, 3);
    MoveTo(kPanelX + 5, kPanelY + 2 * kRow + 1);
    EXPECT_EQ(panel->m_hover, 1);
    EXPECT_EQ(panel->m_hoverRow, 2);
    MoveTo(kPanelX + 5, kPanelY + 50);
    EXPECT_EQ(panel->m_hover, 1);
    EXPECT_EQ(panel->m_hoverRow, -1) << "below the rows";
    MoveTo(5, 5);
    EXPECT_EQ(panel->m_hover, 0);
    EXPECT_EQ(panel->m_hoverRow, -1);
}

TEST_F(PanelChoiceTest, RightClickOnlyLetsGoAndThePanelStays)
{
    CPanelChoiceGump* const panel = MakePanel(nullptr, 2);
    const CLiveRef<CGump> alive(panel);
    RightClick(kPanelX + 5, kPanelY + 5);
    EXPECT_TRUE(IsLiveObject(alive));
    EXPECT_FALSE(panel->IsDisposable());
    EXPECT_TRUE(panel->IsGameAreaRelative());
}

TEST_F(PanelChoiceTest, LimitsAndThumbRange)
{
    CPanelChoiceGump* const panel = MakePanel(nullptr, 0);
    // No rows: a thumb message and a press do no harm.
    panel->OnThumbMoved(5, 10, nullptr);
    EXPECT_EQ(panel->m_firstVisible, 0);
    panel->PickAt(5, 5);
    for (int32_t row = 0; row < 120; ++row)
        panel->AddChoice(row, std::string(100, 'x'), 0);
    EXPECT_EQ(panel->Count(), CPanelChoiceGump::kMaxChoices);
    EXPECT_EQ(panel->ChoiceText(0).size(), CPanelChoiceGump::kMaxTextChars);
    // A range of 0 does not divide; position = range leaves the last row alone on top.
    panel->OnThumbMoved(3, 0, nullptr);
    EXPECT_EQ(panel->m_firstVisible, 0);
    panel->OnThumbMoved(10, 10, nullptr);
    EXPECT_EQ(panel->m_firstVisible, 99);
}

} // namespace
