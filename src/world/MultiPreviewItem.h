#pragma once

#include "world/StaticObject.h"

#include <cstdint>

// One piece of a multi placement preview: a static-like object shown at a cell for one frame, kept in the
// preview list. It takes the placement's current z and places itself in the world.
class CMultiPreviewItem final : public CStaticObject
{
public:
    CMultiPreviewItem(uint16_t graphic, int32_t x, int32_t y, uint16_t hue, uint16_t tag);
    ~CMultiPreviewItem() override;
    CMultiPreviewItem(const CMultiPreviewItem&) = delete;
    CMultiPreviewItem& operator=(const CMultiPreviewItem&) = delete;

    [[nodiscard]] uint16_t GetTag() const { return m_tag; }
    [[nodiscard]] CMultiPreviewItem* GetPreviewNext() const { return m_previewNext; }

private:
    uint16_t m_tag = 0;
    CMultiPreviewItem* m_previewNext = nullptr;
    CMultiPreviewItem* m_previewPrevious = nullptr;
};

[[nodiscard]] CMultiPreviewItem* GetPreviewListHead();
