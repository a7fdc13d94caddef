/*
 * Manages the life of items: their storage, their lookup by serial, and their place in the grid,
 * in a container or on a mobile's layer. The constructor links an item into a global list and a
 * hash index over it; the destructor takes it from its place and from both. PlaceInContainer and
 * EquipOn first remove an item from where it was, then set its owner, so it has one place at a
 * time. Containers own their contents and drawing slices and release them when destroyed. Name
 * helpers, map pins and graphic tests make up the rest.
 */
#include "world/Item.h"

#include "core/Log.h"
#include "data/Cliloc.h"
#include "data/ObjectSlice.h"
#include "render/Lighting.h"
#include "world/Mobile.h"
#include "world/MultiComponentList.h"
#include "world/TerrainSource.h"
#include "world/TileData.h"

#include <algorithm>
#include <memory>
#include <new>
#include <vector>

namespace
{

CItem* g_serialHead = nullptr;
uint64_t g_serialLinkCount = 0;
size_t g_serialListSize = 0;

// Storage for blocks of 64 plain items. An item is constructed when taken and destroyed when given back,
// so a released item no longer answers the liveness test while its memory stays in the pool.
class CItemStoragePool
{
public:
    static constexpr size_t kBlockSize = 64;
    void* Take()
    {
        if (m_free.empty())
        {
            auto block = std::make_unique<Slot[]>(kBlockSize);
            for (size_t i = kBlockSize; i-- > 0;)
                m_free.push_back(&block[i]);
            m_blocks.push_back(std::move(block));
        }
        void* const slot = m_free.back();
        m_free.pop_back();
        return slot;
    }
    // The item in the slot must already be destroyed; this only makes the memory available again.
    void Give(void* slot) { m_free.push_back(static_cast<Slot*>(slot)); }
    [[nodiscard]] size_t BlockCount() const { return m_blocks.size(); }

private:
    struct Slot
    {
        alignas(CItem) unsigned char bytes[sizeof(CItem)];
    };
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    std::vector<Slot*> m_free;
};

CItemStoragePool& ItemPool()
{
    static auto* pool = new CItemStoragePool; // lives for the run
    return *pool;
}

bool InRanges(uint16_t g, std::initializer_list<std::pair<uint16_t, uint16_t>> ranges)
{
    // Both bounds belong to the range, so {3616, 3616} matches one graphic.
    for (const auto& [low, high] : ranges)
        if (g >= low && g <= high)
            return true;
    return false;
}

} // namespace

CItem* NewItem(uint32_t serial, uint16_t graphic, uint8_t increment)
{
    void* const slot = ItemPool().Take();
    CItem* const item = new (slot) CItem(serial, graphic, increment);
    // Release reads this mark to choose between returning the slot and deleting the object.
    item->MarkPooled();
    return item;
}

size_t GetItemPoolBlockCount()
{
    return ItemPool().BlockCount();
}

CItem* GetSerialListHead()
{
    return g_serialHead;
}

size_t GetSerialListSize()
{
    return g_serialListSize;
}

// Every item of the serial list by serial: a hash table of buckets chained through the items, grown
// to keep at most one item per bucket on average. The list is linked at its head, so of items with the
// same serial the one linked last comes first in it.
class CSerialIndex
{
public:
    static void Insert(CItem* item)
    {
        // Grows before inserting: the first item makes 1024 buckets, and the 1025th makes 2048.
        if (m_buckets.empty() || m_count >= m_buckets.size())
            Grow();
        CItem*& bucket = m_buckets[BucketOf(item->m_serial)];
        item->m_serialIndexNext = bucket;
        bucket = item;
        ++m_count;
    }

    static void Remove(CItem* item)
    {
        if (m_buckets.empty())
            return;
        // The bucket comes from the item's present serial, so the serial must not change while the
        // item is indexed. Walking the links rather than the items treats the bucket head like any
        // later link.
        for (CItem** link = &m_buckets[BucketOf(item->m_serial)]; *link != nullptr;
             link = &(*link)->m_serialIndexNext)
            if (*link == item)
            {
                *link = item->m_serialIndexNext;
                item->m_serialIndexNext = nullptr;
                --m_count;
                return;
            }
    }

