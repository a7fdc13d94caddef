/*
 * Decides from fixed item rules whether clothing covers a layer. It reads the slots and changes
 * nothing, and a layer without a rule counts as visible.
 */
#include "windows/character/WornLayers.h"

#include "world/Item.h"
#include "world/ObjectInteractions.h"

namespace
{

bool IsLongCoat(int32_t animId)
{
    return animId == 491 || animId == 506 || animId == 512;
}

bool IsShortSkirt(int32_t animId)
{
    return animId == 455 || animId == 484;
}

bool IsFullRobe(uint16_t graphic)
{
    return graphic == 8270 || graphic == 8271 || (graphic >= 9859 && graphic <= 9862) || graphic == 12217 ||
           graphic == 12659;
}

} // namespace

bool IsLayerHidden(int32_t layer, const std::array<CItem*, 30>& layers)
{
    const auto animId = [&](size_t slot) { return GetTileAnimId(layers[slot]); };
    const CItem* const robe = layers[22];
    switch (layer)
    {
    case 3:
        return (layers[4] != nullptr && layers[4]->GetGraphic() == 5137) || layers[24] != nullptr;
    case 4:
        if (layers[24] != nullptr)
            return true;
        // Decides which of slots 4 and 23 shows. With no robe and slot 24 empty, animation 491 in
        // slot 4 over 455 in slot 23 hides 23; any other item in slot 23 hides 4 instead.
        return IsLongCoat(animId(4)) && ((layers[23] != nullptr && !IsShortSkirt(animId(23))) ||
                                         (robe != nullptr && animId(22) != 553));
    case 6:
    case 11:
        // Only the listed robe graphics cover these layers, while any robe hides 13 and 19.
        return robe != nullptr && IsFullRobe(robe->GetGraphic());
    case 13:
    case 19:
        return robe != nullptr;
    case 17:
        return robe != nullptr && animId(17) == 568;
    case 23:
        return IsShortSkirt(animId(23)) && IsLongCoat(animId(4));
    default:
        return false;
    }
}
