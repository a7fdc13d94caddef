#include "world/ObjectInteractions.h"

#include "world/StaticObject.h"
#include "world/TileData.h"

int32_t GetTileAnimId(const CStaticObject* object)
{
    if (object == nullptr)
        return -1;
    const StaticTileData* const tile = GetStaticTileData(object->GetGraphic());
    return tile != nullptr ? tile->animationId : 0;
}
