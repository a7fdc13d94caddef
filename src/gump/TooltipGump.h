#pragma once

#include "gump/Gump.h"

#include <cstdint>
#include <string_view>

class CHtmlGump;

// The hover tooltip: the text in an HTML view over a half-transparent background, sized to a pleasant shape.
// Gump drawing makes one for each frame while a tooltip is due and deletes it after drawing.
class CTooltipGump : public CGump
{
public:
    static constexpr int32_t kBackgroundArt = 9274;
    // Texts this long are shown as they are, without the centring and font wrapper.
    static constexpr size_t kWrapLimit = 1000;

    // Adds itself at the top of the list.
    CTooltipGump(int32_t x, int32_t y, std::u16string_view text);

    [[nodiscard]] CHtmlGump* View() const { return m_view; }
    [[nodiscard]] GumpKindSet Kinds() const override { return KindSet(GumpKind::ToolTipGump); }

private:
    CHtmlGump* m_view = nullptr;
};

class CWideString;
// The tooltip for the drawing pass; null when it could not be made.
[[nodiscard]] CGump* CreateToolTipGump(const CWideString& text);
