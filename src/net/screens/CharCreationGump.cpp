/*
 * Runs the character creation page where gender, race, hair, beard, colours and name are chosen.
 * The choices are kept as table indices and hues in the page; a change from a button, colour grid
 * or chooser updates them, and RedrawPage then paints the preview, the colour swatches and the
 * chooser texts anew. Button callbacks reach the page through the live reference
 * g_charCreationGump. ConfirmAppearance checks the name and goes on to the start map, while
 * BackToCreationStats returns to the page before.
 */
#include "net/screens/CharCreationGump.h"

#include "app/ClientState.h"
#include "app/NameRules.h"
#include "core/Log.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpInput.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "gump/WaitingGump.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/HueControl.h"
#include "gump/controls/InputControlGump.h"
#include "gump/controls/ListBoxControlGump.h"
#include "gump/controls/PanelChoiceGump.h"
#include "net/LoginFlow.h"
#include "net/screens/CreationStatsGump.h"
#include "net/screens/LoginScreenParts.h"
#include "net/screens/MainMenuButtons.h"
#include "net/screens/StartMapGump.h"
#include "render/SpanRoutines.h"

#include <algorithm>

// The outer index is the race, 0 for human and 1 for elf; the inner one is the style index the
// page stores. Each row gives the name, the item graphic, the male and female preview art, and
// whether men and women may wear it. Row 0 must stay the bald entry with graphic 0, and
// CorrectHairIndex counts on the last row being 10.
const std::array<std::array<HairStyle, kHairStyleCount>, 2> kHairStyles = {{
    {{
        {"NONE", 0, 0, 0, true, true},
        {"Short", 8251, 1875, 1847, true, true},
        {"Long", 8252, 1876, 1842, true, true},
        {"Pony Tail", 8253, 1879, 1845, true, true},
        {"Mohawk", 8260, 1877, 1843, true, true},
        {"Pageboy", 8261, 1871, 1844, true, true},
        {"Topknot", 8266, 1874, 1840, true, true},
        {"Curly", 8263, 1873, 1839, true, true},
        {"Receding", 8264, 1880, 1846, true, false},
        {"2 Tails", 8265, 1870, 1836, true, true},
        {"Buns", 8262, 0, 1841, false, true},
    }},
    {{
        {"NONE", 0, 0, 0, true, true},
        {"Mid Long", 12223, 1784, 1774, true, false},
        {"Long Feather", 12224, 1785, 1775, true, true},
        {"Short", 12225, 1786, 1776, true, true},
        {"Mullet", 12226, 1787, 1777, true, true},
        {"Flower", 12236, 1788, 1778, false, true},
        {"Long", 12237, 1789, 1779, true, false},
        {"Topknot", 12238, 1790, 1780, true, true},
        {"Long Braid", 12239, 1791, 1781, true, true},
        {"Buns", 12240, 1792, 1782, false, true},
        {"Spiked", 12241, 1793, 1783, true, true},
    }},
}};

// One art number per style is enough, because a beard is drawn for human men only. Graphic 0 in
// the first row means that no beard is drawn.
const std::array<FacialHairStyle, kFacialHairStyleCount> kFacialHairStyles = {{
    {"NONE", 0, 0},
    {"Goatee", 8256, 1881},
    {"Long beard", 8254, 1883},
    {"Short beard", 8255, 1885},
    {"Moustache", 8257, 1884},
    {"Short beard/moustache", 8267, 1886},
    {"Long beard/moustache", 8268, 1882},
    {"Vandyke", 8269, 1887},
}};

// An index outside the table is simply not allowed. A race other than 1 reads the human table and
// a gender other than 1 the male flag. For example, human style 10, "Buns", is refused for men and
// allowed for women.
bool IsHairAllowed(const int32_t race, const int32_t gender, const int32_t index)
{
    if (index < 0 || index >= kHairStyleCount)
        return false;
    const HairStyle& style = kHairStyles[race == 1 ? 1 : 0][static_cast<size_t>(index)];
    return gender == 1 ? style.female : style.male;
}

// Turns a row of the hair list, which shows allowed styles only, back into a table index. For an
// elf man row 5 gives index 6, because "Flower" at index 5 is skipped. A row past the last allowed
// style, or a negative one, gives -1.
int32_t NthAllowedHairIndex(const int32_t race, const int32_t gender, const int32_t n)
{
    int32_t seen = 0;
    for (int32_t index = 0; index < kHairStyleCount; ++index)
        if (IsHairAllowed(race, gender, index) && seen++ == n)
            return index;
    return -1;
}

