#pragma once

#include "gump/Gump.h"
#include "gump/controls/ChoicePress.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CInputControlGump;
class CThumbGump;

// A framed, scrolling list of up to 100 text choices with a thumb and two arrows. A press on a row picks it
// (at the next hover tick): the list fills its linked input control and goes, or, with no input linked,
// reports the choice to its picker (the server list). In server-list mode it shows two more text columns
// and three marker arts, and its destruction tells its owner whether a choice was made.
class CScrollChoiceGump : public CGump
{
public:
    static constexpr int32_t kMaxChoices = 100;
    static constexpr size_t kMaxTextChars = 79;
    static constexpr uint16_t kRowHue = 902;
    static constexpr uint16_t kHoverHue = 53;
    static constexpr uint16_t kServerHoverHue = 33;

    // A choice without a linked input: the id and first text of the picked row.
    using PickCallback = void (*)(int32_t id, const std::string& text);
    // A server-list-mode list is going: cancelled is 1 unless a server was picked.
    using ClosedCallback = void (*)(bool cancelled);

    CScrollChoiceGump(CGump* owner, int32_t backgroundArt, int32_t x, int32_t y, int32_t width,
                      int32_t height, CInputControlGump* linkedInput, bool serverListMode, bool wideText);
    ~CScrollChoiceGump() override;

    // Fills the next record; the 101st choice is dropped and texts are cut to 79 characters.
    void AddChoice(int32_t id, std::string_view text, uint16_t hue, std::string_view second = {},
                   std::string_view third = {});
    // The wide text of a row the owner has added (drawn instead of the first text with the wide-text flag).
    void SetWideText(int32_t row, std::u16string_view text);
    void ClearChoices() { m_count = 0; }
    void ResetChoices();
    void Render();
    // The pick at a point of the list (nothing outside the rows).
    virtual void PickAt(int32_t x, int32_t y);
    // One row up or down (the arrows and the wheel).
    void ScrollBy(int32_t rows);

    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnMouseWheel(int32_t x, int32_t y, int32_t delta) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void MouseLeave() override;
    void OnHoverTick() override;
    void OnThumbMoved(int32_t position, int32_t range, CGump* thumb) override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }

    [[nodiscard]] int32_t Count() const { return m_count; }
    [[nodiscard]] int32_t ChoiceId(int32_t row) const { return m_ids[static_cast<size_t>(row)]; }
    [[nodiscard]] const std::string& ChoiceText(int32_t row) const
    {
        return m_texts[static_cast<size_t>(row)];
    }
    [[nodiscard]] const std::string& SecondText(int32_t row) const
    {
        return m_secondTexts[static_cast<size_t>(row)];
    }
    [[nodiscard]] const std::string& ThirdText(int32_t row) const
    {
        return m_thirdTexts[static_cast<size_t>(row)];
    }
    [[nodiscard]] const std::u16string& WideText(int32_t row) const
    {
        return m_wideTexts[static_cast<size_t>(row)];
    }
    [[nodiscard]] int32_t RowHeight() const;

    int32_t m_hoverRow = -1;
    ChoicePress m_press;
    Rectangle m_listRect{};
    int32_t m_firstVisible = 0;
    std::array<int32_t, 3> m_markedIds{{-1, -1, -1}};
    std::string m_prompt;
    CGump* m_ownerGump = nullptr;
    CThumbGump* m_thumb = nullptr;
    CInputControlGump* m_linkedInput = nullptr;
    int32_t m_cancelled = 1;
    int32_t m_trackX = 0;
    int32_t m_trackTop = 0;
    int32_t m_trackEnd = 0;
    int32_t m_rowFont = 5;
    uint8_t m_serverListMode = 0;
    Rectangle m_secondColumn{};
    Rectangle m_thirdColumn{};
    uint8_t m_closeOnRightClick = 1;
    uint8_t m_wideText = 0;
    PickCallback m_pickCallback = nullptr;
    ClosedCallback m_closedCallback = nullptr;

private:
    [[nodiscard]] int32_t RowAt(int32_t y) const;

    int32_t m_backgroundArt = 0;
    int32_t m_count = 0;
    std::array<int32_t, kMaxChoices> m_ids{};
    std::array<uint16_t, kMaxChoices> m_hues{};
    std::array<std::string, kMaxChoices> m_texts;
    std::array<std::string, kMaxChoices> m_secondTexts;
    std::array<std::string, kMaxChoices> m_thirdTexts;
    std::array<std::u16string, kMaxChoices> m_wideTexts;
};
