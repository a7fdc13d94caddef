/*
 * Runs the page where a new character gets a profession, three stats and three skills. Profession
 * buttons lead through categories to a ready-made profession or to the advanced mode, where
 * sliders and skill fields are set by hand. Child controls report through OnCreationEvent, which
 * updates the page, writes the choices to g_characterCreationRecord and redraws. Going forward
 * requires three different skills and leaves this page hidden behind the appearance page. Calls
 * that can destroy the page are followed by a liveness check before it is used again.
 */
#include "net/screens/CreationStatsGump.h"

#include "core/ConfigText.h"
#include "core/Log.h"
#include "core/WideString.h"
#include "data/AsciiFont.h"
#include "data/Cliloc.h"
#include "gump/GumpArt.h"
#include "gump/GumpArtHelpers.h"
#include "gump/GumpManager.h"
#include "gump/WaitingGump.h"
#include "gump/controls/ButtonGump.h"
#include "net/screens/CharacterCreationRecord.h"
#include "net/screens/LoginGump.h"
#include "net/screens/LoginScreenParts.h"
#include "net/screens/MainMenuButtons.h"
#include "net/screens/ProfessionButtonGump.h"
#include "net/screens/Professions.h"
#include "net/screens/SkillChoiceGump.h"
#include "net/screens/SkillFieldGump.h"
#include "net/screens/SliderGump.h"
#include "platform/MessageBox.h"
#include "render/DrawTarget.h"
#include "render/SpanRoutines.h"
#include "windows/character/CharacterServices.h"

#include <algorithm>
#include <cctype>
#include <string>

// OnProfessionButton sets this when the advanced button is pressed, and each ApplyProfession call
// clears it. BackFromCreationStats reads it to choose between returning to the profession buttons
// and leaving the page.
bool g_creationAdvancedMode = false;

namespace
{

// Holds the current page. ProceedToAppearance and BackFromCreationStats compare their argument
// with it and ignore any other page.
CLiveRef<CCreationStatsGump> g_creationStatsGump;

constexpr int32_t kTitleCliloc = 3000326;
constexpr uint16_t kTitleHue = 847;
constexpr int32_t kFrameArt = 2600;
constexpr int32_t kUpArt = 5545;
constexpr int32_t kUpX = 231;
constexpr int32_t kUpY = 51;
constexpr int32_t kSkillCount = 55;
constexpr uint16_t kFieldHue = 902;
constexpr uint16_t kFieldHighlightHue = 35;
constexpr uint16_t kFieldHoverHue = 696;
constexpr const char* kClickHere = "Click here";
constexpr int32_t kRowPitch = 80;
// These starting stats add up to 80 and the starting skills below add up to 100; changing one
// value changes the sum the balancer begins with.
constexpr int32_t kStatStarts[] = {60, 10, 10};
constexpr int32_t kSkillStarts[] = {50, 50, 0};
constexpr const char* kStatNames[] = {"Strength", "Dexterity", "Intelligence"};

// Characters above 127 are dropped.
std::string Narrow(std::u16string_view text)
{
    std::string out;
    // Zero units are dropped too, so the result has no embedded terminator when it is used as a C
    // string.
    for (const char16_t unit : text)
        if (unit != 0 && unit < 128)
            out.push_back(static_cast<char>(unit));
    return out;
}

std::string ClilocNarrow(int32_t number)
{
    return Narrow(GetClilocText(number, true));
}

std::string SkillName(int32_t id)
{
    return Narrow(GetSkillName(id));
}

// Builds a hidden slider and hands it to its balancer. The kind becomes its notify value: 1 to 3
// for stats and 4 to 6 for skills, the same numbering SliderOfKind maps back. Range and value are
// set before PlaceKnob.
CSliderGump* AddSlider(CGump* page, CSliderBalancer& balancer, int32_t kind, int32_t x, int32_t y,
                       int32_t minimum, int32_t maximum, int32_t value)
{
    auto* const slider = new CSliderGump();
    slider->m_x = slider->m_normalX = x;
    slider->m_y = slider->m_normalY = y;
    slider->m_notifyValue = kind;
    slider->m_listener = &balancer;
    slider->m_minimum = minimum;
    slider->m_maximum = maximum;
    slider->m_value = value;
    slider->m_visible = 0;
    slider->PlaceKnob();
    AddGump(slider, page);
    balancer.AddSlider(slider);
    return slider;
}

void SetSliderValue(CSliderGump* slider, int32_t value)
{
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp does
    // not allow. With a range of 10 to 5, the value becomes 10.
    slider->m_value = std::clamp(value, slider->m_minimum, std::max(slider->m_minimum, slider->m_maximum));
    slider->PlaceKnob();
}

void Show(CGump* gump, bool shown)
{
    if (gump != nullptr)
        gump->m_visible = shown ? 1 : 0;
}

void OkCallback(CGump* page)
{
    ProceedToAppearance(page);
}

void BackCallback(CGump* page)
{
    BackFromCreationStats(page);
}

} // namespace

