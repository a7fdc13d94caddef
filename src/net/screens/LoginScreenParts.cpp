/*
 * Creates the captions and buttons of the login screens, redraws a field's active mark and carries
 * updates down to child gumps; both creating helpers finish setting a control up before AddGump
 * hands it to the parent.
 */
#include "net/screens/LoginScreenParts.h"

#include "core/Liveness.h"
#include "gump/GumpManager.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/InputControlGump.h"

CInputControlGump* AddLoginLabel(CGump* parent, int32_t x, int32_t y, int32_t width, int32_t height,
                                 int32_t font, uint16_t hue, std::string_view text)
{
    auto* const label =
        new CInputControlGump(x, y, 0, width, height, CInputControlGump::kChoiceMode,
                              CInputControlGump::kTextCapacity, font, hue, false, false, false);
    label->m_toolTipId = -1;
    label->SetText(text);
    label->Render();
    AddGump(label, parent);
    return label;
}

CButtonGump* AddLoginButton(CGump* parent, int32_t x, int32_t y, int32_t normal, int32_t pressed,
                            int32_t over, int32_t toolTip, void (*callback)(CGump*))
{
    auto* const button =
        new CButtonGump(x, y, 0, CButtonGump::kClickOnRelease, 0, callback, normal, pressed, 0);
    button->m_hoverArt = over;
    button->m_toolTipId = toolTip;
    AddGump(button, parent);
    return button;
}

void UpdateChildren(CGump* gump)
{
    // A child's Update may destroy gumps, this one included, so both the gump and the next sibling
    // are held by live references taken before the call. If the gump died, its list is not touched
    // again.
    const CLiveRef<CGump> self(gump);
    for (CGump* child = gump->m_firstChild; child != nullptr && IsLiveObject(child);)
    {
        const CLiveRef<CGump> next(child->m_next);
        child->Update();
        if (!IsLiveObject(self))
            return;
        child = next.Get();
    }
}

void SetFieldActive(CStyledInputControlGump* field, bool active)
{
    if (field == nullptr)
        return;
    field->m_highlight = active ? 1 : 0;
    field->Render();
}
