/*
 * Builds the static pieces that make up a multi, such as a house, and puts them into or takes them
 * out of the world. Pieces come either from the data file, through ReadMultiRecords and
 * LoadMultiComponents, or from a design, through BuildMultiFromDesign; both hand each piece to
 * CreateMultiComponentObject. The first piece becomes the item itself, and the others are separate
 * objects that the item's component list holds by their offsets and releases. SetMultiGraphic
 * switches or moves a multi, while PlaceMultiPiecesByRange places pieces by their distance from
 * the view centre.
 */
#include "world/MultiComponentList.h"

#include "core/Liveness.h"
#include "core/Log.h"
#include "data/DataFiles.h"
#include "gump/GumpManager.h"
#include "windows/character/CharacterServices.h"
#include "world/Item.h"
#include "world/StaticObject.h"
#include "world/Terrain.h"

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace
{

constexpr int32_t kPieceRange = 18;

int16_t Read16(const uint8_t* p)
{
    // Low byte first and signed: the bytes FE FF give -2, as offsets to the west or north need.
    return static_cast<int16_t>(p[0] | (p[1] << 8));
}

uint32_t Read32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | (static_cast<uint32_t>(p[1]) << 8) |
           (static_cast<uint32_t>(p[2]) << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

uint16_t ReadBig16(const uint8_t* p)
{
    return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

void PutLittle(std::vector<uint8_t>& out, uint32_t value, int32_t bytes)
{
    for (int32_t i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

bool IsMultiOffsetInRange(int64_t dx, int64_t dy)
{
    // Both limits are inclusive, and the axes are tested separately, so the allowed area is a
    // square.
    return std::llabs(dx) <= kMaxMultiOffset && std::llabs(dy) <= kMaxMultiOffset;
}

uint16_t CMultiComponentList::GraphicOf(const Node& node)
{
    // The node must hold an object; unlike the searches below, this does not test for null.
    return node.object->GetGraphic();
}

CMultiComponentList::CMultiComponentList(CItem* owner, int32_t multiId) : m_multiId(multiId), m_owner(owner)
{
}

CMultiComponentList::~CMultiComponentList()
{
    Clear();
}

// The list takes over the object: Clear releases it unless the components are to be kept.
void CMultiComponentList::Append(CStaticObject* object, int16_t dx, int16_t dy, int16_t dz)
{
    m_nodes.push_back(Node{object, dx, dy, dz});
}

void CMultiComponentList::PlaceComponents(int32_t x, int32_t y, int32_t z)
{
    for (const Node& node : m_nodes)
    {
        if (node.object == nullptr)
            continue;
        // A piece that already stands in the world is taken out first, so that it is not placed a
        // second time from its old position.
        if (!node.object->IsNotPlaced())
            node.object->RemoveFromWorld();
        node.object->PlaceInWorld(x + node.dx, y + node.dy, z + node.dz);
    }
    m_placed = true;
    // The radar shows the pieces where they stand now.
    if (IsLiveObject(g_radarGump))
        RenderRadarMap(g_radarGump, true);
}

void CMultiComponentList::Clear()
{
    // The objects are released before the nodes go, as the nodes hold the list's pointers to them.
    // The multi id is lost too, so a caller that still needs it must read it first.
    if (!m_keepComponents)
        for (const Node& node : m_nodes)
            if (node.object != nullptr)
                node.object->Release();
    m_nodes.clear();
    m_placed = false;
    m_multiId = -1;
}

// The hue is not compared, so the first piece with this graphic at the offset is returned. The
// pointer leads into the list itself and must not outlive the node.
const CMultiComponentList::Node* CMultiComponentList::Find(int16_t dx, int16_t dy, int16_t dz,
                                                           uint16_t graphic) const
{
    for (const Node& node : m_nodes)
        if (node.dx == dx && node.dy == dy && node.dz == dz && node.object != nullptr &&
            node.object->GetGraphic() == graphic)
            return &node;
    return nullptr;
}

// Takes away one piece at most, and only if the hue matches as well; a second identical piece
// stays.
bool CMultiComponentList::RemoveComponent(uint16_t graphic, uint16_t hue, int16_t dx, int16_t dy, int16_t dz)
{
    for (auto it = m_nodes.begin(); it != m_nodes.end(); ++it)
        if (it->dx == dx && it->dy == dy && it->dz == dz && it->object != nullptr &&
            it->object->GetGraphic() == graphic && it->object->GetHue() == hue)
        {
            it->object->Release();
            m_nodes.erase(it);
            return true;
        }
    return false;
}

// Clears the whole offset whatever the graphic or hue, including nodes without an object. The
// iterator moves on through the result of erase, since the erased one is no longer valid.
void CMultiComponentList::RemoveComponentsAt(int16_t dx, int16_t dy, int16_t dz)
{
    for (auto it = m_nodes.begin(); it != m_nodes.end();)
    {
        if (it->dx == dx && it->dy == dy && it->dz == dz)
        {
            if (it->object != nullptr)
                it->object->Release();
            it = m_nodes.erase(it);
        }
        else
            ++it;
    }
}

bool ReadMultiRecords(int32_t multiId, std::vector<MultiRecord>& records)
{
    records.clear();
    int32_t length = 0;
    const uint8_t* const data =
        GetIndexedRecord(datarow::kMultiIndex, datarow::kMulti, multiId, &length, nullptr);
    if (data == nullptr || length <= 0)
        return false;
    if (length % kMultiRecordSize != 0)
        LogError("multi %d: %d bytes are not whole records; the last %d bytes are skipped", multiId, length,
                 length % kMultiRecordSize);
    const int32_t count = length / kMultiRecordSize;
    records.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
    {
        const uint8_t* const p = data + static_cast<ptrdiff_t>(i) * kMultiRecordSize;
        records.push_back(MultiRecord{Read16(p), Read16(p + 2), Read16(p + 4), Read16(p + 6), Read32(p + 8)});
    }
    // False also when the data is shorter than one whole record.
    return !records.empty();
}

// Turns big-endian records into the little-endian layout that ReadMultiRecords parses. The smaller
// of the announced and the present size counts, a negative one is taken as 0, and a partial record
// at the end is left out.
std::vector<uint8_t> ConvertMultiRecordsFromNetwork(std::span<const uint8_t> records, int32_t byteCount)
{
    std::vector<uint8_t> converted;
    size_t usable = static_cast<size_t>(std::max(byteCount, 0));
    if (usable > records.size())
    {
        LogError("multi update: %d record bytes announced, %zu present; only those are read", byteCount,
                 records.size());
        usable = records.size();
    }
    const size_t count = usable / kMultiRecordSize;
    converted.reserve(count * kMultiRecordSize);
    for (size_t i = 0; i < count; ++i)
    {
        const uint8_t* const p = records.data() + i * kMultiRecordSize;
        for (int32_t field = 0; field < 4; ++field)
            PutLittle(converted, ReadBig16(p + 2 * field), 2);
        // The flags are joined from two big-endian halves: 00 00 00 01 becomes the value 1 and is
        // stored as 01 00 00 00.
        PutLittle(converted, (uint32_t{ReadBig16(p + 8)} << 16) | ReadBig16(p + 10), 4);
    }
    return converted;
}

void CreateMultiComponentObject(CItem* item, int16_t dx, int16_t dy, int16_t dz, uint16_t graphic,
                                int32_t& reach, bool first, uint32_t flags, uint16_t hue)
{
    CMultiComponentList* const list = item->GetComponentList();
    if (first)
    {
        // The item itself is the first piece.
        item->SetGraphic(graphic, item->GetGraphicIncrement());
        item->SetPieceHue(hue);
        return;
    }
    // Records with other flags produce no object and do not widen the reach.
    if (flags != 1 || list == nullptr)
        return;
    auto* const object = new CStaticObject();
    object->InitStatic(graphic);
    object->SetPieceHue(hue);
    object->MarkMultiComponent();
    object->SetPosition(item->GetX() + dx, item->GetY() + dy, item->GetZ() + dz);
    AddToComponentList(object);
    list->Append(object, dx, dy, dz);
    // The reach is the largest distance along either axis: offsets -7 and 3 raise a reach of 5 to
    // 7.
    reach = std::max(reach, std::max(std::abs(int32_t{dx}), std::abs(int32_t{dy})));
}

bool LoadMultiComponents(int32_t multiId, CItem* item)
{
    if (item == nullptr)
        return false;
    std::vector<MultiRecord> records;
    // The records are read before the old list is replaced, so a failed read leaves the item
    // unchanged.
    if (!ReadMultiRecords(multiId, records))
        return false;
    item->SetComponentList(std::make_unique<CMultiComponentList>(item, multiId));
    CMultiComponentList* const list = item->GetComponentList();
    list->SetPlaced(true);
    int32_t reach = 0;
    int32_t skipped = 0;
    for (size_t i = 0; i < records.size(); ++i)
    {
        const MultiRecord& r = records[i];
        // The first record is exempt because its offsets are not used.
        if (i != 0 && !IsMultiOffsetInRange(r.x, r.y))
        {
            ++skipped;
            continue;
        }
        // The cast restores graphics that were read as signed: 0x9000 arrives as -28672 and
        // becomes 36864 again.
        CreateMultiComponentObject(item, r.x, r.y, r.z, static_cast<uint16_t>(r.graphic), reach, i == 0,
                                   r.flags, 0);
    }
    if (skipped > 0)
        LogError("multi %d: %d pieces lie more than %d tiles from its position and are skipped", multiId,
                 skipped, kMaxMultiOffset);
    list->SetReach(reach);
    // The pieces exist but are not yet placed. With the flag left set, SetMultiGraphic could take
    // its early return and never place them.
    list->SetPlaced(false);
    return true;
}

void BuildMultiFromDesign(CItem* item, std::span<const MultiDesignComponent> components)
{
    if (item == nullptr)
        return;
    // The id is read before the old list is replaced and is carried over, so a later
    // SetMultiGraphic with the same id keeps the design's pieces.
    const int32_t multiId = item->GetComponentList() != nullptr ? item->GetComponentList()->GetMultiId() : -1;
    item->SetComponentList(std::make_unique<CMultiComponentList>(item, multiId));
    int32_t reach = 0;
    int32_t skipped = 0;
    for (size_t i = 0; i < components.size(); ++i)
    {
        const MultiDesignComponent& c = components[i];
        if (i != 0 && !IsMultiOffsetInRange(c.dx, c.dy))
        {
            ++skipped;
            continue;
        }
        // Flags of 1 make every design piece after the first an object.
        CreateMultiComponentObject(item, c.dx, c.dy, c.dz, c.graphic, reach, i == 0, 1, c.hue);
    }
    if (skipped > 0)
        LogError("house design of %08X: %d pieces lie more than %d tiles away and are skipped",
                 item->GetSerial(), skipped, kMaxMultiOffset);
    item->GetComponentList()->SetReach(reach);
    item->MoveObjectTo(item->GetX(), item->GetY(), item->GetZ());
    item->MoveMultiComponents(item->GetX(), item->GetY(), item->GetZ());
}

void SetMultiGraphic(CItem* item, int32_t x, int32_t y, int32_t z, int32_t multiId)
{
    if (item == nullptr)
        return;
    // A list of another multi is dropped first, which also releases its pieces unless they are to
    // be kept.
    if (item->GetComponentList() != nullptr && item->GetComponentList()->GetMultiId() != multiId)
        item->SetComponentList(nullptr);
    if (!item->EnsureComponentList(multiId))
    {
        item->MoveObjectTo(x, y, z);
        return;
    }
    const CMultiComponentList* const list = item->GetComponentList();
    // Returns early only if nothing would change. An item at the right position but outside the
    // grid is still moved.
    if (list->IsPlaced() && item->IsInGrid() && !item->IsNotPlaced() && item->GetX() == x &&
        item->GetY() == y && item->GetZ() == z)
        return;
    item->MoveObjectTo(x, y, z);
    item->MoveMultiComponents(x, y, z);
}

void PlaceMultiPiecesByRange()
{
    for (CStaticObject* object = GetComponentListHead(); object != nullptr;
         object = object->GetComponentNext())
    {
        // The walk ends here because the next pointer of an object that is no longer live cannot
        // be read.
        if (!IsLiveObject(object))
            break;
        const bool near = object->IsWithinRangeOfViewCentre(kPieceRange);
        // A piece is placed at the position it already holds, and only when its state has to
        // change. The loop reads the next pointer afterwards, so neither call may destroy the
        // piece.
        if (near && object->IsNotPlaced())
            object->PlaceInWorld(object->GetX(), object->GetY(), object->GetZ());
        else if (!near && !object->IsNotPlaced())
            object->RemoveFromWorld();
    }
}