CCreationStatsGump* GetCreationStatsGump()
{
    return g_creationStatsGump.Get();
}

CCreationStatsGump* OpenCreationStatsPage()
{
    // The old page goes first, so at most one stats page is held by the reference.
    if (CCreationStatsGump* const old = GetCreationStatsGump())
        old->Destroy(1);
    auto* const page = new CCreationStatsGump();
    g_creationStatsGump = CLiveRef<CCreationStatsGump>(page);
    AddGump(page, nullptr);
    return page;
}

CCreationStatsGump::CCreationStatsGump()
{
    SetSize(640, 480);
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, 640, 480));

    AddMainMenuButtons(this);
    m_statsShown = 0;
    AddLoginLabel(this, 155, 124, 400, 30, 2, kTitleHue, ClilocNarrow(kTitleCliloc));

    LoadProfessions();
    // Each child gets a link to its category, which the up event follows back. If two categories
    // list the same child, the later one becomes its parent.
    for (const std::unique_ptr<ProfessionRecord>& record : g_professions)
        for (const std::string& child : record->children)
            if (ProfessionRecord* const found = FindProfession(child))
                found->parent = record.get();

    m_currentProfession = nullptr;
    m_previousProfession = nullptr;
    // The sliders do not exist yet. As m_statsShown is 0, this draws just the background and
    // returns before the values.
    DrawStatsPage();

    m_statBalancer =
        std::make_unique<CSliderBalancer>(CSliderBalancer::kStatsTarget, CSliderBalancer::kStatsMinimum,
                                          CSliderBalancer::kStatsNotify, this, this);
    // The rows stand 80 pixels apart, so the stat sliders land at y 191, 271 and 351.
    for (int32_t i = 0; i < 3; ++i)
        m_statSliders[static_cast<size_t>(i)] =
            AddSlider(this, *m_statBalancer, 1 + i, 160, 191 + kRowPitch * i, kStatMinimum, kStatMaximum,
                      kStatStarts[i]);

    m_skillBalancer =
        std::make_unique<CSliderBalancer>(CSliderBalancer::kSkillsTarget, CSliderBalancer::kSkillsMinimum,
                                          CSliderBalancer::kSkillsNotify, this, this);
    for (int32_t i = 0; i < 3; ++i)
    {
        m_skillSliders[static_cast<size_t>(i)] =
            AddSlider(this, *m_skillBalancer, 4 + i, 340, 201 + kRowPitch * i, kSkillMinimum, kSkillMaximum,
                      kSkillStarts[i]);
        auto* const field = new CSkillFieldGump();
        field->m_x = field->m_normalX = 340;
        field->m_y = field->m_normalY = 171 + kRowPitch * i;
        field->m_readOnly = 1;
        field->m_highlightHue = kFieldHighlightHue;
        field->m_hoverHue = kFieldHoverHue;
        field->m_hue = kFieldHue;
        field->m_toolTipId = -1;
        field->m_visible = 0;
        field->m_listener = this;
        // The field's number is carried in its event, and OnCreationEvent subtracts
        // kFirstSkillFieldEvent to get 0, 1 or 2 back.
        field->m_notifyValue = kFirstSkillFieldEvent + i;
        field->SetText(kClickHere);
        field->Render();
        AddGump(field, this);
        m_skillFields[static_cast<size_t>(i)] = field;
    }

    m_skillList = new CSkillChoiceGump(this, 3000, 200, 215);
    m_skillList->m_rowFont = 9;
    m_skillList->m_listener = this;
    m_skillList->m_notifyValue = kSkillListEvent;
    // The skill table's alphabetical order: by name, byte by byte, ties in id order.
    std::vector<int32_t> order;
    for (int32_t id = 0; id < kSkillCount; ++id)
        order.push_back(id);
    std::stable_sort(order.begin(), order.end(),
                     [](int32_t a, int32_t b) { return GetSkillName(a) < GetSkillName(b); });
    for (const int32_t id : order)
    {
        const std::string name = SkillName(id);
        // Skills the server does not let a new character start with.
        if (name.empty() || ConfigWordEquals(name, "stealth") || ConfigWordEquals(name, "remove trap") ||
            ConfigWordEquals(name, "spellweaving"))
            continue;
        // The id travels with the row, because after sorting and skipping a row's position no
        // longer equals the skill id.
        m_skillList->AddChoice(id, name, 0);
    }
    m_skillList->Render();
    m_skillList->m_visible = 0;
    m_skillList->m_x = m_skillList->m_normalX = 320;
    m_skillList->m_y = m_skillList->m_normalY = 168;
    AddGump(m_skillList, this);

    AddLoginButton(this, 610, 435, 5540, 5542, 5541, -1, OkCallback);
    AddLoginButton(this, 586, 435, 5537, 5539, 5538, -1, BackCallback);

    // The current profession is null here, so this shows the top-level buttons and switches the
    // advanced mode off.
    ApplyProfession(m_currentProfession);
    // The page starts with no skills chosen, and the shared record's ids are cleared too so that
    // none remain from an earlier visit.
    m_skillIds = {};
    g_characterCreationRecord.skills[0].id = 0;
    g_characterCreationRecord.skills[1].id = 0;
    g_characterCreationRecord.skills[2].id = 0;
}

