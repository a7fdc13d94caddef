#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The multi placement preview: the pieces of a house, boat or object list shown under the cursor while the
// player chooses where to place it.

struct PlacementComponent
{
    int16_t dx = 0; // from the placement's reference point
    int16_t dy = 0;
    int16_t dz = 0;
    int16_t graphic = 0;
    int16_t hue = 0;
};

struct MultiComponentList
{
    std::string name; // "multi" or "objlist"
    std::vector<PlacementComponent> components;
};

// One object of a server's object list: {graphic, hue, x, y, z}.
struct PlacementObject
{
    int32_t graphic = 0;
    int32_t hue = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t z = 0;
};

class CMultiPlacement
{
public:
    ~CMultiPlacement();

    // 0 when "multi.idx" has no entry for the id; the previous list stays then.
    [[nodiscard]] int32_t LoadFromMulti(int32_t multiId, int32_t referenceX, int32_t referenceY,
                                        int32_t referenceZ);
    int32_t LoadFromObjectList(std::span<const PlacementObject> items, int32_t referenceX, int32_t referenceY,
                               int32_t referenceZ);
    // Every frame while a list is set and the mouse is over the game area: the pieces at the cell.
    void PlacePreview(int32_t cellX, int32_t cellY);
    // Ends a placement (nothing while none is active).
    void Release();
    void SetHue(uint16_t hue);

    int32_t m_cursorX = -1; // -1: not placed
    int32_t m_cursorY = -1;
    int32_t m_placementZ = 0;
    int32_t m_currentZ = 0; // the z of the piece being created
    bool m_active = false;
};

extern CMultiPlacement* g_multiPlacement;
extern MultiComponentList* g_placementComponents;

// Start-up after the data files, and its destroyer.
void CreateMultiPlacementPreview();
void DestroyMultiPlacementPreview();
// Deletes every preview item: after each frame, and when a target cursor ends.
void ClearMultiPreviewItems();
