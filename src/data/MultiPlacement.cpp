/*
 * Turns a multi or an object list into pieces relative to a reference point and shows them as
 * preview items at a cell. A load puts the pieces in g_placementComponents, PlacePreview makes one
 * item for each, and Release drops the list. The items live apart from the list, so every
 * PlacePreview adds a full set until ClearMultiPreviewItems deletes them.
 */
#include "data/MultiPlacement.h"

#include "core/Log.h"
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

// Takes ownership and frees the list held before; null just empties the slot.
void SetList(std::unique_ptr<MultiComponentList> list)
{
    delete g_placementComponents;
    g_placementComponents = list.release();
}

// Appends a piece unless it lies farther from the reference than any multi reaches (damaged input).
void AddComponent(MultiComponentList& list, int64_t dx, int64_t dy, int64_t dz, int32_t graphic, int32_t hue,
                  int32_t& skipped)
{
    // The differences arrive in 64 bits, so one too large for 32 bits cannot wrap round into the
    // allowed range. The check must come before the narrowing below.
    if (!IsMultiOffsetInRange(dx, dy))
    {
        ++skipped;
        return;
    }
    // A graphic of 40000 is held as -25536; PlacePreview's cast to uint16_t gives 40000 again.
    list.components.push_back({static_cast<int16_t>(dx), static_cast<int16_t>(dy), static_cast<int16_t>(dz),
                               static_cast<int16_t>(graphic), static_cast<int16_t>(hue)});
}

void LogSkipped(const MultiComponentList& list, int32_t skipped)
{
    if (skipped > 0)
        LogError("placement %s: %d pieces lie more than %d tiles from the reference and are left out",
                 list.name.c_str(), skipped, kMaxMultiOffset);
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
    int32_t skipped = 0;
    for (const MultiRecord& r : records)
        AddComponent(*list, int64_t{r.x} - referenceX, int64_t{r.y} - referenceY, int64_t{r.z} - referenceZ,
                     r.graphic, 0, skipped);
    LogSkipped(*list, skipped);
    // Swapped in only once complete, so the early return above leaves the old list and state
    // alone.
    SetList(std::move(list));
    m_cursorX = -1;
    m_cursorY = -1;
    m_active = true;
    return 1;
}

// An empty span still replaces the list and starts an active placement, with no pieces to show.
int32_t CMultiPlacement::LoadFromObjectList(std::span<const PlacementObject> items, int32_t referenceX,
                                            int32_t referenceY, int32_t referenceZ)
{
    auto list = std::make_unique<MultiComponentList>();
    list->name = "objlist";
    list->components.reserve(items.size());
    int32_t skipped = 0;
    for (const PlacementObject& item : items)
        AddComponent(*list, int64_t{item.x} - referenceX, int64_t{item.y} - referenceY,
                     int64_t{item.z} - referenceZ, item.graphic, item.hue, skipped);
    LogSkipped(*list, skipped);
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
        // Set before the item is made, because the constructor is not passed a z. Ground at 5 and
        // dz 20 give 25.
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

// Overwrites the hue of every piece, also those an object list brought along; items made by the
// next PlacePreview carry it.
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
    // Items go first, then the borrowed pointer, then the owner, whose destructor frees the
    // component list.
    ClearMultiPreviewItems();
    g_multiPlacement = nullptr;
    g_placementOwner.reset();
}

void ClearMultiPreviewItems()
{
    // Relies on an item's destructor taking it off the list, or the loop would meet the same head
    // again. The neighbour is invalidated first, while the item's link to it can still be read.
    while (CMultiPreviewItem* const head = GetPreviewListHead())
    {
        InvalidateObjectBefore(head);
        delete head;
    }
}