CCreationStatsGump::~CCreationStatsGump()
{
    // The reference is cleared just when it still points at this page, so a page destroyed late
    // cannot wipe the entry of its successor.
    if (g_creationStatsGump.Address() == this)
        g_creationStatsGump = {};
}

// Maps a slider's kind to its place in one of the two arrays: kind 2 is the second stat and kind 5
// the second skill. Other kinds give null.
CSliderGump* CCreationStatsGump::SliderOfKind(int32_t kind)
{
    if (kind >= 1 && kind <= 3)
        return m_statSliders[static_cast<size_t>(kind - 1)];
    if (kind >= 4 && kind <= 6)
        return m_skillSliders[static_cast<size_t>(kind - 4)];
    return nullptr;
}

// While visible, the page claims every point, whatever the coordinates; when hidden it claims
// none.
bool CCreationStatsGump::IsPointInside(int32_t, int32_t)
{
    return m_visible != 0;
}

void CCreationStatsGump::OnMouseDown(int32_t x, int32_t y)
{
    int32_t width = 0;
    int32_t height = 0;
    GetGumpArtSize(kUpArt, width, height);
    // The right and bottom edges are exclusive. While the size is still zero, no point can pass,
    // so the page simply ignores the click.
    if (x >= kUpX && y >= kUpY && x < kUpX + width && y < kUpY + height)
        OnCreationEvent(kUpEvent);
}