    [[nodiscard]] static CItem* Find(uint32_t serial)
    {
        if (m_buckets.empty())
            return nullptr;
        // Growing reorders the chains and SetSerial inserts again, so chain order says nothing
        // about age; among equal serials the highest link order wins, which is the one nearest the
        // list head.
        CItem* found = nullptr;
        for (CItem* item = m_buckets[BucketOf(serial)]; item != nullptr; item = item->m_serialIndexNext)
            if (item->m_serial == serial &&
                (found == nullptr || item->m_serialLinkOrder > found->m_serialLinkOrder))
                found = item;
        return found;
    }

private:
    static constexpr size_t kFirstBucketBits = 10;

    // The table must exist: with m_bucketBits at 0 the shift would be by 64, which is undefined,
    // so callers test for or make buckets first. With 10 bits the shift is 54 and the result
    // 0..1023.
    [[nodiscard]] static size_t BucketOf(uint32_t serial)
    {
        // Fibonacci hashing: serials come in runs, and the top bits of the product spread them.
        return static_cast<size_t>((serial * 0x9E3779B97F4A7C15ull) >> (64 - m_bucketBits));
    }

    static void Grow()
    {
        std::vector<CItem*> old = std::move(m_buckets);
        m_bucketBits = old.empty() ? kFirstBucketBits : m_bucketBits + 1;
        m_buckets.assign(size_t{1} << m_bucketBits, nullptr);
        for (CItem* chain : old)
            while (chain != nullptr)
            {
                // Saved first, since relinking overwrites the chain pointer. The items themselves
                // are reused, so m_count stays as it is.
                CItem* const next = chain->m_serialIndexNext;
                CItem*& bucket = m_buckets[BucketOf(chain->m_serial)];
                chain->m_serialIndexNext = bucket;
                bucket = chain;
                chain = next;
            }
    }

    static inline std::vector<CItem*> m_buckets;
    static inline size_t m_bucketBits = 0;
    static inline size_t m_count = 0;
};

CItem* FindInSerialList(uint32_t serial)
{
    return CSerialIndex::Find(serial);
}

void CItem::SetSerial(uint32_t serial)
{
    // Out of the index under the old serial and back under the new one; changing m_serial first
    // would make Remove search the wrong bucket. The item keeps its position in the list and its
    // link order.
    if (m_inSerialList)
        CSerialIndex::Remove(this);
    m_serial = serial;
    if (m_inSerialList)
        CSerialIndex::Insert(this);
}

CItem::CItem(uint32_t serial, uint16_t graphic, uint8_t increment) : m_serial(serial)
{
    m_graphic = static_cast<uint16_t>(graphic & 0x3FFF);
    m_graphicIncrement = increment;
    m_amount = 0;
    SetHue(0);
    SetPosition(-1, -1, 0);
    LinkSerialList();
}

CItem::~CItem()
{
    SetComponentList(nullptr);
    if (!m_notPlaced)
        CItem::RemoveFromWorld();
    UnlinkSerialList();
}

bool CItem::CanRelease() const
{
    return m_componentList == nullptr || m_componentList->AllowsRelease();
}

bool CItem::EnsureComponentList(int32_t multiId)
{
    // A list that is already there is kept, whatever multiId says; afterwards the pointer, not the
    // loader's return value, tells whether loading worked.
    if (m_componentList == nullptr)
        static_cast<void>(LoadMultiComponents(multiId, this));
    return m_componentList != nullptr;
}

void CItem::MoveMultiComponents(int32_t x, int32_t y, int32_t z)
{
    if (m_componentList != nullptr)
        m_componentList->PlaceComponents(x, y, z);
}

void CItem::SetComponentList(std::unique_ptr<CMultiComponentList> list)
{
    if (m_componentList != nullptr)
        m_componentList->Clear();
    m_componentList = std::move(list);
}

// The item is gone after this call, so callers must not touch it again. A pooled item is destroyed
// by hand because its memory belongs to a block and cannot be deleted on its own.
void CItem::Release()
{
    if (!m_pooled)
    {
        delete this;
        return;
    }
    this->~CItem();
    ItemPool().Give(this);
}

void CItem::LinkSerialList()
{
    m_serialPrevious = nullptr;
    m_serialNext = g_serialHead;
    if (g_serialHead != nullptr)
        g_serialHead->m_serialPrevious = this;
    g_serialHead = this;
    m_inSerialList = true;
    m_serialLinkOrder = ++g_serialLinkCount;
    ++g_serialListSize;
    CSerialIndex::Insert(this);
}

