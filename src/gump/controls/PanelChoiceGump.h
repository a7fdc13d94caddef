#pragma once

#include "gump/Gump.h"
#include "gump/controls/ChoicePress.h"

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

class CInputControlGump;

// A frameless, clickable list of labelled rows (the character-creation and race-change pages). A press
// tells the owner at once; while the button stays down the row under the press is picked with every
// second hover tick: it fills the linked input, if any, and the owner hears of the input and of the panel.
// While the pointer is over the panel every row is lit.
class CPanelChoiceGump : public CGump
{
public:
    static constexpr int32_t kMaxChoices = 100;
    static constexpr size_t kMaxTextChars = 79;
    static constexpr int32_t kRowFont = 9;
    static constexpr uint16_t kRowHue = 902;
    static constexpr uint16_t kHoverHue = 33;

    CPanelChoiceGump(int32_t x, int32_t y, int32_t width, int32_t height, CGump* owner,
                     CInputControlGump* linkedInput, int32_t backgroundArt, bool wideText);
    ~CPanelChoiceGump() override;

    // Fills the next record; the 101st choice is dropped and texts are cut to 79 characters.
    void AddChoice(int32_t id, std::string_view text, uint16_t hue);
    // The wide text of a row the owner has added (drawn instead of the first text with the wide-text flag).
    void SetWideText(int32_t row, std::u16string_view text);
    void Render();
    // The pick at a point of the panel (nothing outside the rows).
    void PickAt(int32_t x, int32_t y);

    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnMouseOver(int32_t x, int32_t y) override;
    void MouseLeave() override;
    void OnHoverTick() override;
    void OnThumbMoved(int32_t position, int32_t range, CGump* thumb) override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }
    [[nodiscard]] bool IsDisposable() const override { return false; }
    // Only the rows' letters cover what lies under the panel.
    [[nodiscard]] bool UsesTransparency() const override { return true; }

    [[nodiscard]] int32_t Count() const { return m_count; }
    [[nodiscard]] int32_t ChoiceId(int32_t row) const { return m_ids[static_cast<size_t>(row)]; }
    [[nodiscard]] const std::string& ChoiceText(int32_t row) const
    {
        return m_texts[static_cast<size_t>(row)];
    }
    [[nodiscard]] int32_t RowHeight() const;

    int32_t m_hoverRow = -1;
    ChoicePress m_press;
    Rectangle m_listRect{};
    int32_t m_firstVisible = 0;
    std::string m_prompt;
    CGump* m_ownerGump = nullptr;
    CInputControlGump* m_linkedInput = nullptr;
    int32_t m_hover = 0;
    uint8_t m_wideText = 0;

private:
    // The row under y, or -1.
    [[nodiscard]] int32_t RowAt(int32_t y) const;
    // False when the panel went in the call.
    bool TellOwner(CGump* child);

    int32_t m_count = 0;
    std::array<int32_t, kMaxChoices> m_ids{};
    std::array<uint16_t, kMaxChoices> m_hues{};
    std::array<std::string, kMaxChoices> m_texts;
    std::array<std::u16string, kMaxChoices> m_wideTexts;
};