// Finds the nearest usable style at or after the index. An index out of range starts at 1, and the
// search wraps from 10 to 1, so it never turns a forbidden style into "NONE". A human man with 10
// gets 1; an elf woman with 6 gets 7. The try count bounds the loop should no style be allowed.
int32_t CorrectHairIndex(const int32_t race, const int32_t gender, int32_t index)
{
    if (index > 10 || index < 0)
        index = 1;
    for (int32_t tries = 0; tries < kHairStyleCount && !IsHairAllowed(race, gender, index); ++tries)
        index = index >= 10 ? 1 : index + 1;
    return index;
}

namespace
{

constexpr uint16_t kTextHue = 902;
constexpr uint16_t kLabelHue = 1153;
constexpr int32_t kGridX = 489;
constexpr int32_t kGridY = 138;
constexpr int32_t kGridWidth = 125;
constexpr int32_t kGridHeight = 280;
constexpr int32_t kGridBackground = 3604;
constexpr int32_t kRowX = 490;
constexpr int32_t kRowWidth = 130;
constexpr int32_t kRowHeight = 40;
constexpr int32_t kRowBackground = 3500;
constexpr int32_t kSwatchWidth = 121;
constexpr int32_t kSwatchHeight = 24;
// The distance between the colour rows, whose tops are at 140, 185, 230, 275 and 320. The swatches
// painted by RedrawPage use it to stay in line with them.
constexpr int32_t kRowPitch = 45;
constexpr int32_t kChosenMark = 1895;
constexpr int32_t kOtherMark = 1896;
// The hue value that makes DrawPreviewArt copy the art with its own colours.
constexpr uint16_t kUnhued = 0xFFFF;

CLiveRef<CCharCreationGump> g_charCreationGump;

// The owner is compared with the registered page and never dereferenced, so a pointer to another
// gump or to a page that is gone gives null.
CCharCreationGump* PageOf(CGump* gump)
{
    CCharCreationGump* const page = GetCharCreationGump();
    return page != nullptr && page == gump ? page : nullptr;
}

void MaleCallback(CGump* owner)
{
    if (CCharCreationGump* const page = PageOf(owner))
        page->ChooseMale();
}

void FemaleCallback(CGump* owner)
{
    if (CCharCreationGump* const page = PageOf(owner))
        page->ChooseFemale();
}

void HumanCallback(CGump* owner)
{
    if (CCharCreationGump* const page = PageOf(owner); page != nullptr && page->Race() == 1)
        page->ChooseHuman();
}

void ElfCallback(CGump* owner)
{
    if (CCharCreationGump* const page = PageOf(owner); page != nullptr && page->Race() == 0)
        page->ChooseElf();
}

// The new chooser has no text yet; RedrawPage fills in its name and value from the current index.
CStyledInputControlGump* MakeChooser(CGump* page, const int32_t y, const int32_t font, const int32_t toolTip)
{
    auto* const chooser = new CStyledInputControlGump(97, y, 0, 121, 24, CInputControlGump::kChoiceMode, 10,
                                                      font, kTextHue, false, false, true);
    chooser->m_iconArt = 253;
    chooser->m_toolTipId = toolTip;
    AddGump(chooser, page);
    return chooser;
}

// All three pictures are the same, so a mark does not change its look under the pointer or while
// pressed.
void SetMark(CButtonGump* mark, const bool chosen)
{
    const int32_t art = chosen ? kChosenMark : kOtherMark;
    mark->m_artId = art;
    mark->m_pressedArt = art;
    mark->m_hoverArt = art;
}

} // namespace

CCharCreationGump* GetCharCreationGump()
{
    return g_charCreationGump.Get();
}

