// One stored picture per control kind, drawn with the sample data. Set ZQ_WRITE_PICTURES to write every
// picture beside the build, not only those that differ.

#include "ControlPixelSupport.h"
#include "gump/GumpManager.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/InputControlGump.h"
#include "gump/controls/LabelButtonGump.h"
#include "gump/controls/ListBoxControlGump.h"
#include "gump/controls/PanelChoiceGump.h"
#include "gump/controls/ScrollChoiceGump.h"
#include "gump/controls/ThumbGump.h"
#include "gump/controls/UnicodeInputControlGump.h"
#include "sampledata/SampleControlGumps.h"

namespace
{

using controltest::ControlPixelFixture;

class ControlPixelTest : public ControlPixelFixture
{
};

TEST_F(ControlPixelTest, Buttons)
{
    using namespace sampledata::gump;
    CGump* panel = Panel(10, 10, 300, 60, sampledata::Rgb(20, 18, 14));
    const int32_t okay = kButtonOkay;
    // Normal, pressed, under the pointer, disabled.
    auto* normal = new CButtonGump(10, 10, 0, 0, 0, nullptr, okay, okay + 1, 0);
    auto* pressed = new CButtonGump(50, 10, 0, 0, 1, nullptr, okay, okay + 1, 0);
    auto* hovered = new CButtonGump(90, 10, 0, 0, 0, nullptr, okay, okay + 1, 0);
    hovered->m_hoverArt = okay + 2;
    hovered->m_hover = 1;
    auto* disabled = new CButtonGump(130, 10, 0, 0, 0, nullptr, okay, okay + 1, 0);
    disabled->m_disabled = 1;
    auto* label = new CLabelButtonGump(170, 10, 0, 0, 0, nullptr, kFieldWide, kFieldWide, 0);
    label->SetLabel(u"Okay");
    auto* litLabel = new CLabelButtonGump(170, 35, 0, 0, 0, nullptr, kFieldWide, kFieldWide, 0);
    litLabel->m_hoverArt = kFieldWide;
    litLabel->m_hover = 1;
    litLabel->SetLabel(u"Back");
    for (CGump* button : std::initializer_list<CGump*>{normal, pressed, hovered, disabled, label, litLabel})
        AddGump(button, panel);
    ExpectPicture({10, 10, 310, 70}, 0xf344c69ef6737588ull, "control-buttons");
}

TEST_F(ControlPixelTest, ScrollThumbs)
{
    using namespace sampledata::gump;
    CGump* panel = Panel(10, 10, 80, 80, sampledata::Rgb(20, 18, 14));
    // Drawn one pixel right of its place, at a third of its track; a hovered one shows its hover art.
    auto* thumb = new CThumbGump(10, 5, 1, 75, panel, kScrollThumb);
    thumb->SetPosition(1, 3);
    AddGump(thumb, panel);
    auto* hovered = new CThumbGump(40, 5, 1, 75, panel, kScrollThumb);
    hovered->m_hoverArt = kScrollUp;
    hovered->m_hover = 1;
    AddGump(hovered, panel);
    ExpectPicture({10, 10, 90, 90}, 0x0b6cec6e7417ca6full, "control-thumbs");
}

TEST_F(ControlPixelTest, TextFields)
{
    using namespace sampledata::gump;
    CGump* panel = Panel(10, 10, 340, 180, sampledata::Rgb(20, 18, 14));
    // On the field art: plain text, the focused field with its caret, a password.
    auto* plain = new CInputControlGump(10, 8, 0, kFieldWide, 0, CInputControlGump::kTextMode, 40, 1, 0, true,
                                        false, 0);
    plain->SetText("Plain text");
    auto* focused = new CInputControlGump(170, 8, 0, kFieldWide, 0, CInputControlGump::kTextMode, 40, 1, 0,
                                          true, false, 0);
    focused->SetText("Typed");
    focused->m_caret = 2;
    auto* password = new CInputControlGump(10, 36, 0, kFieldWide, 0, CInputControlGump::kTextMode, 40, 1, 0,
                                           true, false, 0);
    password->m_password = 1;
    password->SetText("secret");
    // A centred chooser with its drop-down mark, and a styled login field with a hover hue.
    auto* chooser = new CInputControlGump(170, 36, 0, kFieldChooser, 0, CInputControlGump::kChoiceMode, 40, 1,
                                          0, false, true, 0);
    chooser->SetText("Chooser");
    auto* styled = new CStyledInputControlGump(10, 64, 0, 150, 24, CInputControlGump::kTextMode, 40, 1, 0,
                                               true, false, true);
    styled->m_hoverHue = 53;
    styled->m_hover = 1;
    styled->SetText("Styled");
    // The UTF-16 field with a wide character, and an 8-bit one wrapped over three lines.
    auto* wide = new CUnicodeInputControlGump(
        170, 64, 0, kFieldChooser, 0, CUnicodeInputControlGump::kTextMode, 40, 1, 902, true, false, 0);
    wide->SetText(u"Wide \x00E9t\x00E9");
    auto* wrapped = new CInputControlGump(10, 92, 0, 320, 50, CInputControlGump::kTextMode, 120, 1, 0, true,
                                          false, false);
    wrapped->m_wrapped = 1;
    wrapped->SetText("A wrapped field keeps its words on further lines when the first is full");
    // Centred read-only texts too long for their art, cut with three dots by the ASCII engine.
    auto* cut = new CInputControlGump(10, 146, 0, kFieldChooser, 0, CInputControlGump::kTextMode, 60, 1, 0,
                                      false, true, 0);
    cut->m_readOnly = 1;
    cut->SetText("A centred text too long to show");
    auto* wideCut = new CUnicodeInputControlGump(
        170, 146, 0, kFieldChooser, 0, CUnicodeInputControlGump::kTextMode, 60, 1, 902, false, true, 0);
    wideCut->m_readOnly = 1;
    wideCut->SetText(u"A centred text too long to show");
    for (CGump* field : std::initializer_list<CGump*>{plain, focused, password, chooser, styled, wide,
                                                      wrapped, cut, wideCut})
        AddGump(field, panel);
    SetKeyboardFocus(focused);
    for (CGump* field :
         std::initializer_list<CGump*>{plain, focused, password, chooser, styled, wrapped, cut})
        static_cast<CInputControlGump*>(field)->Render();
    wide->Render();
    wideCut->Render();
    ExpectPicture({10, 10, 350, 190}, 0xc057b76818a68de0ull, "control-text-fields");
}

TEST_F(ControlPixelTest, ScrollChoices)
{
    // A plain list with a hovered row, a list of wide texts, and a server list with markers and its two
    // further columns.
    auto* list = new CScrollChoiceGump(nullptr, 3500, 10, 10, 180, 140, nullptr, false, false);
    for (int32_t row = 0; row < 12; ++row)
        list->AddChoice(row, "Choice " + std::to_string(row), row == 3 ? 38 : 0);
    list->m_hoverRow = 1;
    list->Render();
    AddGump(list, nullptr);
    // With the wide-text flag the rows show their wide texts.
    auto* wide = new CScrollChoiceGump(nullptr, 3500, 10, 170, 180, 100, nullptr, false, true);
    wide->AddChoice(1, "unused", 0);
    wide->SetWideText(0, u"Wide \x00E9t\x00E9");
    wide->AddChoice(2, "unused", 0);
    wide->SetWideText(1, u"Second");
    wide->Render();
    AddGump(wide, nullptr);
    auto* servers = new CScrollChoiceGump(nullptr, 3500, 200, 10, 400, 316, nullptr, true, false);
    servers->AddChoice(1, "Brasswater", 0, "12%", "40ms");
    servers->AddChoice(2, "Ostwind Vale", 0, "80%", "95ms");
    servers->AddChoice(3, "Quiet Fen", 33, "5%", "20ms");
    servers->m_markedIds = {1, 2, 3};
    servers->m_hoverRow = 1;
    servers->Render();
    AddGump(servers, nullptr);
    ExpectPicture({10, 10, 600, 326}, 0x5adcc49f19756d54ull, "control-scroll-choices");
}

TEST_F(ControlPixelTest, PanelChoices)
{
    CGump* panel = Panel(10, 10, 260, 80, sampledata::Rgb(20, 18, 14));
    // Rows in their hue (902 for 0) with one under the pointer; a hovered panel lights every row.
    auto* rows = new CPanelChoiceGump(10, 10, 110, 60, panel, nullptr, 0, false);
    rows->AddChoice(1, "Fighter", 0);
    rows->AddChoice(2, "Scholar", 38);
    rows->AddChoice(3, "Tinker", 0);
    rows->m_hoverRow = 2;
    rows->Render();
    auto* lit = new CPanelChoiceGump(130, 10, 110, 60, panel, nullptr, 0, true);
    lit->AddChoice(1, "", 0);
    lit->SetWideText(0, u"Wide row");
    lit->AddChoice(2, "", 0);
    lit->SetWideText(1, u"Another");
    lit->m_hover = 1;
    lit->Render();
    AddGump(rows, panel);
    AddGump(lit, panel);
    ExpectPicture({10, 10, 270, 90}, 0x859d8f23fc3c215aull, "control-panel-choices");
}

TEST_F(ControlPixelTest, ListBoxes)
{
    using namespace sampledata::gump;
    CGump* panel = Panel(10, 10, 400, 120, sampledata::Rgb(20, 18, 14));
    // The framed list scrolled two rows down with its second shown row ("Row D") marked (rows hidden
    // above and below show the marks), a framed list with no rows, and the plain drop-down with its
    // marked row in hue 33. Lists are shown by their owner; here by hand.
    auto* framed = new CListBoxControlGump(10, 10, kListFrame, 0, 0, 1, 902, 4);
    for (int32_t row = 0; row < 9; ++row)
        framed->AddRow(row, (std::string("Row ") + char('A' + row)).c_str());
    framed->m_firstVisible = 2;
    framed->m_selection = 1;
    framed->Render(-1);
    auto* empty = new CListBoxControlGump(150, 10, kListFrame, 0, 0, 1, 902, 4);
    empty->Render(-1);
    auto* plain = new CListBoxRowGump(250, 10, CStyledInputControlGump::kBarArt, 130, 30, 0, 1, 902, 0);
    plain->AddRow(1, "Short");
    plain->AddRow(2, "Long");
    plain->AddRow(3, "Braided");
    plain->Render(-1);
    plain->m_selection = 1;
    plain->Render(1);
    for (CGump* list : std::initializer_list<CGump*>{framed, empty, plain})
    {
        list->m_visible = 1;
        AddGump(list, panel);
    }
    ExpectPicture({10, 10, 410, 130}, 0x6e1ba6d7462d7fd5ull, "control-list-boxes");
}

} // namespace
