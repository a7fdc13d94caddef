/*
 * Preview pieces link themselves into one doubly linked list when built and unlink when destroyed.
 * The newest piece is the head, so a walk from GetPreviewListHead meets pieces in reverse order of
 * creation.
 */
#include "world/MultiPreviewItem.h"

#include "data/MultiPlacement.h"

namespace
{

CMultiPreviewItem* g_previewHead = nullptr;

} // namespace

CMultiPreviewItem::CMultiPreviewItem(uint16_t graphic, int32_t x, int32_t y, uint16_t hue, uint16_t tag)
    : m_tag(tag)
{
    InitStatic(graphic);
    SetHue(hue);
    m_previewNext = g_previewHead;
    if (g_previewHead != nullptr)
        g_previewHead->m_previewPrevious = this;
    g_previewHead = this;
    // Unless both placement globals are set, the piece goes to z 0.
    const int32_t z =
        g_placementComponents != nullptr && g_multiPlacement != nullptr ? g_multiPlacement->m_currentZ : 0;
    PlaceInWorld(x, y, z);
}

CMultiPreviewItem::~CMultiPreviewItem()
{
    if (!m_notPlaced)
        RemoveFromWorld();
    // A piece without a predecessor moves the head only if it is the head.
    if (m_previewPrevious != nullptr)
        m_previewPrevious->m_previewNext = m_previewNext;
    else if (g_previewHead == this)
        g_previewHead = m_previewNext;
    if (m_previewNext != nullptr)
        m_previewNext->m_previewPrevious = m_previewPrevious;
}

CMultiPreviewItem* GetPreviewListHead()
{
    return g_previewHead;
}