CCharCreationGump::CCharCreationGump()
{
    m_debugName = "CharCreation gump";
    m_artId = kArt;
    m_toolTipId = -1;
    SetSize(640, 480);
    SetFrameCount(1);
    MakeFrame(0, 640, 480);
    g_charCreationGump = CLiveRef<CCharCreationGump>(this);

    // Looked up by grid constant, not by the order of adding below, so each entry must stay in the
    // slot of its constant.
    static constexpr std::array<std::pair<int32_t, bool>, kGridCount> kGridKinds = {{
        {0, false}, // human skin
        {6, false}, // elf skin
        {1, false}, // human hair
        {7, false}, // elf hair
        {2, false}, // facial hair
        {3, true},  // shirt
        {4, true},  // trousers or skirt
    }};
    static constexpr std::array<int32_t, kGridCount> kGridToolTips = {100039, 100039, 100035, 100035,
                                                                      100037, 100040, 100041};
    // In the page's order: human hair, elf hair, facial hair, human skin, elf skin, shirt, trousers.
    static constexpr std::array<int32_t, kGridCount> kAddOrder = {
        kHumanHairGrid, kElfHairGrid, kFacialHairGrid, kHumanSkinGrid,
        kElfSkinGrid,   kShirtGrid,   kTrousersGrid};
    for (const int32_t grid : kAddOrder)
    {
        const auto [kind, randomStart] = kGridKinds[static_cast<size_t>(grid)];
        auto* const control = new CHueControl(kGridX, kGridY, kGridWidth, kGridHeight, kind, this,
                                              kGridBackground, randomStart);
        // All the grids share one place on the page, so they start hidden; OnColourRow shows the
        // one that is asked for.
        control->m_visible = 0;
        control->m_toolTipId = kGridToolTips[static_cast<size_t>(grid)];
        AddGump(control, this);
        m_grids[static_cast<size_t>(grid)] = control;
    }
    // The starting hues come from the grids themselves, so the preview agrees with what each grid
    // has selected. Skin and hair are read from the human grids, in line with the human mark set
    // below.
    m_skinHue = m_grids[kHumanSkinGrid]->SelectedHue();
    m_hairHue = m_grids[kHumanHairGrid]->SelectedHue();
    m_facialHue = m_grids[kFacialHairGrid]->SelectedHue();
    m_shirtHue = m_grids[kShirtGrid]->SelectedHue();
    m_trousersHue = m_grids[kTrousersGrid]->SelectedHue();

    m_nameField = new CInputControlGump(250, 63, 0, 210, 30, CInputControlGump::kTextMode, kNameMaximum, 5,
                                        kTextHue, true, false, false);
    m_nameField->m_leftMargin = 7;
    m_nameField->m_topMargin = 2;
    m_nameField->m_nameFilter = 1;
    m_nameField->m_toolTipId = 100043;
    m_nameField->Render();
    AddGump(m_nameField, this);

    AddLoginLabel(this, 97, 140, 160, 30, 9, kLabelHue, "Hair Style")->m_toolTipId = 100036;
    m_hairChooser = MakeChooser(this, 154, 9, 100036);
    m_facialLabel = AddLoginLabel(this, 97, 185, 160, 30, 9, kLabelHue, "Facial Hair Style");
    m_facialLabel->m_toolTipId = 100037;
    m_facialChooser = MakeChooser(this, 199, 1, 100037);

    struct ColourRowPlace
    {
        Row row;
        int32_t y;
        const char* label;
        int32_t toolTip;
    };
    // Trousers and skirt share the place at 230, and only one of the two rows is visible at a
    // time.
    static constexpr std::array<ColourRowPlace, kRowCount> kRows = {{
        {kSkinToneRow, 140, "Skin Tone", 100039},
        {kShirtColourRow, 185, "Shirt Color", 100040},
        {kTrousersColourRow, 230, "Pants Color", 100041},
        {kSkirtColourRow, 230, "Skirt Color", 100042},
        {kHairColourRow, 275, "Hair Color", 100035},
        {kFacialHairColourRow, 320, "Facial Hair Color", 100037},
    }};
    for (const ColourRowPlace& place : kRows)
    {
        auto* const row =
            new CPanelChoiceGump(kRowX, place.y, kRowWidth, kRowHeight, this, nullptr, kRowBackground, false);
        row->AddChoice(0, place.label, 0);
        row->Render();
        row->m_toolTipId = place.toolTip;
        AddGump(row, this);
        m_rows[static_cast<size_t>(place.row)] = row;
    }
    m_rows[kSkirtColourRow]->m_visible = 0;

    // Even slots hold the labelled buttons and odd slots the marks to their left. A mark has the
    // same callback as its button, so a click on either makes the choice. UpdateMarks relies on
    // this layout.
    m_genderControls[0] = AddLoginButton(this, 445, 435, 1808, 1810, 1809, 1072211, MaleCallback);
    m_genderControls[2] = AddLoginButton(this, 445, 455, 1805, 1807, 1806, 1072211, FemaleCallback);
    m_genderControls[1] =
        AddLoginButton(this, 425, 435, kChosenMark, kChosenMark, kChosenMark, 1072211, MaleCallback);
    m_genderControls[3] =
        AddLoginButton(this, 425, 455, kOtherMark, kOtherMark, kOtherMark, 1072211, FemaleCallback);
    m_raceControls[0] = AddLoginButton(this, 200, 435, 1794, 1796, 1795, 1072212, HumanCallback);
    m_raceControls[2] = AddLoginButton(this, 200, 455, 1797, 1799, 1798, 1072213, ElfCallback);
    m_raceControls[1] =
        AddLoginButton(this, 180, 435, kChosenMark, kChosenMark, kChosenMark, 1072212, HumanCallback);
    m_raceControls[3] =
        AddLoginButton(this, 180, 455, kOtherMark, kOtherMark, kOtherMark, 1072213, ElfCallback);

    // The arrows use the same functions as Enter and Escape, so both ways run the same checks.
    AddLoginButton(this, 610, 435, 5540, 5542, 5541, 100045, ConfirmAppearance);
    AddLoginButton(this, 586, 435, 5537, 5539, 5538, 100044, BackToCreationStats);
    AddMainMenuButtons(this);

    // The page opens with "Short" rather than bald. The redraw comes last, since it reads the hues
    // and writes to both choosers.
    m_hairIndex = 1;
    RedrawPage();
}