void CItem::UnlinkSerialList()
{
    // A second call does nothing, which the destructor relies on for containers that left the list
    // at construction.
    if (!m_inSerialList)
        return;
    CSerialIndex::Remove(this);
    if (m_serialPrevious != nullptr)
        m_serialPrevious->m_serialNext = m_serialNext;
    else
        g_serialHead = m_serialNext;
    if (m_serialNext != nullptr)
        m_serialNext->m_serialPrevious = m_serialPrevious;
    m_serialNext = nullptr;
    m_serialPrevious = nullptr;
    m_inSerialList = false;
    --g_serialListSize;
}

void CItem::SetGraphic(uint16_t graphic, uint8_t increment)
{
    m_graphic = static_cast<uint16_t>(graphic & 0x3FFF);
    m_graphicIncrement = increment;
    SetHue(m_hue); // the displayed graphic and hue follow the art remap
}

const CItem* CItem::GetOutermostOwner() const
{
    const CItem* item = this;
    // Bounded: an owner chain is never longer than the number of live items, and re-parenting refuses loops.
    for (int32_t depth = 0; item->m_owner != nullptr && depth < 1024; ++depth)
        item = item->m_owner;
    return item;
}

bool CItem::IsWithinRange(int32_t range, int32_t x, int32_t y) const
{
    // A held or worn item is as far away as whatever holds it outermost. A multi's reach widens
    // the range: 18 with a reach of 7 tests 25.
    const CItem* const outer = GetOutermostOwner();
    if (outer != this)
        return outer->IsWithinRange(range, x, y);
    if (m_componentList != nullptr)
        range += m_componentList->GetReach();
    return CWorldObject::IsWithinRange(range, x, y);
}

bool CItem::IsWorn() const
{
    if (m_owner == nullptr || !m_owner->IsMobile())
        return false;
    // Being owned by a mobile is not enough, as the slot must point back at this item; the layer
    // is tested before it is used as an index.
    const auto* const mobile = static_cast<const CMobile*>(m_owner);
    return m_layer < kLayerCount && mobile->GetLayerItem(m_layer) == this;
}

bool CItem::IsMovable() const
{
    // Status bit 0x20 overrides the weight. Otherwise 90 is still movable and 91 is not, and a
    // graphic without tile data counts as movable.
    if ((m_statusFlags & 0x20) != 0)
        return true;
    const StaticTileData* const tile = GetStaticTileData(m_graphic + m_graphicIncrement);
    return tile == nullptr || tile->weight <= 90;
}

void CItem::DetachFromOwner()
{
    CContainerItem* const owner = m_owner;
    if (owner == nullptr)
        return;
    // m_owner is cleared last because IsWorn reads it. Setting m_notPlaced is left to the caller.
    if (IsWorn())
    {
        auto* const mobile = static_cast<CMobile*>(owner);
        if (mobile->IsInGrid() && IsLightSource(*this))
            InvalidateLightRect(*this, *mobile, true);
        mobile->SetLayerSlot(m_layer, nullptr);
        owner->InvalidateOwnRect();
    }
    else
        owner->UnlinkContent(this);
    m_owner = nullptr;
}

void CItem::RemoveFromWorld()
{
    if (m_owner != nullptr)
    {
        DetachFromOwner();
        m_notPlaced = true;
        return;
    }
    CStaticObject::RemoveFromWorld();
}

bool CItem::PlaceInContainer(CContainerItem* container, int32_t x, int32_t y, int32_t z)
{
    if (container == nullptr || static_cast<CItem*>(container) == this)
        return false;
    // Refusing loops here keeps the walks up the owner chain finite; the checks come before the
    // removal, so a refused item stays where it was.
    if (IsContainer() && static_cast<const CContainerItem*>(this)->Holds(container))
    {
        LogError("container %08X lies inside item %08X: not put there", container->GetSerial(), m_serial);
        return false;
    }
    if (!m_notPlaced)
        RemoveFromWorld();
    // Read after the removal, since the item may have been this container's first content. Graphic
    // 11000 sorts by rising x, 4006 by falling y, a spellbook by rising amount; elsewhere the
    // newest item goes first. An equal value goes in front: x 30 into 10, 30, 50 gives 10, new 30,
    // 30, 50.
    CItem* before = container->m_firstContent;
    if (container->GetGraphic() == 11000)
        while (before != nullptr && before->GetX() < x)
            before = before->m_contentNext;
    else if (container->GetGraphic() == 4006)
        while (before != nullptr && before->GetY() > y)
            before = before->m_contentNext;
    else if (container->IsSpellbookContainer())
        while (before != nullptr && before->GetAmount() < m_amount)
            before = before->m_contentNext;
    container->InsertContentBefore(this, before);
    m_owner = container;
    SetPosition(x, y, z);
    m_notPlaced = false;
    if (container->IsCorpse() && container->GetOwner() == nullptr && container->IsInGrid())
        container->InsertIntoGrid(); // its drawn contents follow
    return true;
}

