// One stored picture per control kind, drawn with the sample data. Set ZQ_WRITE_PICTURES to write every
// picture beside the build, not only those that differ.

#include "ControlPixelSupport.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/LabelButtonGump.h"
#include "gump/controls/ThumbGump.h"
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

} // namespace