CCharCreationGump::~CCharCreationGump()
{
    if (g_charCreationGump.Address() == this)
        g_charCreationGump = {};
}

// Every layer is drawn at the same origin, which is what makes body, clothes and hair fit
// together.
void CCharCreationGump::DrawPreviewArt(PixelBlock& block, const int32_t art, const uint16_t hue,
                                       const bool hued)
{
    const Rectangle clip{0, 0, block.width, block.height};
    if (hued && hue != kUnhued)
    {
        // The draw call itself carries no hue, so the current entry has to be set before it.
        SetCurrentHueEntry(hue);
        DrawGumpArtToBlock(HueRow, art, clip, kPreviewX, kPreviewY, block);
    }
    else
        DrawGumpArtToBlock(CopyRowTransparent, art, clip, kPreviewX, kPreviewY, block);
}

// Repaints everything that depends on the choices. It may also change m_hairIndex, so callers
// should set gender, race and style before calling it.
void CCharCreationGump::RedrawPage()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    // The layers are drawn with transparent gaps, so without clearing, the previous hair or
    // clothes would show through.
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    const bool male = m_gender == 0;
    const bool human = m_race == 0;
    const int32_t body = human ? (male ? 1889 : 1888) : (male ? 1894 : 1893);
    // Without the body art the method stops here: the frame stays blank and the choosers keep
    // their old text.
    if (GumpArtWidth(body) <= 0 || GumpArtHeight(body) <= 0)
        return;
    DrawNineSliceRect(82, 125, 151, 310, 3600, *block, true);
    DrawNineSliceRect(475, 125, 151, 310, 3600, *block, true);
    const Rectangle clip{0, 0, block->width, block->height};
    DrawGumpArtToBlock(CopyRowTransparent, 1800, clip, kPreviewX, kPreviewY, *block);
    DrawGumpArtToBlock(CopyRowTransparent, 1801, clip, 280, 53, *block);
    DrawGumpArtToBlock(CopyRowTransparent, 1802, clip, 240, 73, *block);
    DrawGumpArtToBlock(CopyRowTransparent, 1803, clip, 247, 73, *block);
    DrawGumpArtToBlock(CopyRowTransparent, 1804, clip, 463, 73, *block);

    // The layers go from back to front: body, a layer in its own colours, trousers or skirt,
    // shirt, hair and beard. A different order would let clothes cover the hair. Skin hue 0 leaves
    // the body in its own colours.
    DrawPreviewArt(*block, body, m_skinHue, m_skinHue != 0);
    DrawPreviewArt(*block, male ? 1890 : 1891, 0, false);
    DrawPreviewArt(*block, male ? 1848 : 1892, m_trousersHue, true);
    DrawPreviewArt(*block, male ? 1849 : 1812, m_shirtHue, true);
    // "NONE" has graphic 0 and is left out. For the others the index is corrected in the member
    // itself, so the chooser text set further down names the style that was drawn.
    if (HairGraphic() != 0)
    {
        m_hairIndex = CorrectHairIndex(m_race, m_gender, m_hairIndex);
        const HairStyle& style = kHairStyles[static_cast<size_t>(m_race)][static_cast<size_t>(m_hairIndex)];
        DrawPreviewArt(*block, male ? style.maleArt : style.femaleArt, m_hairHue, true);
    }
    // The beard index is kept when an elf or a woman is chosen, so the beard comes back with the
    // next human man.
    if (male && human && FacialGraphic() != 0)
        DrawPreviewArt(*block, kFacialHairStyles[static_cast<size_t>(m_facialIndex)].art, m_facialHue, true);

    // The order must match the rows on the page from top to bottom. The beard stands last, so that
    // a count of 4 leaves out just that swatch.
    const std::array<uint16_t, 5> swatchHues = {m_skinHue, m_shirtHue, m_trousersHue, m_hairHue, m_facialHue};
    const int32_t swatches = male && human ? 5 : 4;
    for (int32_t row = 0; row < swatches; ++row)
    {
        uint16_t colour = HueRamp(swatchHues[static_cast<size_t>(row)])[16];
        // The ramp colour has 5 bits per channel. For a 565 surface red and green move up one bit
        // and blue stays, so 0x7FFF becomes 0xFFDF; the lowest green bit remains 0.
        if (IsUse565())
            colour = static_cast<uint16_t>((colour & 0xFFE0) << 1 | (colour & 0x1F));
        // Each swatch starts 14 pixels below the top of its row: number 3, hair, starts at 154 + 3
        // * 45 = 289, and its row at 275. The last one ends at 358 and the right edge is 611, so
        // these direct writes stay within the 640 by 480 frame.
        const int32_t top = 154 + kRowPitch * row;
        for (int32_t y = top; y < top + kSwatchHeight; ++y)
            std::fill_n(block->Row(y) + kRowX, kSwatchWidth, colour);
    }

    // Here the choosers' m_value becomes the item graphic, while OnChildChanged reads it as a list
    // row. The pick must therefore be turned into an index before the page is redrawn.
    const HairStyle& hair = kHairStyles[static_cast<size_t>(m_race)][static_cast<size_t>(m_hairIndex)];
    m_hairChooser->m_value = hair.graphic;
    m_hairChooser->SetText(hair.name);
    m_hairChooser->Render();
    const FacialHairStyle& facial = kFacialHairStyles[static_cast<size_t>(m_facialIndex)];
    m_facialChooser->m_value = facial.graphic;
    m_facialChooser->SetText(facial.name);
    m_facialChooser->Render();
}