// Redraws the frame's pixels from scratch. The values are painted into the page's own image rather
// than held by controls, so each change of a slider needs another call to show up.
void CCreationStatsGump::DrawStatsPage()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    // Clearing first removes the old numbers, and the transparent copies below would otherwise let
    // earlier pixels show through.
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    DrawNineSliceRect(100, 80, 470, 372, kFrameArt, *block, true);
    const Rectangle whole{0, 0, block->width, block->height};
    DrawGumpArtToBlock(CopyRow, 1419, whole, 213, 57, *block);
    DrawGumpArtToBlock(CopyRowTransparent, 1417, whole, 290, 44, *block);
    DrawGumpArtToBlock(CopyRowTransparent, 5546, whole, 299, 53, *block);
    if (m_statsShown == 0)
        return;
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
    // The ascent is added to each text's y below, so labels and values in a row share one line. If
    // the font cannot be measured, the page keeps its background without text.
    if (!MeasureAsciiText(1, "Aq", width, height, ascent))
        return;
    const CDrawTarget target(block->pixels.data(), block->stride, block->height);
    for (int32_t i = 0; i < 3; ++i)
    {
        const auto index = static_cast<size_t>(i);
        const int32_t y = kRowPitch * i;
        static_cast<void>(DrawAsciiText(160, 181 + y + ascent, 1, 1, kStatNames[index], target, whole));
        if (const CSliderGump* const slider = m_statSliders[index])
            static_cast<void>(DrawAsciiText(285, 181 + y + ascent, 1, 1,
                                            std::to_string(slider->m_value).c_str(), target, whole));
        if (const CSliderGump* const slider = m_skillSliders[index])
        {
            // The clip ends at x 530, which leaves 35 pixels for a skill value that starts at 495.
            const Rectangle cut{0, 0, 530, block->height};
            static_cast<void>(DrawAsciiTextEllipsis(495, 211 + y + ascent, 1, 1,
                                                    std::to_string(slider->m_value).c_str(), target, cut));
        }
    }
}

void CCreationStatsGump::DestroyProfessionButtons()
{
    std::vector<CProfessionButtonGump*> buttons;
    // The list is emptied before any button is destroyed, so m_buttons never holds a button that
    // is already gone. The liveness check covers buttons that died earlier or along with another
    // one.
    buttons.swap(m_buttons);
    for (CProfessionButtonGump* const button : buttons)
        if (IsLiveObject(button))
            button->Destroy(1);
}

// Shows the six sliders and makes DrawStatsPage paint their values. Skill fields are left alone: a
// ready-made profession keeps them hidden, and the advanced branch of OnProfessionButton shows
// them itself.
void CCreationStatsGump::ShowAdvancedControls()
{
    for (CSliderGump* const slider : m_statSliders)
        Show(slider, true);
    for (CSliderGump* const slider : m_skillSliders)
        Show(slider, true);
    m_statsShown = 1;
}