bool CItem::EquipOn(CMobile* mobile, uint8_t layer)
{
    if (mobile == nullptr || layer >= kLayerCount)
    {
        LogError("layer %u of item %08X is past the slots: not equipped", layer, m_serial);
        return false;
    }
    if (static_cast<CItem*>(mobile) == this ||
        (IsContainer() && static_cast<CContainerItem*>(this)->Holds(mobile)))
        return false;
    // Out of the world, a container or another layer first, so that no list keeps a stale link.
    if (!m_notPlaced)
        RemoveFromWorld();
    // Looked up after the removal, which empties this slot if the item was already worn in it.
    // Another item found here is destroyed, and its destructor clears the slot before the new item
    // takes it.
    CItem* const previous = mobile->GetLayerItem(layer);
    if (previous != nullptr && previous != this)
        previous->Release();
    m_layer = layer;
    mobile->SetLayerSlot(layer, this);
    m_owner = mobile;
    m_notPlaced = false;
    if (layer == 1 || layer == 2)
        mobile->m_holdsItem = true;
    if (layer == kLayerMount)
        mobile->m_mounted = true;
    mobile->InvalidateOwnRect();
    mobile->InvalidateLights();
    return true;
}

// Expands the %plural/singular% blocks: "loa%ves/f%" gives "loaves" or "loaf", and "arrow%s%"
// gives "arrows" or "arrow". A block left open runs to the end of the name.
std::string ParseTileName(const char* name, size_t size, bool plural)
{
    std::string out;
    size_t i = 0;
    // Reads past size give a terminator, so a name filling its whole field needs no zero at the
    // end.
    const auto at = [&](size_t k) { return k < size ? name[k] : '\0'; };
    while (i < size && name[i] != '\0')
    {
        if (name[i] != '%')
        {
            out.push_back(name[i++]);
            continue;
        }
        ++i; // the block: %plural/singular%
        std::string pluralPart;
        std::string singularPart;
        while (at(i) != '\0' && at(i) != '/' && at(i) != '%')
            pluralPart.push_back(name[i++]);
        if (at(i) == '/')
        {
            ++i;
            while (at(i) != '\0' && at(i) != '%')
                singularPart.push_back(name[i++]);
        }
        if (at(i) == '%')
            ++i;
        out += plural ? pluralPart : singularPart;
    }
    return out;
}

std::string GetTileDataItemName(int32_t graphic, bool plural)
{
    const StaticTileData* const tile = GetStaticTileData(graphic);
    if (tile == nullptr)
        return {};
    std::string name = ParseTileName(tile->name, sizeof tile->name, plural);
    if (plural)
        return name;
    // Both article bits together mean "the", so they are tested as one value; a plural name has
    // returned above without an article.
    switch (tile->flags & (tileflag::kArticleA | tileflag::kArticleAn))
    {
    case tileflag::kArticleA:
        return "a " + name;
    case tileflag::kArticleAn:
        return "an " + name;
    case tileflag::kArticleA | tileflag::kArticleAn:
        return "the " + name;
    default:
        return name;
    }
}

std::string CItem::GetTileName() const
{
    const int32_t graphic = m_graphic + m_graphicIncrement;
    const StaticTileData* const tile = GetStaticTileData(graphic);
    if (tile == nullptr)
        return {};
    return GetTileDataItemName(graphic, (tile->flags & tileflag::kPlural) != 0 && m_amount > 1);
}

CWideString CItem::GetDisplayName() const
{
    return GetDisplayNameOf(m_graphic, m_graphicIncrement, m_amount);
}