void CCharCreationGump::UpdateMarks()
{
    SetMark(m_genderControls[1], m_gender == 0);
    SetMark(m_genderControls[3], m_gender == 1);
    SetMark(m_raceControls[1], m_race == 0);
    SetMark(m_raceControls[3], m_race == 1);
}

// The chooser, its label and the beard's colour row belong together and are shown or hidden as
// one.
void CCharCreationGump::ShowFacialControls(const bool shown)
{
    const int32_t visible = shown ? 1 : 0;
    m_facialChooser->m_visible = visible;
    m_facialLabel->m_visible = visible;
    m_rows[kFacialHairColourRow]->m_visible = visible;
    if (shown)
    {
        m_facialChooser->Render();
        m_facialLabel->Render();
    }
}

// The index is clamped, so this can be asked before the index has been corrected. The result is 0
// for "NONE".
uint16_t CCharCreationGump::HairGraphic() const
{
    return kHairStyles[m_race == 1 ? 1 : 0]
                      [static_cast<size_t>(std::clamp(m_hairIndex, 0, kHairStyleCount - 1))]
                          .graphic;
}

uint16_t CCharCreationGump::FacialGraphic() const
{
    return kFacialHairStyles[static_cast<size_t>(std::clamp(m_facialIndex, 0, kFacialHairStyleCount - 1))]
        .graphic;
}

