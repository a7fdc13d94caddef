#pragma once

#include "gump/Gump.h"
#include "gump/controls/ChoicePress.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CToggleControlGump;

// The server's menu of texts: a question and one radio toggle per answer, with Continue and Cancel.
// Continue answers MenuResponse with the 1-based index of the checked answer and its id; with none checked a
// message box asks for one. Cancel (and a right click) answers index 0.
class CStringPickerGump : public CGump
{
public:
    static constexpr int32_t kFrameArt = 5100;
    static constexpr int32_t kWidth = 400;
    static constexpr int32_t kFont = 1;
    static constexpr uint16_t kHue = 902;
    static constexpr int32_t kMaxAnswers = 256;
    static constexpr int32_t kQuestionWidth = 360;
    static constexpr int32_t kAnswerWidth = 330;
    static constexpr int32_t kToggleOffArt = 5002;
    static constexpr int32_t kToggleOnArt = 5003;
    static constexpr int32_t kCancelArt = 5200; // pressed + 1
    static constexpr int32_t kContinueArt = 5042;

    // Centred on the game area; one answer per id and text (the shorter list decides).
    CStringPickerGump(std::string_view question, uint32_t menuSerial, uint16_t menuId,
                      std::span<const uint16_t> answerIds, std::span<const std::string> answerTexts);

    // The two buttons.
    void Confirm();
    void Cancel();

    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void OnHoverTick() override;
    void OnChildChanged(CGump* child) override;

    [[nodiscard]] int32_t AnswerCount() const { return static_cast<int32_t>(m_answerIds.size()); }
    [[nodiscard]] CToggleControlGump* Toggle(int32_t index) const;
    // 1-based, 0 when none is checked.
    [[nodiscard]] int32_t CheckedAnswer() const;

private:
    void Answer(uint16_t index, uint16_t id);

    ChoicePress m_press;
    std::vector<uint16_t> m_answerIds;
    uint32_t m_menuSerial = 0;
    uint16_t m_menuId = 0;
    std::vector<CToggleControlGump*> m_toggles;
};
