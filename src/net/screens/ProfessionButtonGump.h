#pragma once

#include "gump/Gump.h"

#include <cstdint>

class CCreationStatsGump;
struct ProfessionRecord;

// A button of the stats page: a profession's icon and name, or (with no record) the advanced choice.
class CProfessionButtonGump : public CGump
{
public:
    static constexpr int32_t kWidth = 195;
    static constexpr int32_t kHeight = 60;
    static constexpr int32_t kAdvancedArt = 5504;

    CProfessionButtonGump(ProfessionRecord* record, CCreationStatsGump* page);

    void Render();

    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseDown(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    CWideString& GetToolTipString(CWideString& out, int32_t x, int32_t y) override;

    [[nodiscard]] ProfessionRecord* Record() const { return m_record; }
    [[nodiscard]] bool IsPressed() const { return m_pressed != 0; }

private:
    ProfessionRecord* m_record = nullptr;
    CCreationStatsGump* m_page = nullptr;
    uint8_t m_pressed = 0;
};
