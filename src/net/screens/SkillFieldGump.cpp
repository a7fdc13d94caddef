/*
 * Builds a text field whose mouse release gives up the capture and sends its notify value to a
 * listener.
 */
#include "net/screens/SkillFieldGump.h"

#include "gump/GumpManager.h"

CSkillFieldGump::CSkillFieldGump()
    : CStyledInputControlGump(0, 0, 0, kWidth, kHeight, kTextMode, kMaximum, 1, 902, true, false, false)
{
}

void CSkillFieldGump::OnMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
    if (m_listener != nullptr)
        m_listener->Notify(m_notifyValue);
}