// The replacement is 1 for humans and 3 for elves, both named "Short" and allowed for either
// gender. Elf style 1 would not do, as women may not wear it.
void CCharCreationGump::KeepHairAllowed()
{
    // A style the new gender or race may not wear gives way to the race's first plain style.
    if (!IsHairAllowed(m_race, m_gender, m_hairIndex))
        m_hairIndex = m_race == 0 ? 1 : 3;
}

void CCharCreationGump::ChooseMale()
{
    m_gender = 0;
    UpdateMarks();
    // Elf men have no beard, so the controls come back for humans only.
    if (m_race == 0)
        ShowFacialControls(true);
    m_rows[kTrousersColourRow]->m_visible = 1;
    m_rows[kSkirtColourRow]->m_visible = 0;
    KeepHairAllowed();
    RedrawPage();
}

void CCharCreationGump::ChooseFemale()
{
    m_gender = 1;
    UpdateMarks();
    ShowFacialControls(false);
    m_rows[kSkirtColourRow]->m_visible = 1;
    m_rows[kTrousersColourRow]->m_visible = 0;
    // This must come before the redraw, which would otherwise pick the next allowed style: a man's
    // "Receding" at 8 would turn into "2 Tails" at 9 instead of "Short" at 1.
    KeepHairAllowed();
    RedrawPage();
}

void CCharCreationGump::ChooseHuman()
{
    if (m_race != 1)
        return;
    m_race = 0;
    UpdateMarks();
    if (m_gender == 0)
        ShowFacialControls(true);
    // An elf grid left open would still set skin or hair from the wrong palette, so both are
    // hidden.
    m_grids[kElfHairGrid]->m_visible = 0;
    m_grids[kElfSkinGrid]->m_visible = 0;
    // Each race's grids keep their own selection, so changing race and back brings the earlier
    // skin and hair hues again. Shirt and trousers hues are shared and stay as they are.
    m_skinHue = m_grids[kHumanSkinGrid]->SelectedHue();
    m_hairHue = m_grids[kHumanHairGrid]->SelectedHue();
    KeepHairAllowed();
    RedrawPage();
}

void CCharCreationGump::ChooseElf()
{
    if (m_race != 0)
        return;
    m_race = 1;
    UpdateMarks();
    ShowFacialControls(false);
    // The mirror of ChooseHuman, but the beard grid goes too, since elves have no beard to colour.
    m_grids[kHumanHairGrid]->m_visible = 0;
    m_grids[kHumanSkinGrid]->m_visible = 0;
    m_grids[kFacialHairGrid]->m_visible = 0;
    m_skinHue = m_grids[kElfSkinGrid]->SelectedHue();
    m_hairHue = m_grids[kElfHairGrid]->SelectedHue();
    KeepHairAllowed();
    RedrawPage();
}

// Opens the colour grid that belongs to a row. Skin and hair depend on the race; trousers and
// skirt share one grid, so their colour survives a change of gender. A row with no grid for the
// current character leaves -1 and nothing opens.
void CCharCreationGump::OnColourRow(const int32_t row)
{
    const bool human = m_race == 0;
    int32_t grid = -1;
    switch (row)
    {
    case kSkinToneRow:
        grid = human ? kHumanSkinGrid : kElfSkinGrid;
        break;
    case kShirtColourRow:
        grid = kShirtGrid;
        break;
    case kTrousersColourRow:
    case kSkirtColourRow:
        grid = kTrousersGrid;
        break;
    case kHairColourRow:
        grid = human ? kHumanHairGrid : kElfHairGrid;
        break;
    case kFacialHairColourRow:
        if (human && m_gender == 0)
            grid = kFacialHairGrid;
        break;
    default:
        break;
    }
    if (grid < 0)
        return;
    CHueControl* const control = m_grids[static_cast<size_t>(grid)];
    control->m_visible = 1;
    control->RenderSwatches();
    // The grids were added first and lie under the rows: the shown one comes up so that it takes the clicks.
    AddGump(control, this);
}