CWideString GetDisplayNameOf(uint16_t graphic, uint8_t increment, uint16_t amount)
{
    CWideString name;
    // Graphic 3821 reads text 1023821; the increment only affects which tile's flags are tested
    // below.
    GetClilocString(name, 1020000 + graphic, true);
    const StaticTileData* const tile = GetStaticTileData(graphic + increment);
    if (tile != nullptr && (tile->flags & tileflag::kPlural) != 0 && amount > 1 &&
        !IsPlainNameGraphic(graphic))
    {
        name += u" : ";
        name.AppendNumber(amount);
    }
    return name;
}

CContainerItem::CContainerItem(uint32_t serial, uint16_t graphic, uint8_t increment, bool keepInSerialList)
    : CItem(serial, graphic, increment)
{
    // The base constructor has linked the item already, so staying out means unlinking again.
    if (!keepInSerialList)
        UnlinkSerialList();
}

CContainerItem::~CContainerItem()
{
    if (!m_notPlaced)
        CItem::RemoveFromWorld();
    // Slices and contents belong to the container part, so they go before the base destructor
    // runs.
    ReleaseSlices();
    ReleaseContents();
}

void CContainerItem::RemoveFromGrid()
{
    // Slices sit in cells of their own, further down the diagonal, and would be left behind there.
    ReleaseSlices();
    CItem::RemoveFromGrid();
}

void CContainerItem::LinkSlice(CObjectSlice* slice)
{
    slice->m_previousSlice = nullptr;
    slice->m_nextSlice = m_firstSlice;
    if (m_firstSlice != nullptr)
        m_firstSlice->m_previousSlice = slice;
    m_firstSlice = slice;
}

void CContainerItem::UnlinkSlice(CObjectSlice* slice)
{
    if (slice->m_previousSlice != nullptr)
        slice->m_previousSlice->m_nextSlice = slice->m_nextSlice;
    else if (m_firstSlice == slice)
        m_firstSlice = slice->m_nextSlice;
    if (slice->m_nextSlice != nullptr)
        slice->m_nextSlice->m_previousSlice = slice->m_previousSlice;
    slice->m_nextSlice = nullptr;
    slice->m_previousSlice = nullptr;
    slice->m_parent = nullptr;
}

void CContainerItem::ReleaseSlices()
{
    // Release must take the slice out through UnlinkSlice, or this loop would not end.
    while (m_firstSlice != nullptr)
        m_firstSlice->Release();
}

void CContainerItem::InsertSlices(int32_t column, int32_t row)
{
    constexpr int32_t kBandRows = 44;
    constexpr int32_t kMaxSlices = 32; // far more than the tallest picture needs
    const int32_t bottom = m_rect.bottom;
    // One slice per 44-row band from the base line down, each one cell further along the diagonal.
    // With a base line of 100 and a bottom of 210 the bands are 100..144, 144..188 and 188..210,
    // and the next top, 232, ends the loop.
    for (int32_t n = 1; n <= kMaxSlices && m_baseLine + kBandRows * (n - 1) < bottom; ++n)
    {
        const int32_t top = m_baseLine + kBandRows * (n - 1);
        auto* const slice =
            new CObjectSlice(column + n, row + n, top, std::min(top + kBandRows, bottom), this);
        slice->InsertIntoCell(column + n, row + n);
    }
}

void CContainerItem::ReleaseContents()
{
    while (m_firstContent != nullptr)
    {
        CItem* const item = m_firstContent;
        // Unlinked and marked as unplaced before the release, so that the item's destructor does
        // not reach back into a container that is being destroyed.
        UnlinkContent(item);
        item->m_owner = nullptr;
        item->m_notPlaced = true;
        item->Release();
    }
}

void DeleteContainerContents(CContainerItem* container)
{
    // Here the container lives on: each item's destructor detaches it from the owner, which moves
    // the first content along and ends the loop.
    if (IsLiveObject(container))
        while (CItem* const item = container->GetFirstContent())
            item->Release();
}

void CContainerItem::InsertContentBefore(CItem* item, CItem* before)
{
    item->m_contentNext = before;
    if (before == nullptr)
    {
        CItem* last = m_firstContent;
        while (last != nullptr && last->m_contentNext != nullptr)
            last = last->m_contentNext;
        item->m_contentPrevious = last;
        if (last != nullptr)
            last->m_contentNext = item;
        else
            m_firstContent = item;
        return;
    }
    item->m_contentPrevious = before->m_contentPrevious;
    if (before->m_contentPrevious != nullptr)
        before->m_contentPrevious->m_contentNext = item;
    else
        m_firstContent = item;
    before->m_contentPrevious = item;
}

