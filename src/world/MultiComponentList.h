#pragma once

#include <cstdint>
#include <list>
#include <span>
#include <vector>

class CItem;
class CStaticObject;

// A multi (house, boat, tent) is one item whose pieces are statics kept in the item's component list and
// moved with it. Its records come from "multi.mul": 12 bytes each, the first one the item's own piece.

struct MultiRecord
{
    int16_t graphic = 0;
    int16_t x = 0;
    int16_t y = 0;
    int16_t z = 0;
    uint32_t flags = 0;
};
inline constexpr int32_t kMultiRecordSize = 12;
// A piece farther than this from the multi's position is taken for damaged data and skipped.
inline constexpr int32_t kMaxMultiOffset = 64;
[[nodiscard]] bool IsMultiOffsetInRange(int64_t dx, int64_t dy);

class CMultiComponentList
{
public:
    struct Node
    {
        CStaticObject* object = nullptr;
        int16_t dx = 0;
        int16_t dy = 0;
        int16_t dz = 0;
    };

    CMultiComponentList(CItem* owner, int32_t multiId);
    ~CMultiComponentList();
    CMultiComponentList(const CMultiComponentList&) = delete;
    CMultiComponentList& operator=(const CMultiComponentList&) = delete;

    void PlaceComponents(int32_t x, int32_t y, int32_t z);
    // Releases the pieces unless they are kept; the list is empty afterwards.
    void Clear();
    void SetKeepComponents(bool keep) { m_keepComponents = keep; }
    [[nodiscard]] const Node* Find(int16_t dx, int16_t dy, int16_t dz, uint16_t graphic) const;
    bool RemoveComponent(uint16_t graphic, uint16_t hue, int16_t dx, int16_t dy, int16_t dz);
    void RemoveComponentsAt(int16_t dx, int16_t dy, int16_t dz);
    [[nodiscard]] bool AllowsRelease() const { return false; }
    // The house designer's grid takes the pieces: it is emptied, then every node with an object is entered.
    template <typename Grid> void FillDesignGrid(Grid& grid) const
    {
        grid.Clear();
        for (const Node& node : m_nodes)
            if (node.object != nullptr)
                grid.AddComponent(node.dx, node.dy, node.dz, GraphicOf(node));
    }

    void Append(CStaticObject* object, int16_t dx, int16_t dy, int16_t dz);
    [[nodiscard]] int32_t GetMultiId() const { return m_multiId; }
    [[nodiscard]] int32_t GetReach() const { return m_reach; }
    void SetReach(int32_t reach) { m_reach = reach; }
    [[nodiscard]] bool IsPlaced() const { return m_placed; }
    void SetPlaced(bool placed) { m_placed = placed; }
    [[nodiscard]] CItem* GetOwner() const { return m_owner; }
    [[nodiscard]] const std::list<Node>& GetNodes() const { return m_nodes; }

private:
    [[nodiscard]] static uint16_t GraphicOf(const Node& node);

    std::list<Node> m_nodes;
    int32_t m_multiId = -1;
    bool m_keepComponents = false;
    int32_t m_reach = 0;
    bool m_placed = false;
    CItem* m_owner = nullptr;
};

// The records of a multi id; false when it has none. A length that is not a whole number of records loses
// its broken tail with one log line.
[[nodiscard]] bool ReadMultiRecords(int32_t multiId, std::vector<MultiRecord>& records);
// The records of an edit server's multi update (big-endian, 12 bytes each) in the byte order of
// "multi.mul": whole records only, and no more than the bytes given, whatever the count says.
[[nodiscard]] std::vector<uint8_t> ConvertMultiRecordsFromNetwork(std::span<const uint8_t> records,
                                                                  int32_t byteCount);
[[nodiscard]] bool LoadMultiComponents(int32_t multiId, CItem* item);
void CreateMultiComponentObject(CItem* item, int16_t dx, int16_t dy, int16_t dz, uint16_t graphic,
                                int32_t& reach, bool first, uint32_t flags, uint16_t hue);
// A design component: graphic, hue and the offset.
struct MultiDesignComponent
{
    uint16_t graphic = 0;
    uint16_t hue = 0;
    int16_t dx = 0;
    int16_t dy = 0;
    int16_t dz = 0;
};
void BuildMultiFromDesign(CItem* item, std::span<const MultiDesignComponent> components);
void SetMultiGraphic(CItem* item, int32_t x, int32_t y, int32_t z, int32_t multiId);

// Per tick: pieces within 18 tiles of the view centre are placed, farther ones taken out of the world.
void PlaceMultiPiecesByRange();