// The sender is found by comparing pointers. A colour row opens its grid, a grid sets its hue, and
// a chooser sets its style; all but the first repaint the page. Any other child is ignored.
void CCharCreationGump::OnChildChanged(CGump* child)
{
    for (int32_t row = 0; row < kRowCount; ++row)
        if (child == m_rows[static_cast<size_t>(row)])
        {
            OnColourRow(row);
            return;
        }
    for (int32_t grid = 0; grid < kGridCount; ++grid)
    {
        if (child != m_grids[static_cast<size_t>(grid)])
            continue;
        const uint16_t hue = m_grids[static_cast<size_t>(grid)]->SelectedHue();
        switch (grid)
        {
        case kHumanSkinGrid:
        case kElfSkinGrid:
            m_skinHue = hue;
            break;
        case kHumanHairGrid:
        case kElfHairGrid:
            m_hairHue = hue;
            break;
        case kFacialHairGrid:
            m_facialHue = hue;
            break;
        case kShirtGrid:
            m_shirtHue = hue;
            break;
        // Only the trousers grid is left here, and it also colours the skirt.
        default:
            m_trousersHue = hue;
            break;
        }
        RedrawPage();
        return;
    }
    if (child == m_hairChooser)
    {
        // The value is a row among the allowed styles, not a table index. For a human woman row 8
        // is index 9, as "Receding" at 8 is not in her list. With no match the old style stays.
        const int32_t index =
            NthAllowedHairIndex(m_race, m_gender, static_cast<int32_t>(m_hairChooser->m_value));
        if (index >= 0)
            m_hairIndex = index;
        RedrawPage();
    }
    else if (child == m_facialChooser)
    {
        // The beard list shows the whole table, so its row is the index itself. Being unsigned,
        // one comparison covers both ends of the range.
        const uint32_t row = m_facialChooser->m_value;
        if (row < kFacialHairStyles.size())
            m_facialIndex = static_cast<int32_t>(row);
        RedrawPage();
    }
}

// Opens the drop-down list for a chooser. The pick comes back through that chooser as owner and is
// handled in OnChildChanged. Any child other than the two choosers opens nothing, and neither does
// the beard chooser unless the character is a human man.
void CCharCreationGump::OpenChoiceList(CGump* child)
{
    int32_t x = 0;
    int32_t y = 0;
    CListBoxRowGump* list = nullptr;
    if (child == m_hairChooser)
    {
        // The list is added at the top level rather than to the page, so it needs absolute
        // coordinates.
        GetAbsolutePosition(child, x, y);
        list = new CListBoxRowGump(x, y, CStyledInputControlGump::kBarArt, 130, 30, 0, 1, kTextHue, 0);
        int32_t id = 0;
        // Row numbers run on without gaps while forbidden styles are skipped; NthAllowedHairIndex
        // undoes exactly this numbering, so both must use the same test.
        for (int32_t index = 0; index < kHairStyleCount; ++index)
            if (IsHairAllowed(m_race, m_gender, index))
                list->AddRow(id++, kHairStyles[static_cast<size_t>(m_race)][static_cast<size_t>(index)].name);
        list->m_owner = m_hairChooser;
    }
    else if (child == m_facialChooser && m_gender == 0 && m_race == 0)
    {
        GetAbsolutePosition(child, x, y);
        list = new CListBoxRowGump(x + 3, y, CStyledInputControlGump::kBarArt, 170, 30, 0, 1, kTextHue, 0);
        for (int32_t row = 0; row < kFacialHairStyleCount; ++row)
            list->AddRow(row, kFacialHairStyles[static_cast<size_t>(row)].name);
        list->m_owner = m_facialChooser;
    }
    if (list == nullptr)
        return;
    AddGump(list, nullptr);
    list->m_visible = 1;
    list->Render(-1);
    // With the capture the list gets the mouse from now on. The current pointer position, turned
    // into the list's own coordinates, is handed over at once, so that the list need not wait for
    // the next movement.
    SetCaptureGump(list);
    int32_t mouseX = 0;
    int32_t mouseY = 0;
    GetGumpMousePosition(mouseX, mouseY);
    ScreenToGump(list, mouseX, mouseY);
    list->HandleCapturedMouseMove(mouseX, mouseY);
}

void CCharCreationGump::OnChildEnter()
{
    ConfirmAppearance(this);
}

void CCharCreationGump::OnChildEscape()
{
    BackToCreationStats(this);
}

void CCharCreationGump::OnMouseDown(const int32_t x, const int32_t y)
{
    m_dragAnchorX = x;
    m_dragAnchorY = y;
    m_pressState = 1;
}

void CCharCreationGump::OnMouseUp(int32_t, int32_t)
{
    m_pressState = 0;
    ReleaseCaptureGump(this);
}

void CCharCreationGump::OnRightMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