void CContainerItem::UnlinkContent(CItem* item)
{
    if (item->m_contentPrevious != nullptr)
        item->m_contentPrevious->m_contentNext = item->m_contentNext;
    else if (m_firstContent == item)
        m_firstContent = item->m_contentNext;
    if (item->m_contentNext != nullptr)
        item->m_contentNext->m_contentPrevious = item->m_contentPrevious;
    item->m_contentNext = nullptr;
    item->m_contentPrevious = nullptr;
}

int32_t CContainerItem::CountContents() const
{
    int32_t count = 0;
    for (const CItem* item = m_firstContent; item != nullptr; item = item->GetContentNext())
        ++count;
    return count;
}

bool CContainerItem::Holds(const CItem* item) const
{
    // Starts at the item's owner, so an item does not hold itself; nested holders count at any
    // depth up to the bound of 1024, and null gives false.
    for (int32_t depth = 0; item != nullptr && depth < 1024; ++depth)
    {
        item = item->GetOwner();
        if (item == this)
            return true;
    }
    return false;
}

CCorpse::CCorpse(uint32_t serial, uint16_t graphic) : CContainerItem(serial, graphic, 0) {}

bool CCorpse::SetLayerSerial(uint8_t layer, uint32_t serial)
{
    if (layer >= kLayerCount)
    {
        LogError("corpse layer %u is past the slots: ignored", layer);
        return false;
    }
    m_layerSerials[layer] = serial;
    return true;
}

uint32_t CCorpse::GetLayerSerial(uint8_t layer) const
{
    return layer < kLayerCount ? m_layerSerials[layer] : 0;
}

CMapItem::CMapItem(uint32_t serial, uint16_t graphic, uint8_t increment) : CItem(serial, graphic, increment)
{
}

// Operation 1 appends, 2 inserts, 3 replaces, 4 deletes and 5 clears; others change nothing. A bad
// index or a full list leaves the pins alone, and the answer is the count afterwards.
int32_t CMapItem::EditPins(int32_t operation, int32_t index, int16_t x, int16_t y)
{
    const Pin pin{x, y};
    switch (operation)
    {
    case 1:
        if (m_pinCount < kMaxPins)
            m_pins[m_pinCount++] = pin;
        return m_pinCount;
    case 2:
        // An index equal to the count is allowed and appends.
        if (index < 0 || index > m_pinCount || m_pinCount >= kMaxPins)
            return m_pinCount;
        // From the top down, so no pin is overwritten before it has moved: inserting at 1 among 3
        // pins moves 2 to 3, then 1 to 2.
        for (int32_t i = m_pinCount; i > index; --i)
            m_pins[i] = m_pins[i - 1];
        m_pins[index] = pin;
        return ++m_pinCount;
    case 3:
        if (index >= 0 && index < m_pinCount)
            m_pins[index] = pin;
        return m_pinCount;
    case 4:
        if (index < 0 || index >= m_pinCount)
            return m_pinCount;
        for (int32_t i = index; i + 1 < m_pinCount; ++i)
            m_pins[i] = m_pins[i + 1];
        return --m_pinCount;
    case 5:
        m_pinCount = 0;
        return 0;
    default:
        return m_pinCount;
    }
}

bool IsFleshGraphicId(uint16_t g)
{
    return InRanges(g, {{6941, 6942}, {7389, 7408}, {7583, 7588}, {7597, 7602}});
}

bool IsBloodGraphicId(uint16_t g)
{
    return InRanges(g, {{3616, 3616},
                        {3618, 3619},
                        {4379, 4385},
                        {4622, 4630},
                        {4650, 4656},
                        {4677, 4685},
                        {4702, 4705},
                        {4719, 4722},
                        {4728, 4731},
                        {5701, 5701},
                        {7367, 7388},
                        {7409, 7442},
                        {7570, 7582}});
}

bool IsPileArtGraphic(uint16_t g)
{
    return g == 654 || g == 3821 || g == 3824;
}

// GetDisplayNameOf shows these graphics without the amount.
bool IsPlainNameGraphic(uint16_t g)
{
    return InRanges(g, {{3827, 3833}, {7981, 8050}, {8800, 8828}, {11601, 11616}});
}
