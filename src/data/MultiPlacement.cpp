#include "data/MultiPlacement.h"

#include "render/CellGrid.h"
#include "world/MultiComponentList.h"
#include "world/MultiPreviewItem.h"
#include "world/ObjectStore.h"

#include <memory>

CMultiPlacement* g_multiPlacement = nullptr;
MultiComponentList* g_placementComponents = nullptr;

namespace
{

std::unique_ptr<CMultiPlacement> g_placementOwner;

void SetList(std::unique_ptr<MultiComponentList> list)
{
    delete g_placementComponents;
    g_placementComponents = list.release();
}

// The object drawn just before this one in its cell also overlaps the piece's picture.
void InvalidateObjectBefore(const CWorldObject* object)
{
    if (object != nullptr && object->GetPrevious() != nullptr)
        object->GetPrevious()->InvalidateOwnRect();
}

} // namespace

CMultiPlacement::~CMultiPlacement()
{
    SetList(nullptr);
}

int32_t CMultiPlacement::LoadFromMulti(int32_t multiId, int32_t referenceX, int32_t referenceY,
                                       int32_t referenceZ)
{
    std::vector<MultiRecord> records;
    if (!ReadMultiRecords(multiId, records))
        return 0;
    auto list = std::make_unique<MultiComponentList>();
    list->name = "multi";
    list->components.reserve(records.size());
    for (const MultiRecord& r : records)
        list->components.push_back({static_cast<int16_t>(r.x - referenceX),
                                    static_cast<int16_t>(r.y - referenceY),
                                    static_cast<int16_t>(r.z - referenceZ), r.graphic, 0});
    SetList(std::move(list));
    m_cursorX = -1;
    m_cursorY = -1;
    m_active = true;
    return 1;
}

int32_t CMultiPlacement::LoadFromObjectList(std::span<const PlacementObject> items, int32_t referenceX,
                                            int32_t referenceY, int32_t referenceZ)
{
    auto list = std::make_unique<MultiComponentList>();
    list->name = "objlist";
    list->components.reserve(items.size());
    for (const PlacementObject& item : items)
        list->components.push_back({static_cast<int16_t>(item.x - referenceX),
                                    static_cast<int16_t>(item.y - referenceY),
                                    static_cast<int16_t>(item.z - referenceZ),
                                    static_cast<int16_t>(item.graphic), static_cast<int16_t>(item.hue)});
    SetList(std::move(list));
    m_cursorX = -1;
    m_cursorY = -1;
    m_active = true;
    return 1;
}

void CMultiPlacement::PlacePreview(int32_t cellX, int32_t cellY)
{
    if (g_placementComponents == nullptr)
        return;
    // Without the house designer the pieces stand on the ground of the cell.
    const int32_t placementZ = GetGroundZ(cellX, cellY);
    const uint16_t tag = 1;
    for (const PlacementComponent& c : g_placementComponents->components)
    {
        m_currentZ = placementZ + c.dz;
        const auto* const item = new CMultiPreviewItem(static_cast<uint16_t>(c.graphic), cellX + c.dx,
                                                       cellY + c.dy, static_cast<uint16_t>(c.hue), tag);
        InvalidateObjectBefore(item);
    }
    m_cursorX = cellX;
    m_cursorY = cellY;
    m_placementZ = placementZ;
}

void CMultiPlacement::Release()
{
    if (!m_active)
        return;
    SetList(nullptr);
    m_currentZ = 0;
    m_active = false;
}

void CMultiPlacement::SetHue(uint16_t hue)
{
    if (g_placementComponents == nullptr)
        return;
    for (PlacementComponent& c : g_placementComponents->components)
        c.hue = static_cast<int16_t>(hue);
}

void CreateMultiPlacementPreview()
{
    g_placementOwner = std::make_unique<CMultiPlacement>();
    g_multiPlacement = g_placementOwner.get();
}

void DestroyMultiPlacementPreview()
{
    ClearMultiPreviewItems();
    g_multiPlacement = nullptr;
    g_placementOwner.reset();
}

void ClearMultiPreviewItems()
{
    while (CMultiPreviewItem* const head = GetPreviewListHead())
    {
        InvalidateObjectBefore(head);
        delete head;
    }
}
