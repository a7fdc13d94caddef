// The 8-bit text field driven by clicks, typing and keys through the window procedure.

#include "ControlTestSupport.h"
#include "app/KeyCommands.h"
#include "gump/controls/InputControlGump.h"
#include "net/GameConnection.h"
#include "world/Mobile.h"

#include <sstream>

using controltest::CFieldParent;
using namespace gumptest;

namespace
{

class InputControlTest : public controltest::ControlFixture
{
protected:
    void SetUp() override
    {
        ControlFixture::SetUp();
        m_parent = new CFieldParent(&m_log, "parent", 100, 100, 300, 100);
        AddGump(m_parent, nullptr);
    }
    CInputControlGump* MakeField(int32_t mode, int32_t maximum, bool focusable = true)
    {
        auto* field =
            new CInputControlGump(10, 10, 0, 200, 20, mode, maximum, 1, 902, focusable, false, false);
        AddGump(field, m_parent);
        return field;
    }
    // Focus by a click at the field's left edge (the ticks move on, so it is never a double click).
    void Focus()
    {
        g_testTicks += 2000;
        Click(kFieldX + 1, kFieldY + 5);
    }
    // The script: "t:<text>" types, "k:<Key>" presses.
    void Run(CInputControlGump* field, const std::string& script)
    {
        std::istringstream words(script);
        std::string word;
        while (words >> word)
        {
            if (word.rfind("t:", 0) == 0)
                Type(word.substr(2));
            else if (word == "k:Home")
                Key(platform::Key::Home);
            else if (word == "k:End")
                Key(platform::Key::End);
            else if (word == "k:Left")
                Key(platform::Key::Left);
            else if (word == "k:Right")
                Key(platform::Key::Right);
            else if (word == "k:Delete")
                Key(platform::Key::Delete);
            else if (word == "k:Backspace")
                Key(platform::Key::Backspace);
            else
                ADD_FAILURE() << "bad script word " << word;
        }
        static_cast<void>(field);
    }
    int CountLog(const std::string& entry) const
    {
        return static_cast<int>(std::count(m_log.begin(), m_log.end(), entry));
    }

