#pragma once

#include "core/WideString.h"
#include "world/StaticObject.h"

#include <cstdint>
#include <memory>
#include <string>

class CContainerItem;
class CMobile;
class CMultiComponentList;
class CObjectSlice;

// A dynamic item sent by the server: it has a serial (linked in the store's serial list), and lies in the
// world, inside a container or on a mobile's layer. Plain items come from a pool of blocks of 64; the other
// kinds are heap objects.
class CItem : public CStaticObject
{
public:
    CItem(uint32_t serial, uint16_t graphic, uint8_t increment);
    ~CItem() override;

    void Release() override;
    void RemoveFromWorld() override;
    [[nodiscard]] bool IsRemovedWithCell() const override { return true; }
    [[nodiscard]] bool CanRelease() const override;
    [[nodiscard]] bool IsWithinRange(int32_t range, int32_t x, int32_t y) const override;

    [[nodiscard]] virtual bool IsCorpse() const { return false; }
    [[nodiscard]] virtual bool IsMapItem() const { return false; }
    [[nodiscard]] bool IsWorn() const;
    [[nodiscard]] virtual bool IsMovable() const;
    [[nodiscard]] virtual bool IsSpellbookContainer() const { return false; }

    // Into a container at (x, y, z) in its coordinates, in the order its kind keeps. A container that is
    // this item or lies inside it is refused (false).
    bool PlaceInContainer(CContainerItem* container, int32_t x, int32_t y, int32_t z);
    // On a mobile's layer 0..29; a layer past the slots is refused (false). The previous occupant of the
    // layer is released.
    bool EquipOn(CMobile* mobile, uint8_t layer);
    virtual void SetStatusFlags(uint8_t flags) { m_statusFlags = flags; }

    // The tile data name, plural by amount, with its article when singular.
    [[nodiscard]] std::string GetTileName() const;
    // The cliloc name of the graphic, with " : " and the amount for a stack (some graphics excepted).
    [[nodiscard]] CWideString GetDisplayName() const;

    [[nodiscard]] uint32_t GetSerial() const { return m_serial; }
    // The serial index follows the change.
    void SetSerial(uint32_t serial);
    [[nodiscard]] CContainerItem* GetOwner() const { return m_owner; }
    // The outermost holder (this item when it lies in the world).
    [[nodiscard]] const CItem* GetOutermostOwner() const;
    [[nodiscard]] uint8_t GetStatusFlags() const { return m_statusFlags; }
    [[nodiscard]] uint8_t GetLayer() const { return m_layer; }
    [[nodiscard]] uint8_t GetDirection() const { return m_direction; }
    void SetDirection(uint8_t direction) { m_direction = direction; }
    void SetGraphic(uint16_t graphic, uint8_t increment);
    void SetGraphicIncrement(uint8_t increment) { m_graphicIncrement = increment; }
    [[nodiscard]] CItem* GetSerialNext() const { return m_serialNext; }
    // A multi's pieces: built from the multi's records when the item has no list yet; false without one.
    bool EnsureComponentList(int32_t multiId);
    void MoveMultiComponents(int32_t x, int32_t y, int32_t z);
    [[nodiscard]] CMultiComponentList* GetComponentList() const { return m_componentList.get(); }
    // Clears the old list (its pieces released unless kept) and takes the new one, or none.
    void SetComponentList(std::unique_ptr<CMultiComponentList> list);
    [[nodiscard]] CItem* GetContentNext() const { return m_contentNext; }
    [[nodiscard]] bool IsPooled() const { return m_pooled; }
    void MarkPooled() { m_pooled = true; }
    // The level of the server's personal-light packet for this object.
    [[nodiscard]] int32_t GetPersonalLight() const { return m_personalLight; }
    void SetPersonalLight(int32_t level) { m_personalLight = level; }

protected:
    friend class CContainerItem;
    friend class CMobile;
    friend class CSerialIndex;
    void LinkSerialList();
    void UnlinkSerialList();
    // Takes the item out of its holder's contents or layer slot (no redraws).
    void DetachFromOwner();

    uint32_t m_serial = 0;
    CContainerItem* m_owner = nullptr;
    CItem* m_serialNext = nullptr;
    CItem* m_serialPrevious = nullptr;
    CItem* m_serialIndexNext = nullptr; // the next item in this item's bucket of the serial index
    uint64_t m_serialLinkOrder = 0;     // when it was linked: the newest of equal serials comes first
    CItem* m_contentNext = nullptr;
    CItem* m_contentPrevious = nullptr;
    uint8_t m_statusFlags = 0;
    uint8_t m_layer = 0;
    int32_t m_personalLight = 0;
    bool m_pooled = false;
    bool m_inSerialList = false;
    std::unique_ptr<CMultiComponentList> m_componentList;
};

// An item that holds others (tile flag 0x200000); corpses, spellbooks and mobiles derive from it.
class CContainerItem : public CItem
{
public:
    CContainerItem(uint32_t serial, uint16_t graphic, uint8_t increment, bool keepInSerialList = true);
    ~CContainerItem() override;