// The whole page rectangle counts as a hit, including places where the frame has no picture.
bool CCharCreationGump::IsPointInside(const int32_t x, const int32_t y)
{
    return x >= 0 && y >= 0 && x < m_width && y < m_height;
}

// Hair and beard leave the page as item graphics, not as table indices, so the receiver needs no
// knowledge of the style tables.
AppearanceChoices CCharCreationGump::Choices() const
{
    AppearanceChoices choices;
    choices.gender = m_gender;
    choices.race = m_race;
    choices.skinHue = m_skinHue;
    choices.hairGraphic = HairGraphic();
    choices.hairHue = m_hairHue;
    choices.facialHairGraphic = FacialGraphic();
    choices.facialHairHue = m_facialHue;
    choices.shirtHue = m_shirtHue;
    choices.trousersHue = m_trousersHue;
    return choices;
}

// Checks the name in steps and stops at the first failure with a message. Only a name that passes
// them all is stored and leads on to the start map.
void ConfirmAppearance(CGump* owner)
{
    CCharCreationGump* const page = PageOf(owner);
    if (page == nullptr)
        return;
    CInputControlGump* const field = page->NameField();
    // The page is hidden before the box appears, and is passed to the box along with the text.
    const auto refuse = [page](const char* text)
    {
        page->m_visible = 0;
        static_cast<void>(ShowMessageBox(text, page, false, false));
    };
    std::string name = field->Text();
    if (name.empty())
    {
        refuse(kNameTooShortText);
        return;
    }
    // Only spaces at the end are removed: "Ann  " becomes "Ann", while "A " becomes "A" and fails
    // the length check below. A name of spaces alone ends up empty and fails there as well.
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    // Trimming can only shorten the name, so comparing lengths is enough to see a change. The
    // field is then updated to show the name that will be used.
    if (name.size() != field->Text().size())
    {
        field->SetText(name);
        field->Render();
    }
    if (name.size() < 2)
    {
        refuse(kNameTooShortText);
        return;
    }
    if (ValidateCharacterName(name) != 0)
    {
        refuse(kUnacceptableNameText);
        return;
    }
    page->m_visible = 0;
    // At least two characters are left at this point, so back() has something to read.
    if (name.back() == '.')
    {
        static_cast<void>(ShowMessageBox(kNameEndsWithPeriodText, page, false, false));
        return;
    }
    g_currentCharacterName = name;
    // A start map that already exists means this step has been taken, so no second one is made.
    if (GetStartMapGump() != nullptr)
        return;
    auto* const map = new CStartMapGump(page, kStartMapArt);
    // In advanced mode the player picks the city on the visible map, and the commit is not made
    // here. Otherwise the map stays hidden and only carries a random city into CommitCreation.
    if (g_creationAdvancedMode)
    {
        AddGump(map, nullptr);
        AddMainMenuButtons(map);
        return;
    }
    map->m_visible = 0;
    AddGump(map, nullptr);
    AddMainMenuButtons(map);
    map->ChooseCity(RandomStartCity());
    // The map may be gone when this returns, so the code below looks it up again instead of using
    // the local pointer.
    CommitCreation(map);
    // Never shown, the map would only stand in the way of the next confirmation if the shard refuses.
    if (CStartMapGump* const hidden = GetStartMapGump(); hidden != nullptr && hidden->m_visible == 0)
        hidden->Destroy(1);
}

void BackToCreationStats(CGump* owner)
{
    CCharCreationGump* const page = PageOf(owner);
    if (page == nullptr)
        return;
    CCreationStatsGump* const stats = GetCreationStatsGump();
    // In advanced mode the stats page was kept and is shown again as it was. Otherwise a leftover
    // one is destroyed first, and a new page is opened in its place.
    if (stats != nullptr && g_creationAdvancedMode)
        stats->m_visible = 1;
    else
    {
        if (stats != nullptr)
            stats->Destroy(1);
        static_cast<void>(OpenCreationStatsPage());
    }
    page->m_visible = 0;
    // This comes last, because the page must not be used after it.
    page->Destroy(1);
}

// At most one page is opened here. An existing page, perhaps hidden by ConfirmAppearance, is shown
// again with its name and choices intact.
void OpenAppearancePage()
{
    if (CCharCreationGump* const page = GetCharCreationGump())
    {
        page->m_visible = 1;
        return;
    }
    AddGump(new CCharCreationGump(), nullptr);
}
