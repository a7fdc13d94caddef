// Multis built from hand-made "multi.idx"/"multi.mul" records: their pieces placed in the cell grid, moved
// with the item, taken out by range, and released with it; damaged records are bounded.
#include "WorldModelFixture.h"
#include "data/DataTestSupport.h"
#include "data/MultiPlacement.h"
#include "world/MultiComponentList.h"
#include "world/MultiPreviewItem.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace
{

// The three graphics follow each other but differ, so PieceAt can tell one kind of piece from
// another on the same tile. In decimal the wall is 1281 and the roof 1282, which is how the design
// grid test spells them.
constexpr uint16_t kFloor = 0x500;
constexpr uint16_t kWallPiece = 0x501;
constexpr uint16_t kRoofPiece = 0x502;
constexpr uint32_t kMultiSerial = 0x40000100;

// One record as PutPiece writes it: four 16-bit fields, then the 32-bit flags, 12 bytes together.
// The offsets are signed because pieces may lie west, north or below the item.
struct Piece
{
    int16_t graphic;
    int16_t x;
    int16_t y;
    int16_t z;
    uint32_t flags;
};

// Appends the fields in file order, low byte first, so an x of -2 becomes FE FF. The loop's order
// is the record's layout: swapping two names there would move every piece.
void PutPiece(std::vector<uint8_t>& bytes, const Piece& p)
{
    for (const int16_t v : {p.graphic, p.x, p.y, p.z})
    {
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    datatest::Put32(bytes, p.flags);
}

class MultiTest : public WorldModelTest
{
protected:
    // Both multi files have to be written in full before OpenedDataFiles opens the directory. The
    // base fixture is set up first and the world is entered last.
    void SetUp() override
    {
        WorldModelTest::SetUp();
        m_directory = std::make_unique<datatest::DataDirectory>(false);
        // One 12-byte index record with offset -1 and length 0. Every required file gets it as
        // content, so that each of them exists; the real multi files are written further down.
        const std::vector<uint8_t> absent = {0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0};
        for (const DataFileEntry& row : g_dataFiles)
            if (row.required)
                m_directory->Write(row.name, absent);
        std::vector<uint8_t> data;
        std::vector<IndexEntry> index;
        // Appends one multi and its index entry. The offset is the size of the data before the
        // pieces and the length is what was added, extra bytes included: multi 0 gets offset 0 and
        // length 48, multi 1 offset 48 and length 29, multi 2 offset 77 and length 36.
        const auto add = [&](const std::vector<Piece>& pieces, int32_t extraBytes = 0)
        {
            const auto offset = static_cast<int32_t>(data.size());
            for (const Piece& p : pieces)
                PutPiece(data, p);
            // The filler is not zero, so a reader that took the torn bytes for a record would not
            // get an innocent empty one.
            data.resize(data.size() + static_cast<size_t>(extraBytes), 0xEE);
            index.push_back({offset, static_cast<int32_t>(data.size()) - offset, 0});
        };
        // 0: the item's own floor (flags 0 still counts for the first), a wall east, a hidden piece south,
        // a roof at (-2, 3, 5).
        add({{kFloor, 0, 0, 0, 0},
             {kWallPiece, 1, 0, 0, 1},
             {kWallPiece, 0, 1, 0, 0},
             {kRoofPiece, -2, 3, 5, 1}});
        // 1: two whole records and five bytes of a third.
        add({{kFloor, 0, 0, 0, 0}, {kWallPiece, 1, 0, 0, 1}}, 5);
        // 2: a piece 500 tiles away among good ones.
        add({{kFloor, 0, 0, 0, 0}, {kWallPiece, 500, 0, 0, 1}, {kWallPiece, 0, -1, 0, 1}});
        // 3: an entry that points past the end of the data.
        index.push_back({static_cast<int32_t>(data.size()), 1200, 0});
        // An entry's position in the index is the multi's id, so ids 0 to 3 exist and 40 does not.
        // The entries are listed by hand: a fifth multi has to be added here as well as above.
        m_directory->Write("multi.idx", datatest::IndexBytes({index[0], index[1], index[2], index[3]}));
        m_directory->Write("multi.mul", data);
        m_files = std::make_unique<datatest::OpenedDataFiles>(m_directory->Path());
        EnterWorld();
    }
    // Goes back in the opposite order: first the world, then the opened files, and last the
    // directory they lie in.
    void TearDown() override
    {
        WorldModelTest::TearDown();
        m_files.reset();
        m_directory.reset();
    }
    // Sends the item as the server would, with graphic 0x4000 plus the multi id. The serial is the
    // same every time, so a second call while the item exists updates it and returns the same
    // object.
    static CItem* Multi(int32_t id, int16_t x, int16_t y, int8_t z = 0)
    {
        return UpdateObjectFromServer(Item(kMultiSerial, static_cast<uint16_t>(0x4000 + id), x, y, z));
    }
    // Finds a placed piece by its world position, or returns null. The coordinates are compared
    // too, so the answer does not depend on how many tiles share a cell list. The cast comes last
    // in the condition because it needs IsMultiComponent to have held.
    static const CWorldObject* PieceAt(int32_t x, int32_t y, uint16_t graphic)
    {
        for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
            if (o->IsMultiComponent() && o->GetX() == x && o->GetY() == y &&
                static_cast<const CStaticObject*>(o)->GetGraphic() == graphic)
                return o;
        return nullptr;
    }
    // Walks the component list and not the cell grid, so pieces that are out of the world are
    // counted as well. The item itself is not among them.
    static int32_t ComponentCount()
    {
        int32_t n = 0;
        for (const CStaticObject* o = GetComponentListHead(); o != nullptr; o = o->GetComponentNext())
            ++n;
        return n;
    }

    std::unique_ptr<datatest::DataDirectory> m_directory;
    std::unique_ptr<datatest::OpenedDataFiles> m_files;
};

TEST_F(MultiTest, PiecesArePlacedAroundTheItemAndMoveWithIt)
{
    CItem* const multi = Multi(0, 100, 100);
    ASSERT_NE(multi, nullptr);
    ASSERT_NE(multi->GetComponentList(), nullptr);
    EXPECT_EQ(multi->GetGraphic(), kFloor) << "the first record is the item's own piece";
    EXPECT_EQ(ComponentCount(), 2) << "the wall and the roof; the hidden piece is not made";
    // The roof's offsets are -2 and 3 and the wall's 1 and 0, so 3 is the furthest along one axis.
    EXPECT_EQ(multi->GetComponentList()->GetReach(), 3) << "the roof lies 3 rows south";
    EXPECT_FALSE(multi->CanRelease());
    EXPECT_NE(PieceAt(101, 100, kWallPiece), nullptr);
    // Offsets are added to the item's position: 100 - 2 = 98, 100 + 3 = 103, and z 0 + 5 = 5.
    const CWorldObject* const roof = PieceAt(98, 103, kRoofPiece);
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->GetZ(), 5);
    EXPECT_EQ(PieceAt(100, 101, kWallPiece), nullptr);

    // The server moves the multi two tiles east: every piece follows.
    ASSERT_EQ(Multi(0, 102, 100), multi);
    // With the item at x 102 the wall belongs at 103 and the roof at 100. The empty old tile and
    // the unchanged count show that the pieces were moved and not made a second time.
    EXPECT_EQ(PieceAt(101, 100, kWallPiece), nullptr);
    EXPECT_NE(PieceAt(103, 100, kWallPiece), nullptr);
    EXPECT_NE(PieceAt(100, 103, kRoofPiece), nullptr);
    EXPECT_EQ(ComponentCount(), 2);

    // Deleting the multi takes its pieces with it.
    DeleteObjectFromServer(kMultiSerial);
    EXPECT_EQ(FindObjectBySerial(kMultiSerial), nullptr);
    EXPECT_EQ(ComponentCount(), 0);
    EXPECT_EQ(PieceAt(103, 100, kWallPiece), nullptr);
}

// The item stays where it is and only the view centre moves. PlaceMultiPiecesByRange has to run
// after each change of centre, as it is what takes pieces out of the cells and puts them back.
TEST_F(MultiTest, PiecesLeaveTheWorldBeyondEighteenTilesAndComeBack)
{
    CItem* const multi = Multi(0, 100, 100);
    ASSERT_NE(multi, nullptr);
    // The wall at 101 lies 19 tiles from 120, the roof at 98 lies 22.
    SetViewCentre(120, 100, 0);
    PlaceMultiPiecesByRange();
    // Pieces out of range are in no cell, so they can only be reached through the component list.
    for (const CStaticObject* o = GetComponentListHead(); o != nullptr; o = o->GetComponentNext())
        EXPECT_TRUE(o->IsNotPlaced());
    // Around this centre the wall is 1 tile away and the roof 3 rows, both well within 18.
    SetViewCentre(100, 100, 0);
    PlaceMultiPiecesByRange();
    EXPECT_NE(PieceAt(101, 100, kWallPiece), nullptr);
    EXPECT_NE(PieceAt(98, 103, kRoofPiece), nullptr);
}

// Positions given to the list are offsets from the item, not world coordinates. Mind the argument
// order: Find takes the offsets and then the graphic, RemoveComponent the graphic, the hue and
// then the offsets.
TEST_F(MultiTest, RemovingComponents)
{
    CItem* const multi = Multi(0, 100, 100);
    ASSERT_NE(multi, nullptr);
    CMultiComponentList* const list = multi->GetComponentList();
    EXPECT_NE(list->Find(1, 0, 0, kWallPiece), nullptr);
    EXPECT_FALSE(list->RemoveComponent(kWallPiece, 5, 1, 0, 0)) << "another hue";
    // File records carry no hue, so the wall has hue 0, and graphic, hue and offsets all match.
    // The call above differed in the hue alone and had to leave the piece standing.
    EXPECT_TRUE(list->RemoveComponent(kWallPiece, 0, 1, 0, 0));
    EXPECT_EQ(PieceAt(101, 100, kWallPiece), nullptr);
    // Matches by offset alone, without graphic or hue; the roof was the last piece left.
    list->RemoveComponentsAt(-2, 3, 5);
    EXPECT_EQ(ComponentCount(), 0);
    EXPECT_TRUE(list->GetNodes().empty());
}

// Pieces out of range are in no cell, so clearing the world cell by cell would miss them. The
// count of zero shows that they are released too.
TEST_F(MultiTest, ClearingTheWorldReleasesMultisAndPiecesOutOfRange)
{
    ASSERT_NE(Multi(0, 100, 100), nullptr);
    SetViewCentre(120, 100, 0);
    PlaceMultiPiecesByRange(); // both pieces lie out of the world now
    ClearWorld();
    EXPECT_EQ(ComponentCount(), 0);
    EXPECT_EQ(FindObjectBySerial(kMultiSerial), nullptr);
}

// Each damaged multi must still give a usable item, with as many pieces as its good records allow.
// The expected counts leave out the first record, which is the item itself.
TEST_F(MultiTest, DamagedRecordsAreBounded)
{
    struct Case
    {
        const char* name;
        int32_t id;
        bool hasList;
        int32_t pieces;
    };
    // Multi 1 has 29 bytes, which is two whole records of 12 and 5 left over: the floor becomes
    // the item and the wall its one piece. In multi 2 the wall at 500 is skipped alone, and the
    // good record after it is still read.
    const Case cases[] = {
        {"a torn last record is dropped", 1, true, 1},
        {"a piece 500 tiles away is skipped", 2, true, 1},
        {"an entry past the data gives no list", 3, false, 0},
        {"an id past the index gives no list", 40, false, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        CItem* const multi = Multi(c.id, 100, 100);
        ASSERT_NE(multi, nullptr);
        EXPECT_EQ(multi->GetComponentList() != nullptr, c.hasList);
        EXPECT_EQ(ComponentCount(), c.pieces);
        EXPECT_TRUE(multi->IsInGrid()) << "the item itself is always placed";
        // All cases share one serial, so the item has to go before the next case; otherwise that
        // case would update the old item instead of making a new one.
        DeleteObjectFromServer(kMultiSerial);
        EXPECT_EQ(ComponentCount(), 0);
    }
}

// A design record is graphic, hue, then the three offsets. The roof at (0, -1) lands on (100, 99),
// and the floor at the origin adds nothing to the component count, just as with a multi from the
// file.
TEST_F(MultiTest, ADesignReplacesThePieces)
{
    CItem* const multi = Multi(0, 100, 100);
    ASSERT_NE(multi, nullptr);
    const MultiDesignComponent design[] = {{kFloor, 0, 0, 0, 0}, {kRoofPiece, 33, 0, -1, 20}};
    BuildMultiFromDesign(multi, design);
    ASSERT_NE(multi->GetComponentList(), nullptr);
    EXPECT_EQ(multi->GetComponentList()->GetMultiId(), 0) << "the multi id is kept";
    EXPECT_EQ(ComponentCount(), 1);
    // The pieces from the file must go when the design comes in, or both sets would stand at once.
    EXPECT_EQ(PieceAt(101, 100, kWallPiece), nullptr);
    const CWorldObject* const piece = PieceAt(100, 99, kRoofPiece);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(static_cast<const CStaticObject*>(piece)->GetHue(), 33);
}

} // namespace

namespace
{

// Adds the placement preview, which is reached through globals. It is created once the world
// stands and destroyed before the world goes.
class MultiPlacementTest : public MultiTest
{
protected:
    void SetUp() override
    {
        MultiTest::SetUp();
        CreateMultiPlacementPreview();
    }
    void TearDown() override
    {
        DestroyMultiPlacementPreview();
        MultiTest::TearDown();
    }
    // Like PieceAt, but for preview pieces: these are of static kind without being multi
    // components. Statics that are removed with their cell are passed over, so they cannot be
    // taken for the preview.
    static const CWorldObject* PreviewAt(int32_t x, int32_t y, uint16_t graphic)
    {
        for (const CWorldObject* o = GetCellHead(x, y); o != nullptr; o = o->GetNext())
            if (o->IsStaticKind() && !o->IsRemovedWithCell() && o->GetX() == x && o->GetY() == y &&
                static_cast<const CStaticObject*>(o)->GetGraphic() == graphic)
                return o;
        return nullptr;
    }
};

TEST_F(MultiPlacementTest, ThePreviewStandsUnderTheCursorForOneFrame)
{
    // Multi 0 around the reference (0, 0, 0): every record counts here, the hidden one too.
    ASSERT_EQ(g_multiPlacement->LoadFromMulti(0, 0, 0, 0), 1);
    ASSERT_NE(g_placementComponents, nullptr);
    EXPECT_EQ(g_placementComponents->name, "multi");
    EXPECT_EQ(g_placementComponents->components.size(), 4u);
    // Loading only fills the component list. There is no cursor cell until PlacePreview is called,
    // and -1 stands for that.
    EXPECT_EQ(g_multiPlacement->m_cursorX, -1);

    // The offsets now count from the cursor: the roof goes to 105 - 2 = 103 and 100 + 3 = 103, and
    // the hidden wall to (105, 101).
    g_multiPlacement->PlacePreview(105, 100);
    EXPECT_EQ(g_multiPlacement->m_cursorX, 105);
    EXPECT_EQ(g_multiPlacement->m_cursorY, 100);
    EXPECT_NE(PreviewAt(105, 100, kFloor), nullptr);
    EXPECT_NE(PreviewAt(106, 100, kWallPiece), nullptr);
    EXPECT_NE(PreviewAt(105, 101, kWallPiece), nullptr);
    const CWorldObject* const roof = PreviewAt(103, 103, kRoofPiece);
    ASSERT_NE(roof, nullptr);
    EXPECT_EQ(roof->GetZ(), 5) << "the flat ground (0) plus the piece's 5";

    // The frame ends; the next one shows the pieces at the new cursor cell.
    ClearMultiPreviewItems();
    EXPECT_EQ(GetPreviewListHead(), nullptr);
    EXPECT_EQ(PreviewAt(105, 100, kFloor), nullptr);
    // Nothing is loaded again here: clearing drops the placed pieces but keeps the component list.
    // The wall moves to 104 + 1 = 105 in row 102.
    g_multiPlacement->PlacePreview(104, 102);
    EXPECT_NE(PreviewAt(105, 102, kWallPiece), nullptr);
    ClearMultiPreviewItems();
}

// An object list holds absolute positions, which become offsets from the reference (10, 20, 0):
// the second object at (12, 20, 3) gives dx 2, dy 0 and dz 3.
TEST_F(MultiPlacementTest, ObjectListsMissingMultisAndRelease)
{
    const PlacementObject objects[] = {{kWallPiece, 7, 10, 20, 1}, {kRoofPiece, 0, 12, 20, 3}};
    ASSERT_EQ(g_multiPlacement->LoadFromObjectList(objects, 10, 20, 0), 1);
    EXPECT_EQ(g_placementComponents->name, "objlist");
    ASSERT_EQ(g_placementComponents->components.size(), 2u);
    EXPECT_EQ(g_placementComponents->components[1].dx, 2);
    EXPECT_EQ(g_placementComponents->components[1].dz, 3);
    // Replaces the hue 7 the first object brought with it.
    g_multiPlacement->SetHue(44);
    EXPECT_EQ(g_placementComponents->components[0].hue, 44);

    // A failed load returns 0 and must not touch the list in use, so the pointer itself is
    // compared.
    const MultiComponentList* const before = g_placementComponents;
    EXPECT_EQ(g_multiPlacement->LoadFromMulti(40, 0, 0, 0), 0) << "no index entry";
    EXPECT_EQ(g_placementComponents, before) << "the previous list stays";

    g_multiPlacement->Release();
    EXPECT_EQ(g_placementComponents, nullptr);
    EXPECT_FALSE(g_multiPlacement->m_active);
    g_multiPlacement->Release(); // nothing active: nothing changes
    EXPECT_EQ(g_placementComponents, nullptr);
}

} // namespace

namespace
{

// The serial stays the same and only the graphic drops out of the multi range, so the existing
// item is changed in place and must lose its component list.
TEST_F(MultiTest, AMultiThatBecomesAPlainItemLosesItsPieces)
{
    CItem* const multi = Multi(0, 100, 100);
    ASSERT_NE(multi, nullptr);
    ASSERT_EQ(UpdateObjectFromServer(Item(kMultiSerial, kFloor, 101, 100)), multi);
    EXPECT_EQ(multi->GetComponentList(), nullptr);
    EXPECT_EQ(ComponentCount(), 0);
    EXPECT_TRUE(CellHolds(101, 100, multi));
    // Counts every occurrence in the world list, so an item that was dropped and one that was
    // linked twice both fail.
    int32_t inWorldList = 0;
    for (const CStaticObject* o = GetWorldListHead(); o != nullptr; o = o->GetWorldNext())
        inWorldList += o == multi ? 1 : 0;
    EXPECT_EQ(inWorldList, 1) << "linked once";
}

} // namespace

namespace
{

// What the house designer's grid is asked, in order.
struct RecordingGrid
{
    std::vector<std::string> calls;
    // Leaves a mark instead of emptying the calls, so the test sees when the grid was cleared and
    // that it happened once.
    void Clear() { calls.emplace_back("clear"); }
    // Puts one call into a line of text; the wall east of the item reads "1 0 0 1281".
    void AddComponent(int16_t dx, int16_t dy, int16_t dz, uint16_t graphic)
    {
        calls.push_back(std::to_string(dx) + " " + std::to_string(dy) + " " + std::to_string(dz) + " " +
                        std::to_string(graphic));
    }
};

TEST_F(MultiTest, TheDesignGridIsEmptiedThenGivenEveryPiece)
{
    CItem* const multi = Multi(0, 100, 100);
    ASSERT_NE(multi, nullptr);
    RecordingGrid grid;
    grid.calls.emplace_back("old");
    multi->GetComponentList()->FillDesignGrid(grid);
    // The item's own floor is no node; the hidden piece was never made.
    const std::vector<std::string> expected = {"old", "clear", "1 0 0 1281", "-2 3 5 1282"};
    EXPECT_EQ(grid.calls, expected);
}

// Bytes are swapped within each field while the fields keep their order: 05 01 becomes 01 05, and
// the flags 01 02 03 04 become 04 03 02 01. Needs neither world nor data files, hence no fixture.
TEST(MultiNetworkRecordsTest, BigEndianRecordsBecomeFileRecords)
{
    // Two records as an edit server sends them: graphic, x, y, z (16 bits each), flags (32 bits).
    const std::vector<uint8_t> network = {0x05, 0x01, 0x00, 0x02, 0xFF, 0xFE, 0x00, 0x14, 0x00,
                                          0x00, 0x00, 0x01, 0x12, 0x34, 0x80, 0x00, 0x00, 0x03,
                                          0xFF, 0xFF, 0x01, 0x02, 0x03, 0x04, 0xAA, 0xBB, 0xCC};
    // Little-endian, as "multi.mul" holds them.
    const std::vector<uint8_t> first = {0x01, 0x05, 0x02, 0x00, 0xFE, 0xFF,
                                        0x14, 0x00, 0x01, 0x00, 0x00, 0x00};
    const std::vector<uint8_t> second = {0x34, 0x12, 0x00, 0x80, 0x03, 0x00,
                                         0xFF, 0xFF, 0x04, 0x03, 0x02, 0x01};
    std::vector<uint8_t> both = first;
    both.insert(both.end(), second.begin(), second.end());
    struct Case
    {
        const char* name;
        int32_t byteCount;
        std::vector<uint8_t> expected;
        bool logged;
    };
    // The data is 27 bytes long. A count of 18 holds one whole record; 1200 is cut down to the 27
    // bytes there are, which gives two records and the one log line.
    const Case cases[] = {
        {"two whole records", 24, both, false},
        {"a torn third record is left out", 27, both, false},
        {"one and a half records", 18, first, false},
        {"a count past the data reads only what is there", 1200, both, true},
        {"a negative count reads nothing", -12, {}, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Only the conversion runs between capture and release, so the line breaks counted below
        // are its own. A capture must be ended before the next case starts another.
        testing::internal::CaptureStderr();
        const std::vector<uint8_t> converted = ConvertMultiRecordsFromNetwork(network, c.byteCount);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(converted, c.expected);
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), c.logged ? 1 : 0) << log;
    }
}

TEST_F(MultiPlacementTest, PiecesFarFromTheReferenceAreLeftOutWithOneLogLine)
{
    // The limit is 64 tiles on each axis, itself included. The second object is 65 away, the third
    // 70000, which does not fit 16 bits, and for the fourth a 32-bit subtraction of the reference
    // would overflow. The last lies exactly on the limit both ways.
    const PlacementObject objects[] = {{kWallPiece, 0, 10, 20, 0},
                                       {kRoofPiece, 0, 10 + 65, 20, 0},
                                       {kRoofPiece, 0, 10, 20 - 70000, 0},
                                       {kRoofPiece, 0, INT32_MIN, 20, 0},
                                       {kFloor, 0, 10 - 64, 20 + 64, 0}};
    testing::internal::CaptureStderr();
    ASSERT_EQ(g_multiPlacement->LoadFromObjectList(objects, 10, 20, 0), 1);
    const std::string log = testing::internal::GetCapturedStderr();
    // Three objects are left out, yet they share a single line.
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    ASSERT_EQ(g_placementComponents->components.size(), 2u);
    EXPECT_EQ(g_placementComponents->components[0].graphic, kWallPiece);
    EXPECT_EQ(g_placementComponents->components[1].dx, -64) << "64 tiles is still a multi's reach";
    EXPECT_EQ(g_placementComponents->components[1].dy, 64);
}

} // namespace