    [[nodiscard]] bool IsContainer() const override { return true; }
    [[nodiscard]] int32_t GetCellShift() const override { return m_cellShift; }
    // The screen row of the feet (world pixels), set with the rectangle by the bounds of corpses and mobiles.
    [[nodiscard]] int32_t GetBaseLine() const { return m_baseLine; }
    [[nodiscard]] bool IsSpellbookContainer() const override
    {
        return m_graphic == 3834 || m_graphic == 3643;
    }
    [[nodiscard]] CItem* GetFirstContent() const { return m_firstContent; }
    [[nodiscard]] int32_t CountContents() const;
    // True when the item lies in this container, at any depth.
    [[nodiscard]] bool Holds(const CItem* item) const;
    // Slices go before the object leaves the grid.
    void RemoveFromGrid() override;
    [[nodiscard]] CObjectSlice* GetFirstSlice() const { return m_firstSlice; }
    void ReleaseSlices();

protected:
    friend class CItem;
    void InsertContentBefore(CItem* item, CItem* before);
    void UnlinkContent(CItem* item);
    void ReleaseContents();

    friend class CObjectSlice;
    // New slices are linked at the head.
    void LinkSlice(CObjectSlice* slice);
    void UnlinkSlice(CObjectSlice* slice);
    // The bands of 44 rows from the base line down to the picture's bottom, each in the cell n steps down
    // and right of (column, row).
    void InsertSlices(int32_t column, int32_t row);

    CItem* m_firstContent = nullptr;
    CObjectSlice* m_firstSlice = nullptr;
    int32_t m_baseLine = 0;
    int32_t m_cellShift = 0;
};

// Releases every item of the container's contents, first to last.
void DeleteContainerContents(CContainerItem* container);

// A corpse (graphic 0x2006); it keeps its body in the amount and the serials worn at death per layer.
class CCorpse final : public CContainerItem
{
public:
    static constexpr int32_t kLayerCount = 26;
    CCorpse(uint32_t serial, uint16_t graphic);
    [[nodiscard]] bool IsCorpse() const override { return true; }
    [[nodiscard]] uint32_t GetTileFlags() const override { return 0; }
    [[nodiscard]] int32_t GetHeight() const override { return 6; }
    // Drawn from the death frame of its body with the equipment it holds (render/CorpseDrawing.cpp).
    void Draw(const Rectangle& clip) override;
    void ComputeBounds() override;
    void InsertIntoGrid() override;
    [[nodiscard]] bool HitTest(int32_t dx, int32_t dy) const override;
    // The body of the corpse is kept in its amount.
    [[nodiscard]] uint16_t GetCorpseBody() const { return m_amount; }
    // The contents item worn on the layer at death, or null.
    [[nodiscard]] CItem* GetLayerContent(uint8_t layer) const;
    // A layer past the 26 slots is refused.
    bool SetLayerSerial(uint8_t layer, uint32_t serial);
    [[nodiscard]] uint32_t GetLayerSerial(uint8_t layer) const;

private:
    uint32_t m_layerSerials[kLayerCount] = {};
};

// A map item (tile flag 0x100000) with its pins.
class CMapItem final : public CItem
{
public:
    static constexpr int32_t kMaxPins = 256;
    CMapItem(uint32_t serial, uint16_t graphic, uint8_t increment);
    [[nodiscard]] bool IsMapItem() const override { return true; }
    // 1 append, 2 insert at index, 3 set at index, 4 remove at index, 5 remove all; the pin count after it.
    // An index past the pins (or a full list) changes nothing.
    int32_t EditPins(int32_t operation, int32_t index, int16_t x, int16_t y);
    struct Pin
    {
        int16_t x;
        int16_t y;
    };
    [[nodiscard]] int32_t GetPinCount() const { return m_pinCount; }
    [[nodiscard]] Pin GetPin(int32_t index) const { return m_pins[index]; }

private:
    Pin m_pins[kMaxPins] = {};
    int32_t m_pinCount = 0;
};

// A pooled plain item, linked at the head of the serial list.
[[nodiscard]] CItem* NewItem(uint32_t serial, uint16_t graphic, uint8_t increment);
[[nodiscard]] size_t GetItemPoolBlockCount();

// The serial list: every item and mobile (the player's mobile included).
[[nodiscard]] CItem* GetSerialListHead();
[[nodiscard]] size_t GetSerialListSize();
// The first item of the serial list with the serial, null when none has it; in constant time, from an
// index kept beside the list.
[[nodiscard]] CItem* FindInSerialList(uint32_t serial);

// Graphic predicates on raw graphics.
[[nodiscard]] bool IsFleshGraphicId(uint16_t graphic);
[[nodiscard]] bool IsBloodGraphicId(uint16_t graphic);
[[nodiscard]] bool IsPileArtGraphic(uint16_t graphic);
[[nodiscard]] bool IsPlainNameGraphic(uint16_t graphic);
// The display name rule of items, for any object drawn from static art (statics too).
[[nodiscard]] CWideString GetDisplayNameOf(uint16_t graphic, uint8_t increment, uint16_t amount);

// The singular or plural form of a tile data name (at most 20 bytes, not necessarily terminated).
[[nodiscard]] std::string ParseTileName(const char* name, size_t size, bool plural);
// The item name of a static graphic from the tile data: the plural form, or the singular with its article
// ("a ", "an " or "the " by the tile flags). Empty for a graphic past the table.
[[nodiscard]] std::string GetTileDataItemName(int32_t graphic, bool plural);
