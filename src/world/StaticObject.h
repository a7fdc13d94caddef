#pragma once

#include "render/ImageFormats.h"
#include "render/SpanRoutines.h"
#include "render/WorldObject.h"

#include <cstdint>

class CGump;

// An object drawn from static art: the statics of the map, and (later) items and everything derived from
// them. Placed objects are linked in the world list; plain statics come from a pool of blocks of 512.
class CStaticObject : public CWorldObject
{
public:
    CStaticObject() = default;
    ~CStaticObject() override;

    // Defaults of a new static of the graphic: amount and hue from its tile data.
    void InitStatic(uint16_t graphic);

    void Release() override;
    void Draw(const Rectangle& clip) override;
    void DrawWithAddedTileFlags(const Rectangle& clip, uint32_t flags) override;
    void ComputeBounds() override;
    void InsertIntoGrid() override;
    [[nodiscard]] bool IsStaticKind() const override { return true; }
    [[nodiscard]] bool IsRemovedWithCell() const override { return false; }
    [[nodiscard]] uint32_t GetTileFlags() const override;
    void RemoveFromWorld() override;
    [[nodiscard]] bool IsMultiComponent() const override { return (m_multiComponentFlags & 1) != 0; }
    [[nodiscard]] int32_t GetHeight() const override;
    // The altitude one stands on: z + height, half the height for stairs and bridges (tile flag 0x400).
    [[nodiscard]] int32_t GetTopZ() const override;
    [[nodiscard]] bool IsHidden() const override;
    [[nodiscard]] bool HitTest(int32_t dx, int32_t dy) const override;

    // Links at the tail of the world list and into the grid at (x, y, z).
    virtual void PlaceInWorld(int32_t x, int32_t y, int32_t z);
    virtual void MoveObjectTo(int32_t x, int32_t y, int32_t z);
    void MarkMultiComponent() { m_multiComponentFlags |= 1; }
    // A multi piece shows its design's hue as it stands.
    void SetPieceHue(uint16_t hue)
    {
        m_hue = hue;
        m_displayedHue = hue;
    }
    [[nodiscard]] CStaticObject* GetComponentNext() const { return m_componentNext; }
    // The art drawn and picked: none above 0x4000; pile art by amount; else static art of graphic +
    // increment.
    [[nodiscard]] virtual const StaticArtImage* GetImage() const;
    [[nodiscard]] bool IsDrawnTwice() const;
    [[nodiscard]] bool UsesPileArt() const;

    [[nodiscard]] uint16_t GetGraphic() const { return m_graphic; }
    // A light source's light number (statics keep it where items keep their direction).
    [[nodiscard]] uint8_t GetLightIndex() const { return m_direction; }
    void SetLightIndex(uint8_t number) { m_direction = number; }
    [[nodiscard]] uint16_t GetDisplayedGraphic() const { return m_displayedGraphic; }
    [[nodiscard]] uint8_t GetGraphicIncrement() const { return m_graphicIncrement; }
    void SetGraphicIncrementForAnimation(uint8_t increment) { m_graphicIncrement = increment; }
    [[nodiscard]] uint16_t GetAmount() const { return m_amount; }
    void SetAmount(uint16_t amount) { m_amount = amount; }
    [[nodiscard]] uint16_t GetHue() const { return m_hue; }
    [[nodiscard]] uint16_t GetDisplayedHue() const { return m_displayedHue; }
    // The hue, and the displayed hue by the art.def rule: the table's hue when it lists the art and the hue
    // is 0.
    void SetHue(uint16_t hue);
    [[nodiscard]] bool IsNotPlaced() const { return m_notPlaced; }
    [[nodiscard]] bool IsFoliageHidden() const { return m_foliageHidden; }

    // An 8-bit overhead text over the object, after its earlier texts are trimmed to two (AddBark) or every
    // earlier text that is not kept is deleted (ReplaceBark).
    void AddBark(const char* text, uint16_t hue, int32_t font, CGump* related, bool keep);
    void ReplaceBark(const char* text, uint16_t hue, int32_t font, CGump* related, bool keep);

    [[nodiscard]] CStaticObject* GetWorldNext() const { return m_worldNext; }
    [[nodiscard]] CStaticObject* GetAnimatedNext() const { return m_animatedNext; }
    [[nodiscard]] bool IsInAnimatedList() const { return m_inAnimatedList; }

protected:
    uint16_t m_graphic = 0;
    uint16_t m_displayedGraphic = 0;
    uint8_t m_graphicIncrement = 0;
    uint16_t m_amount = 0;
    uint16_t m_hue = 0;
    uint16_t m_displayedHue = 0;
    CStaticObject* m_worldNext = nullptr;
    CStaticObject* m_worldPrevious = nullptr;
    bool m_notPlaced = true;
    // Foliage in front of the player, as the last roof cut-off update found it.
    mutable bool m_foliageHidden = false;
    uint8_t m_direction = 0;
    uint8_t m_multiComponentFlags = 0;
    CStaticObject* m_animatedNext = nullptr;
    CStaticObject* m_animatedPrevious = nullptr;
    bool m_inAnimatedList = false;
    CStaticObject* m_componentNext = nullptr;
    CStaticObject* m_componentPrevious = nullptr;
    bool m_inComponentList = false;

private:
    friend void AddToComponentList(CStaticObject* object);
    friend void RemoveFromComponentList(CStaticObject* object);
    void UnlinkFromWorldList();
    void LinkAnimatedList();
    void UnlinkAnimatedList();
    // Displayed graphic and hue from the art remap table (the graphic and hue themselves when it does not
    // list the art).
    void ApplyArtDefRule();
    void DrawWithFlags(const Rectangle& clip, uint32_t flags);
};

[[nodiscard]] CStaticObject* NewStaticObject(uint16_t graphic);
[[nodiscard]] size_t GetStaticPoolBlockCount();
// The head of the world list (every placed object not inside a container).
[[nodiscard]] CStaticObject* GetWorldListHead();
// The animated-tile list: placed objects whose graphic has tile flag 0x1000000.
[[nodiscard]] CStaticObject* GetAnimatedListHead();
// The multi-component list: every multi piece, linked at the head; the store places and removes them by
// range.
void AddToComponentList(CStaticObject* object);
void RemoveFromComponentList(CStaticObject* object);
[[nodiscard]] CStaticObject* GetComponentListHead();
// One step of the animated tiles: each shown one whose frame changes takes its new increment.
void StepAnimatedTiles();
// The span routine of a drawing mode (tile flags masked with 0x60008, plus 2 when hued); null draws nothing.
[[nodiscard]] SpanRoutine SelectStaticSpanRoutine(uint32_t mode);