// Resets the page and then takes one of three paths: null shows the top-level professions, a
// category shows its children, and a plain profession loads its stats and skills. It adds buttons
// without removing old ones, so callers must have destroyed those first; entering the advanced
// mode has already done so.
void CCreationStatsGump::ApplyProfession(ProfessionRecord* record)
{
    for (CSliderGump* const slider : m_statSliders)
        Show(slider, false);
    for (CSliderGump* const slider : m_skillSliders)
        Show(slider, false);
    for (CSkillFieldGump* const field : m_skillFields)
        Show(field, false);
    Show(m_skillList, false);
    m_statsShown = 0;
    g_creationAdvancedMode = false;

    if (record == nullptr)
    {
        int32_t index = 0;
        for (const std::unique_ptr<ProfessionRecord>& entry : g_professions)
            if (entry->topLevel)
                AddProfessionButton(entry.get(), index++);
        // The last button carries no record, and that null is how OnProfessionButton recognises
        // the advanced choice.
        AddProfessionButton(nullptr, index);
        DrawStatsPage();
        return;
    }
    if (record->category)
    {
        int32_t index = 0;
        for (const std::string& child : record->children)
        {
            ProfessionRecord* const found = FindProfession(child);
            if (found == nullptr)
            {
                platform::ShowMessageBox("Profession Gump",
                                         "Couldn't find Profession " + child +
                                             " in profession.txt.  Please insure that ZQ is "
                                             "fully installed on your computer.");
                // The first unknown child ends the list: buttons added before it stay, and later
                // children get none.
                break;
            }
            AddProfessionButton(found, index++);
        }
        DrawStatsPage();
        return;
    }

    ShowAdvancedControls();
    // The values come from a data file, so SetSliderValue clamps them to the slider's range.
    SetSliderValue(m_statSliders[0], record->strength);
    SetSliderValue(m_statSliders[1], record->dexterity);
    SetSliderValue(m_statSliders[2], record->intelligence);
    if (record->skills.size() < 3)
        LogMessage("prof.txt: profession \"%s\" lists %zu skills, not three; the rest count as none",
                   record->name.c_str(), record->skills.size());
    for (size_t i = 0; i < 3; ++i)
    {
        ProfessionSkill skill = i < record->skills.size() ? record->skills[i] : ProfessionSkill{};
        // Valid ids run from 0 to 54, so 55 is the first one replaced.
        if (skill.id >= kSkillCount)
        {
            // A keyword the skill table lacks: sent as it is, the server would get a skill past its list.
            LogMessage(
                "prof.txt: profession \"%s\" names a skill the client does not know; it counts as none",
                record->name.c_str());
            skill = ProfessionSkill{};
        }
        SetSliderValue(m_skillSliders[i], skill.value);
        // The id is kept apart from the slider, which holds just the value. CommitChoices later
        // pairs the two by position.
        m_skillIds[i] = skill.id;
    }
    DrawStatsPage();
    m_professionNumber = record->professionNumber;
}

void CCreationStatsGump::AddProfessionButton(ProfessionRecord* record, int32_t index)
{
    auto* const button = new CProfessionButtonGump(record, this);
    m_buttons.push_back(button);
    // Buttons fill two columns from left to right. Index 3 is odd and in the second row, so it
    // stands at x 330 and y 155 + 70 = 225.
    button->m_x = button->m_normalX = index % 2 == 0 ? 135 : 330;
    button->m_y = button->m_normalY = 155 + 70 * (index / 2);
    AddGump(button, this);
}

void CCreationStatsGump::OnProfessionButton(CProfessionButtonGump* button)
{
    if (button == nullptr)
        return;
    // The record is read now because DestroyProfessionButtons below destroys the page's buttons,
    // the pressed one included.
    ProfessionRecord* const record = button->Record();
    // Moving on to the appearance page may destroy this page, so a live reference is taken while
    // the page surely exists.
    const CLiveRef<CGump> self(this);
    if (record == nullptr)
    {
        // This branch does not go through ApplyProfession, which would clear the flag again and
        // hide the controls.
        g_creationAdvancedMode = true;
        DestroyProfessionButtons();
        ShowAdvancedControls();
        for (CSkillFieldGump* const field : m_skillFields)
        {
            Show(field, true);
            field->SetText(kClickHere);
            field->Render();
        }
        m_skillIds = {};
    }
    else
    {
        DestroyProfessionButtons();
        ApplyProfession(record);
        // Pressing the same profession again leaves m_previousProfession as it was instead of
        // making both pointers equal.
        if (record != m_currentProfession)
            m_previousProfession = m_currentProfession;
        m_currentProfession = record;
        ProceedToAppearance(this);
        // After this point members are touched again, so a destroyed page has to leave here.
        if (!IsLiveObject(self))
            return;
    }
    DrawStatsPage();
}

