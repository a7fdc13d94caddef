/*
 * Holds a group of sliders to a target sum by changing the ones that were not just moved. A
 * slider's notify value arrives at Notify, which finds the slider through the page, runs two
 * balance passes and a top-up over m_sliders, and then tells the outer listener, which so reads
 * settled values.
 */
#include "net/screens/SliderBalancer.h"

#include "net/screens/CreationStatsGump.h"
#include "net/screens/SliderGump.h"

#include <algorithm>

CSliderBalancer::CSliderBalancer(int32_t targetSum, int32_t minimumSum, int32_t notifyValue,
                                 CValueListener* listener, CCreationStatsGump* page)
    : m_targetSum(targetSum), m_minimumSum(minimumSum), m_notifyValue(notifyValue), m_listener(listener),
      m_page(page)
{
}

void CSliderBalancer::Notify(int32_t kind)
{
    // A kind outside 1 to 6, or a missing page, gives null: no slider is then exempt from
    // adjustment.
    CSliderGump* const changed =
        m_page != nullptr && kind >= 1 && kind <= 6 ? m_page->SliderOfKind(kind) : nullptr;
    Balance(changed);
    if (m_listener != nullptr)
        m_listener->Notify(m_notifyValue);
    // Stored after the listener ran, so LastKind still gives the previous kind during that call.
    m_lastKind = kind;
}

int32_t CSliderBalancer::Sum() const
{
    int32_t sum = 0;
    for (const CSliderGump* slider : m_sliders)
        sum += slider->m_value;
    return sum;
}

void CSliderBalancer::Balance(const CSliderGump* changed)
{
    BalancePass(changed);
    // Works from the new sum and returns at once if the first pass reached the target.
    BalancePass(changed);
    TopUp(changed);
}

void CSliderBalancer::BalancePass(const CSliderGump* changed)
{
    std::vector<CSliderGump*> others;
    for (CSliderGump* slider : m_sliders)
        if (slider != changed)
            others.push_back(slider);
    if (others.size() < 2)
        return;
    CSliderGump& q = *others[0];
    CSliderGump& p = *others[1];
    const int32_t excess = Sum() - m_targetSum;
    if (excess == 0)
        return;
    // q takes the smaller half of an odd excess, p the larger; a share that would push one past the bounds
    // goes to the other.
    int32_t e = excess / 2;
    // A sum of 87 against 80 gives excess 7, so e is 3 and f is 4. A negative excess raises both
    // sliders by the same split.
    int32_t f = excess - e;
    const int32_t lo = q.m_minimum;
    const int32_t hi = q.m_maximum;
    if (q.m_value - e < lo)
    {
        // With q at 2, a minimum of 0 and e at 3, t is 1: q gives 2 and p gives one more.
        const int32_t t = lo - (q.m_value - e);
        e -= t;
        f += t;
    }
    if (p.m_value - f < lo)
    {
        const int32_t t = lo - (p.m_value - f);
        f -= t;
        e += t;
    }
    if (q.m_value - e > hi)
    {
        const int32_t t = (q.m_value - e) - hi;
        e += t;
        f -= t;
    }
    if (p.m_value - f > hi)
    {
        const int32_t t = (p.m_value - f) - hi;
        f += t;
        e -= t;
    }
    // std::clamp needs an upper bound not below the lower one, which std::max ensures.
    q.m_value = std::clamp(q.m_value - e, q.m_minimum, std::max(q.m_minimum, q.m_maximum));
    p.m_value = std::clamp(p.m_value - f, p.m_minimum, std::max(p.m_minimum, p.m_maximum));
    q.PlaceKnob();
    p.PlaceKnob();
}

void CSliderBalancer::TopUp(const CSliderGump* changed)
{
    const int32_t sum = Sum();
    if (sum >= m_minimumSum)
        return;
    const int32_t need = m_minimumSum - sum;
    for (CSliderGump* slider : m_sliders)
    {
        // The moved slider keeps its value. For a need of 10, one at 55 of 60 is passed over and
        // one at 40 of 60 goes to 50.
        if (slider == changed)
            continue;
        // Only one slider with room for the whole shortfall takes it; the others take nothing.
        if (slider->m_maximum - slider->m_value < need)
            continue;
        slider->m_value = std::clamp(slider->m_value + need, slider->m_minimum,
                                     std::max(slider->m_minimum, slider->m_maximum));
        for (CSliderGump* placed : m_sliders)
            placed->PlaceKnob();
        return;
    }
}
