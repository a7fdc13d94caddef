#pragma once

#include "gump/controls/ValueListener.h"

#include <cstdint>
#include <vector>

class CCreationStatsGump;
class CSliderGump;

// Keeps a group of three sliders on a fixed total: when one moves, the other two give or take the
// difference within their bounds, and a group left below its minimum sum is topped up.
class CSliderBalancer : public CValueListener
{
public:
    CSliderBalancer(int32_t targetSum, int32_t minimumSum, int32_t notifyValue, CValueListener* listener,
                    CCreationStatsGump* page);

    void AddSlider(CSliderGump* slider) { m_sliders.push_back(slider); }

    // A slider of the group moved: kind is its notify value.
    void Notify(int32_t kind) override;
    void Balance(const CSliderGump* changed);

    [[nodiscard]] int32_t LastKind() const { return m_lastKind; }

    // The page's two groups: the stats (sliders 1 to 3) and the skill values (4 to 6).
    static constexpr int32_t kStatsTarget = 80;
    static constexpr int32_t kStatsMinimum = 80;
    static constexpr int32_t kStatsNotify = 11;
    static constexpr int32_t kSkillsTarget = 100;
    static constexpr int32_t kSkillsMinimum = 100;
    static constexpr int32_t kSkillsNotify = 12;

private:
    void BalancePass(const CSliderGump* changed);
    void TopUp(const CSliderGump* changed);
    [[nodiscard]] int32_t Sum() const;

    int32_t m_targetSum;
    int32_t m_minimumSum;
    int32_t m_notifyValue;
    CValueListener* m_listener;
    int32_t m_lastKind = 0;
    CCreationStatsGump* m_page; // its sliders by kind: 1 to 3 the stats, 4 to 6 the skills
    std::vector<CSliderGump*> m_sliders;
};
