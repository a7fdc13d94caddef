#pragma once

#include "gump/Gump.h"
#include "gump/controls/ChoicePress.h"

#include <cstdint>
#include <string>

class CButtonGump;
class CHtmlGump;

// The start-location map of character creation: the cities offered, the chosen one highlighted with its
// description beside the map. A double-click on a city or the OK arrow ends creation; the back arrow
// returns to the appearance page.
class CStartMapGump : public CGump
{
public:
    CStartMapGump(CGump* page, int32_t art);
    ~CStartMapGump() override;

    // The chosen and highlighted city (its description shown), the map redrawn.
    void ChooseCity(int32_t city);
    void DrawMap();
    // The first offered city whose label holds the point, or -1.
    [[nodiscard]] int32_t CityAt(int32_t x, int32_t y) const;

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void OnHoverTick() override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }
    [[nodiscard]] bool IsDisposable() const override { return false; }

    [[nodiscard]] int32_t ChosenCity() const { return m_chosenCity; }
    [[nodiscard]] int32_t HoverCity() const { return m_hoverCity; }
    [[nodiscard]] CGump* Page() const;
    [[nodiscard]] CHtmlGump* Description() const { return m_description; }

private:
    void ShowDescription(int32_t city);
    void SelectCityAt(int32_t x, int32_t y);

    ChoicePress m_press;
    int32_t m_highlightedCity = -1;
    int32_t m_chosenCity = -1;
    CHtmlGump* m_description = nullptr;
    int32_t m_hoverCity = -1;
    std::string m_chosenName;
    CLiveRef<CGump> m_page;
    CButtonGump* m_backArrow = nullptr;
    CButtonGump* m_okArrow = nullptr;
};

inline constexpr int32_t kStartMapArt = 5528;

// The map in the map pointer, or null.
[[nodiscard]] CStartMapGump* GetStartMapGump();

// The OK arrow (also a double-click on a city): the appearance and the city go into the creation record
// and CreateCharacter goes out. A city past the server's list is refused with a message, nothing sent.
void CommitCreation(CGump* map);
// The back arrow: the appearance page again.
void BackFromStartMap(CGump* map);
// A new UTF-16 text: cliloc 1075072 + index for 0-8, 1074235 otherwise.
[[nodiscard]] std::u16string GetCityDescription(int32_t index);
// The city drawn when the map is not shown: below 9, and within the server's list when it sent one.
[[nodiscard]] int32_t RandomStartCity();