    static constexpr int32_t kFieldX = 110;
    static constexpr int32_t kFieldY = 110;
    CFieldParent* m_parent = nullptr;
};

TEST_F(InputControlTest, KeysEditTheTextAsTheRulesSay)
{
    struct Case
    {
        const char* name;
        int32_t maximum;
        const char* start; // typed first (each typed character notifies once)
        const char* script;
        const char* text;
        int32_t caret;
        int changes; // notifications after the start text
    };
    const Case cases[] = {
        // Typing stops at the maximum without a notification for the refused characters.
        {"maximum", 3, "", "t:abcde", "abc", 3, 3},
        {"delete at the end does nothing", 10, "abc", "k:Delete", "abc", 3, 0},
        {"delete at 0 removes the first", 10, "abc", "k:Home k:Delete", "bc", 0, 1},
        // Backspace at 0 removes nothing but still tells the parent.
        {"backspace at 0", 10, "abc", "k:Home k:Backspace", "abc", 0, 1},
        {"insert in the middle", 10, "abc", "k:Left t:X", "abXc", 3, 1},
        {"right past the end stays", 10, "ab", "k:Right k:Left k:Right k:Right t:Z", "abZ", 3, 1},
        {"backspace in the middle", 10, "abcd", "k:Left k:Left k:Backspace", "acd", 1, 1},
        {"home then end", 10, "abc", "k:Home k:End t:!", "abc!", 4, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CInputControlGump* const field = MakeField(CInputControlGump::kTextMode, c.maximum);
        Focus();
        if (c.start[0] != 0)
            Run(field, std::string("t:") + c.start);
        m_log.clear();
        Run(field, c.script);
        EXPECT_EQ(field->Text(), c.text);
        EXPECT_EQ(field->m_caret, c.caret);
        EXPECT_EQ(CountLog("parent.childChanged"), c.changes);
        field->Destroy(1);
    }
}

TEST_F(InputControlTest, NumberFieldKeepsItsMaximum)
{
    CInputControlGump* const field = MakeField(CInputControlGump::kNumberMode, 100);
    field->m_value = 10;
    Focus();
    Run(field, "t:0");
    EXPECT_EQ(field->m_value, 100u);
    Run(field, "t:0 t:x");
    EXPECT_EQ(field->m_value, 100u) << "1000 is over the maximum, and letters are not digits";
    Run(field, "k:Backspace");
    EXPECT_EQ(field->m_value, 10u);
    // Home and Left do nothing in a number field; End still moves the caret.
    Run(field, "k:Home k:Left");
    EXPECT_EQ(field->m_caret, 2);
}

TEST_F(InputControlTest, FiltersAndReadOnly)
{
    CInputControlGump* const names = MakeField(CInputControlGump::kTextMode, 20);
    names->m_nameFilter = 1;
    Focus();
    Run(names, "t:a1!b-c.d'e_f");
    EXPECT_EQ(names->Text(), "a1b-c.d'ef");
    names->Destroy(1);

    CInputControlGump* const plain = MakeField(CInputControlGump::kTextMode, 20);
    plain->m_alphanumericOnly = 1;
    Focus();
    Run(plain, "t:a1!b-c");
    EXPECT_EQ(plain->Text(), "a1bc");
    plain->Destroy(1);

    CInputControlGump* const fixed = MakeField(CInputControlGump::kTextMode, 20);
    fixed->SetText("keep");
    fixed->m_readOnly = 1;
    m_log.clear();
    Focus();
    Type("x");
    Key(platform::Key::Tab);
    Key(platform::Key::Enter);
    Key(platform::Key::Escape);
    EXPECT_EQ(fixed->Text(), "keep");
    EXPECT_NE(g_focusGump, fixed) << "a read-only field takes no focus";
    EXPECT_EQ(CountLog("parent.tab") + CountLog("parent.enter") + CountLog("parent.escape"), 0);
}

TEST_F(InputControlTest, TabEnterAndEscapeGoToTheParent)
{
    CInputControlGump* const field = MakeField(CInputControlGump::kTextMode, 20);
    Focus();
    Run(field, "t:ab");
    m_log.clear();
    Key(platform::Key::Tab);
    Key(platform::Key::Enter);
    Key(platform::Key::Escape);
    EXPECT_EQ(CountLog("parent.tab"), 1);
    EXPECT_EQ(CountLog("parent.enter"), 1);
    EXPECT_EQ(CountLog("parent.escape"), 1);
    EXPECT_EQ(field->Text(), "ab");
}

TEST_F(InputControlTest, ClickPlacesTheCaretAndDoubleClickReports)
{
    CInputControlGump* const field = MakeField(CInputControlGump::kTextMode, 20);
    Focus();
    Run(field, "t:abcdef");
    // Glyphs are 6 wide and the text starts 3 in: a click 16 pixels into the field leaves 15 pixels, room
    // for two whole characters, so the caret goes after "ab".
    g_testTicks += 2000;
    Click(kFieldX + 16, kFieldY + 5);
    EXPECT_EQ(field->m_caret, 2);
    Type("X");
    EXPECT_EQ(field->Text(), "abXcdef");
    m_log.clear();
    g_testTicks += 2000;
    Click(kFieldX + 16, kFieldY + 5);
    g_testTicks += 100;
    Click(kFieldX + 16, kFieldY + 5);
    EXPECT_EQ(CountLog("parent.doubleClicked"), 1);
    EXPECT_EQ(CountLog("parent.clicked"), 2);
}

TEST_F(InputControlTest, ChoiceFieldThatTakesNoFocusOpensTheList)
{
    CInputControlGump* const field = MakeField(CInputControlGump::kChoiceMode, 20, false);
    field->SetText("pick");
    Focus();
    EXPECT_EQ(CountLog("parent.openList"), 1);
    EXPECT_NE(g_focusGump, field);
    Type("x");
    EXPECT_EQ(field->Text(), "pick");
}

TEST_F(InputControlTest, PasswordShowsStarsAndLongTextScrolls)
{
    CInputControlGump* const field = MakeField(CInputControlGump::kTextMode, 60);
    field->m_password = 1;
    Focus();
    // The field is 200 wide: 188 pixels (31 glyphs) fit before it scrolls, so 40 characters scroll it.
    Run(field, "t:" + std::string(40, 'p'));
    EXPECT_EQ(field->Length(), 40);
    EXPECT_GT(field->m_scroll, 0);
    EXPECT_LT(field->m_scroll, 40);
    Run(field, "k:Home");
    EXPECT_EQ(field->m_scroll, 0);
    // Text past the buffer is cut.
    field->SetText(std::string(500, 'q'));
    EXPECT_EQ(field->Length(), CInputControlGump::kTextCapacity);
}

// Records what the code under test sends.
class CSentPackets : public IPacketSink
{
public:
    CSentPackets() { SetPacketSink(this); }
    ~CSentPackets() override { SetPacketSink(nullptr); }
    CSentPackets(const CSentPackets&) = delete;
    CSentPackets& operator=(const CSentPackets&) = delete;
    [[nodiscard]] bool IsOpen() const override { return true; }
    bool Send(std::span<const uint8_t> packet) override
    {
        packets.emplace_back(packet.begin(), packet.end());
        return true;
    }
    std::vector<std::vector<uint8_t>> packets;
};

TEST_F(InputControlTest, MobilePickerFillsItselfFromTheTargetedMobile)
{
    CSentPackets sent;
    ResetKeyCommandsForTests();
    CInputControlGump* const picker = MakeField(CInputControlGump::kTextMode, 20);
    picker->m_mobilePicker = 1;
    g_testTicks += 2000;
    Click(kFieldX + 5, kFieldY + 5);
    EXPECT_FALSE(IsTargetMode()) << "one click starts nothing";
    g_testTicks += 100;
    Click(kFieldX + 5, kFieldY + 5);
    ASSERT_TRUE(IsTargetMode()) << "the double click starts a target cursor";
    EXPECT_EQ(CountLog("parent.doubleClicked"), 1);

    m_log.clear();
    CMobile mobile(0x00012345, 400, 0);
    CompleteTarget(&mobile);
    EXPECT_EQ(picker->m_value, 0x00012345u);
    EXPECT_EQ(picker->Text(), "(mobile)");
    EXPECT_EQ(CountLog("parent.childChanged"), 1);
    EXPECT_FALSE(IsTargetMode());
    // The name request: 0x98, a length of 7, the serial.
    ASSERT_EQ(sent.packets.size(), 1u);
    EXPECT_EQ(sent.packets[0], (std::vector<uint8_t>{0x98, 0x00, 0x07, 0x00, 0x01, 0x23, 0x45}));
    ResetKeyCommandsForTests();
}

TEST_F(InputControlTest, MobilePickerRefusesOtherTargetsAndWaitsForAnActiveCursor)
{
    CSentPackets sent;
    ResetKeyCommandsForTests();
    CInputControlGump* const picker = MakeField(CInputControlGump::kTextMode, 20);
    picker->m_mobilePicker = 1;
    picker->SetText("before");
    const auto doubleClick = [this]
    {
        g_testTicks += 2000;
        Click(kFieldX + 5, kFieldY + 5);
        g_testTicks += 100;
        Click(kFieldX + 5, kFieldY + 5);
    };

    // Something else already targets: the double click is only reported.
    BeginTargetCursor();
    bool otherCompleted = false;
    SetTargetCompletion([&otherCompleted](CWorldObject*) { otherCompleted = true; });
    doubleClick();
    EXPECT_EQ(CountLog("parent.doubleClicked"), 1);
    CompleteTarget(nullptr);
    EXPECT_TRUE(otherCompleted) << "the other cursor keeps its own completion";
    EndTargetCursor();

    // Targeting nothing (or no mobile) changes nothing and ends the cursor.
    doubleClick();
    ASSERT_TRUE(IsTargetMode());
    m_log.clear();
    CompleteTarget(nullptr);
    EXPECT_EQ(picker->Text(), "before");
    EXPECT_EQ(CountLog("parent.childChanged"), 0);
    EXPECT_FALSE(IsTargetMode());

    // The picker went before the pick: nothing is filled or sent.
    doubleClick();
    ASSERT_TRUE(IsTargetMode());
    picker->Destroy(1);
    CMobile mobile(0x00000042, 400, 0);
    CompleteTarget(&mobile);
    EXPECT_TRUE(sent.packets.empty());
    EXPECT_FALSE(IsTargetMode());
    ResetKeyCommandsForTests();
}

TEST_F(InputControlTest, SizedByItsBackgroundArt)
{
    // No art is loaded here, so the art is 0 x 0: one pixel high, as wide as asked, drawn as a bar.
    auto* const field =
        new CInputControlGump(0, 0, 0, 2445, 0, CInputControlGump::kTextMode, 30, 1, 902, true, false, 150);
    AddGump(field, m_parent);
    EXPECT_EQ(field->m_width, 150);
    EXPECT_EQ(field->m_height, 1);
    EXPECT_EQ(field->m_barBackground, 1);
    EXPECT_EQ(field->m_noBackground, 0);
}

} // namespace