// Handles the up arrow, a click on a skill field and a pick from the skill list. An event that
// matches none of these still reaches the commit and redraw at the end, which brings the record
// and the painted numbers up to date.
void CCreationStatsGump::OnCreationEvent(int32_t event)
{
    if (event == kUpEvent)
    {
        // A top-level profession has no parent here, so going up from it gives null and
        // ApplyProfession shows the top-level buttons.
        if (m_currentProfession != nullptr)
            m_currentProfession = m_currentProfession->parent;
        DestroyProfessionButtons();
        ApplyProfession(m_currentProfession);
    }
    else if (event >= kFirstSkillFieldEvent && event < kFirstSkillFieldEvent + 3)
    {
        // The three fields share one list. The field that opened it is remembered here, since the
        // later pick event says nothing about which field it is for.
        m_openingField = event - kFirstSkillFieldEvent;
        if (m_skillList != nullptr)
        {
            m_skillList->m_visible = 1;
            m_skillList->BringToFront(1);
        }
    }
    else if (event == kSkillListEvent)
    {
        const int32_t row = m_skillList != nullptr ? m_skillList->PickedRow() : -1;
        // Without a valid row, such as -1 for a missing list, the field keeps its earlier skill.
        if (row >= 0 && row < m_skillList->Count())
        {
            const int32_t id = m_skillList->ChoiceId(row);
            const auto field = static_cast<size_t>(m_openingField);
            m_skillIds[field] = id;
            m_skillFields[field]->SetText(SkillName(id));
            m_skillFields[field]->Render();
        }
    }
    CommitChoices();
    DrawStatsPage();
}

// Copies the page's state into the shared record. It does not check that the skills differ;
// ProceedToAppearance does that before it moves on, so the record can hold duplicates while the
// player is still choosing.
void CCreationStatsGump::CommitChoices()
{
    CharacterCreationRecord& out = g_characterCreationRecord;
    for (size_t i = 0; i < 3; ++i)
    {
        out.skills[i].id = static_cast<uint8_t>(m_skillIds[i]);
        out.skills[i].value =
            static_cast<uint8_t>(m_skillSliders[i] != nullptr ? m_skillSliders[i]->m_value : 0);
    }
    const auto stat = [&](size_t i)
    {
        // A missing slider counts as 0 and is then raised to kStatMinimum, so a stat is never
        // committed below that minimum.
        return static_cast<uint8_t>(
            std::max(m_statSliders[i] != nullptr ? m_statSliders[i]->m_value : 0, kStatMinimum));
    };
    out.strength = stat(0);
    out.dexterity = stat(1);
    out.intelligence = stat(2);
    out.profession = m_professionNumber;
}

void ProceedToAppearance(CGump* page)
{
    CCreationStatsGump* const stats = GetCreationStatsGump();
    if (stats == nullptr || stats != page)
        return;
    const int32_t a = stats->SkillId(0);
    const int32_t b = stats->SkillId(1);
    const int32_t c = stats->SkillId(2);
    // Any equal pair is refused: ids 5, 12 and 5 fail on the first and third. No appearance page
    // is opened in that case.
    if (a == b || a == c || b == c)
    {
        stats->m_visible = 0;
        static_cast<void>(ShowMessageBox(kThreeUniqueSkillsText, stats, false, false));
        return;
    }
    // Opening the next page runs code that may destroy this one, so it is checked before being
    // hidden and committed.
    const CLiveRef<CGump> self(stats);
    OpenAppearancePage();
    if (!IsLiveObject(self))
        return;
    // The page is hidden rather than destroyed, so its choices survive for a return from the
    // appearance page.
    stats->m_visible = 0;
    stats->CommitChoices();
}

void BackFromCreationStats(CGump* page)
{
    CCreationStatsGump* const stats = GetCreationStatsGump();
    if (stats == nullptr || stats != page)
        return;
    // In the advanced mode, back goes one step, to the profession buttons. ApplyProfession clears
    // the flag, so the next back leaves the page.
    if (g_creationAdvancedMode)
    {
        stats->ApplyProfession(nullptr);
        return;
    }
    const CLiveRef<CGump> self(stats);
    CLoginGump* const selection = GetLoginGump();
    // The character selection is shown again just when it has characters to list; otherwise the
    // client reconnects to the login server.
    if (selection != nullptr && selection->GetCharacterCount() > 0)
        selection->m_visible = 1;
    else
        ReconnectToLoginServer(stats);
    // The reconnect may already have destroyed the page, and destroying it twice must be avoided.
    if (IsLiveObject(self))
        stats->Destroy(1);
}
