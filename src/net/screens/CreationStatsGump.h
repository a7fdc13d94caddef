#pragma once

#include "gump/Gump.h"
#include "gump/controls/ValueListener.h"
#include "net/screens/SliderBalancer.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CButtonGump;
class CSkillChoiceGump;
class CSkillFieldGump;
class CSliderGump;
class CProfessionButtonGump;
struct ProfessionRecord;

// The first page of character creation: profession buttons read from "prof.txt", or, after the advanced
// button, three stat sliders (sum 80), three skill sliders (sum 100) and three skill fields. Its OK arrow
// (ProceedToAppearance) commits the choices into g_characterCreationRecord and opens the appearance page;
// its back arrow (BackFromCreationStats) returns to the top level of professions or cancels creation.
//
// The flow:
// - open it with OpenCreationStatsPage() (the selection screen's "New", the appearance page's back arrow
//   outside the advanced mode);
// - Next: ProceedToAppearance() calls OpenAppearancePage(), hides this page and commits; the appearance page
//   later shows it again (GetCreationStatsGump()->m_visible = 1) or destroys it and opens a new one;
// - the choices: g_characterCreationRecord's strength, dexterity, intelligence, skills and profession,
//   refreshed after every event of the page and by CommitChoices; g_creationAdvancedMode tells whether the
//   player set them by hand (the start-location map is shown only then).
class CCreationStatsGump : public CGump, public CValueListener
{
public:
    // Notify values of the page's controls (OnCreationEvent).
    static constexpr int32_t kUpEvent = 0;
    static constexpr int32_t kFirstSkillFieldEvent = 7; // 7, 8, 9
    static constexpr int32_t kSkillListEvent = 10;
    static constexpr int32_t kStatsEvent = CSliderBalancer::kStatsNotify;
    static constexpr int32_t kSkillsEvent = CSliderBalancer::kSkillsNotify;

    static constexpr int32_t kStatMinimum = 10;
    static constexpr int32_t kStatMaximum = 60;
    static constexpr int32_t kSkillMinimum = 0;
    static constexpr int32_t kSkillMaximum = 50;

    CCreationStatsGump();
    ~CCreationStatsGump() override;

    void ApplyProfession(ProfessionRecord* record);
    void AddProfessionButton(ProfessionRecord* record, int32_t index);
    void OnProfessionButton(CProfessionButtonGump* button);
    void OnCreationEvent(int32_t event);
    void DrawStatsPage();
    // Copies the three skills with their slider values, the three stats (at least 10) and the profession
    // number into g_characterCreationRecord.
    void CommitChoices();

    // CValueListener: the skill fields, the skill list and the balancers report here.
    void Notify(int32_t value) override { OnCreationEvent(value); }
    // Kinds 1-3 the stat sliders, 4-6 the skill sliders; null for any other.
    [[nodiscard]] CSliderGump* SliderOfKind(int32_t kind);

    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }
    [[nodiscard]] bool IsDisposable() const override { return false; }

    [[nodiscard]] int32_t SkillId(int32_t field) const { return m_skillIds[static_cast<size_t>(field)]; }
    [[nodiscard]] int32_t ProfessionNumber() const { return m_professionNumber; }
    [[nodiscard]] ProfessionRecord* CurrentProfession() const { return m_currentProfession; }
    [[nodiscard]] const std::vector<CProfessionButtonGump*>& ProfessionButtons() const { return m_buttons; }
    [[nodiscard]] CSkillChoiceGump* SkillList() const { return m_skillList; }
    [[nodiscard]] CSkillFieldGump* SkillField(int32_t field) const
    {
        return m_skillFields[static_cast<size_t>(field)];
    }
    [[nodiscard]] CSliderGump* StatSlider(int32_t i) const { return m_statSliders[static_cast<size_t>(i)]; }
    [[nodiscard]] CSliderGump* SkillSlider(int32_t i) const { return m_skillSliders[static_cast<size_t>(i)]; }
    [[nodiscard]] bool StatsShown() const { return m_statsShown != 0; }

private:
    void DestroyProfessionButtons();
    void ShowAdvancedControls();

    CSkillChoiceGump* m_skillList = nullptr;
    int32_t m_openingField = 0;
    std::array<CSkillFieldGump*, 3> m_skillFields{};
    std::unique_ptr<CSliderBalancer> m_statBalancer;
    std::array<CSliderGump*, 3> m_statSliders{};
    std::unique_ptr<CSliderBalancer> m_skillBalancer;
    std::array<CSliderGump*, 3> m_skillSliders{};
    std::array<int32_t, 3> m_skillIds{};
    int32_t m_professionNumber = 0;
    ProfessionRecord* m_currentProfession = nullptr;
    ProfessionRecord* m_previousProfession = nullptr;
    std::vector<CProfessionButtonGump*> m_buttons;
    uint8_t m_statsShown = 0;
};

// The page in the stats-page pointer, or null.
[[nodiscard]] CCreationStatsGump* GetCreationStatsGump();
// Creates a new stats page, stores it in the stats-page pointer and adds it at the top level.
CCreationStatsGump* OpenCreationStatsPage();

// On while the player sets stats and skills by hand; cleared by every ApplyProfession.
extern bool g_creationAdvancedMode;

// The OK and back arrows (the argument is the page).
void ProceedToAppearance(CGump* page);
void BackFromCreationStats(CGump* page);

// Shows the appearance page, creating it (stored and added at the top level) when there is none. Defined
// by the appearance page's own file.
void OpenAppearancePage();

inline constexpr const char* kThreeUniqueSkillsText = "You must have three unique skills chosen!";
