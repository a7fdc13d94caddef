#pragma once

#include "gump/Gump.h"
#include "net/screens/CharacterCreation.h"

#include <array>
#include <cstdint>
#include <string>

class CButtonGump;
class CHueControl;
class CInputControlGump;
class CStyledInputControlGump;

// A hair style of one race: its item graphic, its preview art per gender and which genders may wear it.
struct HairStyle
{
    const char* name;
    uint16_t graphic;
    uint16_t maleArt;
    uint16_t femaleArt;
    bool male;
    bool female;
};
inline constexpr int32_t kHairStyleCount = 11;
extern const std::array<std::array<HairStyle, kHairStyleCount>, 2> kHairStyles; // human, elf

struct FacialHairStyle
{
    const char* name;
    uint16_t graphic;
    uint16_t art;
};
inline constexpr int32_t kFacialHairStyleCount = 8;
extern const std::array<FacialHairStyle, kFacialHairStyleCount> kFacialHairStyles;

[[nodiscard]] bool IsHairAllowed(int32_t race, int32_t gender, int32_t index);
// The index of the n-th record (from 0) of the race's table that the gender may wear; -1 past the last.
[[nodiscard]] int32_t NthAllowedHairIndex(int32_t race, int32_t gender, int32_t n);
// The preview's correction: above 10 becomes 1, then on past every record the gender may not wear
// (wrapping from 10 to 1).
[[nodiscard]] int32_t CorrectHairIndex(int32_t race, int32_t gender, int32_t index);

// The appearance page of character creation: a paperdoll preview, gender, race, hair and facial hair with
// their colours, skin, shirt and trousers or skirt colours, and the name. Its OK arrow checks the name and
// goes on to the start location; its back arrow returns to the stats page.
class CCharCreationGump : public CGump
{
public:
    static constexpr int32_t kArt = 1260;
    static constexpr int32_t kPreviewX = 238;
    static constexpr int32_t kPreviewY = 98;
    static constexpr int32_t kNameMaximum = 16;

    // The page's grids, by what they colour.
    enum Grid : int32_t
    {
        kHumanSkinGrid,
        kElfSkinGrid,
        kHumanHairGrid,
        kElfHairGrid,
        kFacialHairGrid,
        kShirtGrid,
        kTrousersGrid,
        kGridCount,
    };
    // The colour rows.
    enum Row : int32_t
    {
        kHairColourRow,
        kFacialHairColourRow,
        kSkinToneRow,
        kShirtColourRow,
        kTrousersColourRow,
        kSkirtColourRow,
        kRowCount,
    };

    CCharCreationGump();
    ~CCharCreationGump() override;

    void RedrawPage();
    void ChooseMale();
    void ChooseFemale();
    void ChooseHuman();
    void ChooseElf();
    // A colour row was clicked: its grid shows.
    void OnColourRow(int32_t row);

    void OnChildChanged(CGump* child) override;
    void OnChildEnter() override;
    void OnChildEscape() override;
    void OpenChoiceList(CGump* child) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }
    [[nodiscard]] bool IsDisposable() const override { return false; }
    [[nodiscard]] GumpKindSet Kinds() const override
    {
        return CGump::Kinds() | KindSet(GumpKind::CharCreationGump);
    }

    [[nodiscard]] AppearanceChoices Choices() const;
    [[nodiscard]] int32_t Gender() const { return m_gender; }
    [[nodiscard]] int32_t Race() const { return m_race; }
    [[nodiscard]] int32_t HairIndex() const { return m_hairIndex; }
    [[nodiscard]] int32_t FacialHairIndex() const { return m_facialIndex; }
    [[nodiscard]] CInputControlGump* NameField() const { return m_nameField; }
    [[nodiscard]] CStyledInputControlGump* HairChooser() const { return m_hairChooser; }
    [[nodiscard]] CStyledInputControlGump* FacialChooser() const { return m_facialChooser; }
    [[nodiscard]] CHueControl* HueGrid(int32_t grid) const { return m_grids[static_cast<size_t>(grid)]; }
    [[nodiscard]] CGump* ColourRow(int32_t row) const { return m_rows[static_cast<size_t>(row)]; }

private:
    // The graphics of the chosen styles, from the style tables.
    [[nodiscard]] uint16_t HairGraphic() const;
    [[nodiscard]] uint16_t FacialGraphic() const;
    // Keeps the hair style one the gender and race may wear.
    void KeepHairAllowed();
    void UpdateMarks();
    void ShowFacialControls(bool shown);
    void DrawPreviewArt(PixelBlock& block, int32_t art, uint16_t hue, bool hued);

    CStyledInputControlGump* m_hairChooser = nullptr;
    CStyledInputControlGump* m_facialChooser = nullptr;
    CInputControlGump* m_facialLabel = nullptr;
    CInputControlGump* m_nameField = nullptr;
    std::array<CButtonGump*, 4> m_genderControls{}; // male button, male mark, female button, female mark
    std::array<CButtonGump*, 4> m_raceControls{};   // human button, human mark, elf button, elf mark
    std::array<CHueControl*, kGridCount> m_grids{};
    std::array<CGump*, kRowCount> m_rows{};
    uint16_t m_skinHue = 0;
    uint16_t m_hairHue = 0;
    uint16_t m_facialHue = 0;
    uint16_t m_trousersHue = 0;
    uint16_t m_shirtHue = 0;
    int32_t m_hairIndex = 1;
    int32_t m_facialIndex = 0;
    int32_t m_gender = 0;
    int32_t m_race = 0;
};

// The page in the appearance-page pointer, or null.
[[nodiscard]] CCharCreationGump* GetCharCreationGump();

// The OK arrow (also Enter): the name is checked and the start location follows.
void ConfirmAppearance(CGump* page);
// The back arrow (also Escape).
void BackToCreationStats(CGump* page);

// What the name check says.
inline constexpr const char* kNameTooShortText = "Your character name is too short.";
inline constexpr const char* kUnacceptableNameText = "Unacceptable name.";
inline constexpr const char* kNameEndsWithPeriodText = "Your character name may not end with a period('.').";
