#include "world/ActionAnimations.h"

#include "core/Liveness.h"
#include "render/EffectSequence.h"
#include "world/DeathTable.h"
#include "world/Mobile.h"

#include <algorithm>
#include <vector>

namespace
{

std::vector<CMobile*> g_animated;

// A new frame is drawn only after the mobile re-enters the grid.
void Redraw(CMobile& mobile)
{
    if (!mobile.IsInGrid())
        return;
    mobile.RemoveFromGrid();
    mobile.InsertIntoGrid();
}

// The sequence that waited for this action goes on; the mobile forgets it first.
void AdvanceOwningSequence(CMobile& mobile)
{
    CEffectSequence* const sequence = mobile.m_owningSequence;
    mobile.m_owningSequence = nullptr;
    if (sequence != nullptr)
        AdvanceEffectSequence(sequence);
}

void Unlist(CMobile* mobile)
{
    const auto found = std::find(g_animated.begin(), g_animated.end(), mobile);
    if (found != g_animated.end())
        g_animated.erase(found);
    mobile->m_animatedMarker = -1;
}

} // namespace

void StartAnimation(CMobile* mobile)
{
    if (mobile == nullptr || mobile->m_animatedMarker != -1)
        return;
    g_animated.push_back(mobile);
    mobile->m_animatedMarker = 1;
}

bool StopAnimation(CMobile* mobile, int32_t argument)
{
    if (mobile == nullptr)
        return false;
    const bool wasDying = mobile->m_dying;
    if (mobile->m_animatedMarker == 1)
    {
        mobile->m_actionPlaying = false;
        Redraw(*mobile);
        // Unlisted first: the sequence's next record may start a new action on this very mobile.
        Unlist(mobile);
        AdvanceOwningSequence(*mobile);
    }
    mobile->m_dying = false;
    if (wasDying && !mobile->IsPlayer())
    {
        RemoveFromDeathTable(0, mobile->GetSerial(), argument != 0);
        return true;
    }
    return false;
}

void StepAnimatedObject(CMobile* mobile)
{
    CMobile& m = *mobile;
    m.m_actionTimer = 0;
    // Repeat counts compare as unsigned 16-bit values: a total of 0 never matches and repeats for ever.
    const auto done = static_cast<uint16_t>(m.m_repeatsDone);
    const auto total = static_cast<uint16_t>(m.m_repeatTotal);
    const int32_t count = m.m_actionFrameCount;
    if (!m.m_reverse)
    {
        if (m.m_actionFrame < count - 1)
            ++m.m_actionFrame;
        else if (done == static_cast<uint16_t>(total - 1))
        {
            if (!m.m_bounce)
            {
                StopAnimation(mobile, 0);
                return;
            }
            m.m_reverse = true;
            m.m_bounce = false;
            --m.m_actionFrame;
        }
        else
        {
            m.m_repeatsDone = static_cast<int16_t>(done + 1);
            m.m_actionFrame = 0;
        }
    }
    else
    {
        if (m.m_actionFrame > 0 && m.m_actionFrame <= count)
            --m.m_actionFrame;
        else if (done == 0)
        {
            if (!m.m_bounce)
            {
                StopAnimation(mobile, 0);
                return;
            }
            m.m_reverse = false;
            m.m_bounce = false;
            ++m.m_actionFrame;
        }
        else
        {
            m.m_repeatsDone = static_cast<int16_t>(done - 1);
            m.m_actionFrame = static_cast<int16_t>(count - 1);
        }
    }
    Redraw(m);
}

void StepAnimations()
{
    // A visit may stop, and so unlist or delete, any mobile: walk a copy and skip the ones that went.
    std::vector<CLiveRef<CMobile>> visit;
    visit.reserve(g_animated.size());
    for (CMobile* mobile : g_animated)
        visit.emplace_back(mobile);
    for (const CLiveRef<CMobile>& ref : visit)
    {
        CMobile* mobile = ref.Get();
        if (mobile == nullptr || mobile->m_animatedMarker != 1)
            continue;
        // The walk's own update ends an action by its flag alone; such a mobile leaves the list here.
        if (!mobile->m_actionPlaying)
        {
            Unlist(mobile);
            AdvanceOwningSequence(*mobile);
            continue;
        }
        const int32_t oldTimer = mobile->m_actionTimer;
        ++mobile->m_actionTimer;
        if (oldTimer > mobile->m_frameDelay)
            StepAnimatedObject(mobile);
    }
}

void AdvanceAnimations()
{
    StepAnimations();
}

int32_t AnimatedCount()
{
    return static_cast<int32_t>(g_animated.size());
}

CMobile* AnimatedAt(int32_t index)
{
    return index >= 0 && index < AnimatedCount() ? g_animated[static_cast<size_t>(index)] : nullptr;
}

void DestroyAnimatedList()
{
    for (CMobile* mobile : g_animated)
        mobile->m_animatedMarker = -1;
    g_animated.clear();
}
