#pragma once

#include "gump/controls/InputControlGump.h"
#include "gump/controls/ValueListener.h"

#include <cstdint>

// One of the creation page's three skill fields: read-only, it shows a skill name and reports a click.
class CSkillFieldGump : public CStyledInputControlGump
{
public:
    static constexpr int32_t kWidth = 175;
    static constexpr int32_t kHeight = 25;
    static constexpr int32_t kMaximum = 30;

    CSkillFieldGump();

    void OnMouseUp(int32_t x, int32_t y) override;

    CValueListener* m_listener = nullptr;
    int32_t m_notifyValue = 0;
};
