#pragma once

#include "gump/controls/ScrollChoiceGump.h"
#include "gump/controls/ValueListener.h"

#include <cstdint>

// The creation page's one list of skills: shown when a skill field is clicked, hidden again by a pick,
// which it reports by number to its listener (the page reads the picked row).
class CSkillChoiceGump : public CScrollChoiceGump
{
public:
    CSkillChoiceGump(CGump* owner, int32_t backgroundArt, int32_t width, int32_t height);

    void Draw(const Rectangle& clip) override;
    void OnRightMouseUp(int32_t x, int32_t y) override;
    void PickAt(int32_t x, int32_t y) override;

    [[nodiscard]] int32_t PickedRow() const { return m_pickedRow; }

    CValueListener* m_listener = nullptr;
    int32_t m_notifyValue = 0;
    int32_t m_pickedRow = 0;
};
