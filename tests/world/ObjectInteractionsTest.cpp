// Using and lifting world objects, the reach test, the container and graphic queries, and the overhead texts
// kept for deleted objects.
#include "world/ObjectInteractions.h"

#include "InWorldFixture.h"
#include "app/KeyCommands.h"
#include "comm/Journal.h"
#include "comm/SystemMessages.h"
#include "platform/headless/HeadlessBackend.h"
#include "windows/character/BarkGump.h"

#include <string>
#include <vector>

namespace
{

// Graphics whose tile data SetUp fills in, so that the tests do not depend on real data files.
constexpr uint16_t kMapGraphic = 0x14EB;
constexpr uint16_t kStackGraphic = 0xEED;
constexpr uint16_t kWall = 0x100;

class ObjectInteractionsTest : public InWorldTest
{
protected:
    // The entries go in before a test makes objects with these graphics. The wall's 20 is its
    // height, and the reach test counts on it covering z 0 to 19.
    void SetUp() override
    {
        InWorldTest::SetUp();
        m_source.staticTiles[kMapGraphic] = StaticTileInfo{0x100000, 0, 1, 0};
        m_source.staticTiles[kStackGraphic] = StaticTileInfo{0x800, 0, 1, 0};
        m_source.staticTiles[kWall] = StaticTileInfo{0x40, 20, 1, 0};
    }
    // Key commands and the lifted item are global and would carry over into the next test. The
    // lifted item can point to a mobile or a container, so it is reset while the world still
    // exists.
    void TearDown() override
    {
        ResetKeyCommandsForTests();
        ResetLiftedItem();
        InWorldTest::TearDown();
    }
    // Copies out the sent packets whose first byte is the given id, in sending order. Being
    // copies, they stay valid when the sink is cleared.
    [[nodiscard]] std::vector<std::vector<uint8_t>> Sent(uint8_t id) const
    {
        std::vector<std::vector<uint8_t>> packets;
        for (const auto& p : m_sink.sent)
            if (!p.empty() && p[0] == id)
                packets.emplace_back(p.begin(), p.end());
        return packets;
    }
    // High byte first, as packets carry it: 0x40000101 gives 40 00 01 01.
    static std::vector<uint8_t> SerialBytes(uint32_t serial)
    {
        return {uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8), uint8_t(serial)};
    }
};

// Checks which request a double-click leads to. Some graphics make a scroll request (0x12), with
// or without a target, and the rest a plain double-click (0x06); never both.
TEST_F(ObjectInteractionsTest, UseByGraphic)
{
    struct Case
    {
        uint16_t graphic;
        int32_t scrollKind; // -1: a plain double-click
    };
    const Case cases[] = {
        {899, 2},  {3831, 2}, {3832, 2},           {3827, 1},         {3828, 1}, {3829, 0},
        {3830, 0}, {3833, 0}, {kPlainGraphic, -1}, {kMapGraphic, -1}, // no map window is open: the server is
                                                                      // asked
    };
    // Raised before use, so the ten cases run from 0x40000011 to 0x4000001A. Only the low byte
    // changes, and the expected packet below relies on that.
    uint32_t serial = 0x40000010;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.graphic);
        m_sink.sent.clear();
        ++serial;
        CItem* const item = UpdateObjectFromServer(Item(serial, c.graphic, 101, 100));
        ASSERT_NE(item, nullptr);
        UseObject(item);
        // The last used object is noted whichever request follows.
        EXPECT_EQ(g_lastUsedObject, serial);
        if (c.scrollKind < 0)
        {
            ASSERT_EQ(Sent(0x06).size(), 1u);
            const std::vector<uint8_t> expected = {0x06, 0x40, 0, 0, uint8_t(serial)};
            EXPECT_EQ(Sent(0x06)[0], expected);
            EXPECT_TRUE(Sent(0x12).empty());
            EXPECT_FALSE(IsTargetMode());
        }
        else
        {
            // The scroll request goes by number, the item's serial: kind 0 at once, kinds 1 and 2 once the
            // player picks a target (here the player: a location for 1, a creature for 2).
            EXPECT_TRUE(Sent(0x06).empty());
            EXPECT_EQ(IsTargetMode(), c.scrollKind != 0);
            // Kinds 1 and 2 send their request only once this answers the target. Without it the
            // 0x12 packet would be missing below.
            if (c.scrollKind != 0)
                CompleteTarget(g_playerMobile);
            EXPECT_FALSE(IsTargetMode());
            ASSERT_EQ(Sent(0x12).size(), 1u);
            const std::vector<uint8_t> request = Sent(0x12)[0];
            EXPECT_EQ(request[3], 47); // the by-number command
            // The text starts after the command byte, and the packet's last byte is not part of
            // it.
            const std::string text(request.begin() + 4, request.end() - 1);
            // The serial stands in decimal before the first space. For kind 0 there is no space:
            // find gives npos and substr then takes the whole text.
            EXPECT_EQ(text.substr(0, text.find(' ')), std::to_string(serial));
            EXPECT_EQ(text.find(' ') != std::string::npos, c.scrollKind != 0);
        }
    }
    // A map static is no dynamic object: nothing happens.
    m_sink.sent.clear();
    CStaticObject* const fixed = NewStaticObject(kPlainGraphic);
    fixed->PlaceInWorld(101, 101, 0);
    UseObject(fixed);
    EXPECT_TRUE(m_sink.sent.empty());
    // Still the serial of the last item from the loop, so the static did not replace it.
    EXPECT_EQ(g_lastUsedObject, serial);
}

// Lifting needs both the distance and the clear line, so each is broken alone: four tiles without
// a wall, then three tiles with one. The line climbs from z 0 to 12 over three tiles, hence z 4
// after the first.
TEST_F(ObjectInteractionsTest, LiftingInAndOutOfReach)
{
    struct Case
    {
        const char* name;
        int16_t x;
        bool wallBetween;
        bool lifted;
    };
    // The player stands at (100, 100, 0); reach is 3 tiles and a clear line to its eyes at z 12. The wall at
    // (102, 100) covers z 0..19, and the line from (103, 100, 0) passes it at z 4.
    const Case cases[] = {
        {"next to the player", 101, false, true},
        {"three tiles away", 103, false, true},
        {"four tiles away", 104, false, false},
        {"behind a wall", 103, true, false},
    };
    uint32_t serial = 0x40000100;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The item lifted in the previous case would otherwise still be in hand.
        ResetLiftedItem();
        m_sink.sent.clear();
        ++serial;
        // The wall stays in the world after its case, so that case has to come last. A case added
        // behind it with an x beyond 102 would be blocked as well.
        if (c.wallBetween)
            NewStaticObject(kWall)->PlaceInWorld(102, 100, 0);
        CItem* const item = UpdateObjectFromServer(Item(serial, kPlainGraphic, c.x, 100));
        ASSERT_NE(item, nullptr);
        PickUpObject(item, 0);
        EXPECT_EQ(g_dragging, c.lifted);
        // A lifted item leaves the world, so from here on the checks go by serial and g_liftedItem
        // and not through the item pointer.
        EXPECT_EQ(FindObjectBySerial(serial) == nullptr, c.lifted);
        EXPECT_EQ(Sent(0x07).size(), c.lifted ? 1u : 0u);
        if (!c.lifted)
            continue;
        EXPECT_EQ(GetLiftedItemSerial(), serial);
        EXPECT_EQ(g_liftedItem.sourceX, c.x);
        EXPECT_EQ(g_liftedItem.amount, 1);
        std::vector<uint8_t> expected = {0x07};
        const std::vector<uint8_t> serialBytes = SerialBytes(serial);
        expected.insert(expected.end(), serialBytes.begin(), serialBytes.end());
        // The amount as 16 bits, high byte first, which makes the packet 7 bytes long.
        expected.insert(expected.end(), {0, 1});
        EXPECT_EQ(Sent(0x07)[0], expected);
    }
}

// An amount of 0 leaves the choice open: a stack then asks, unless Shift is held, and the item
// stays in the world meanwhile. Any other amount is taken as chosen, and the lift goes ahead.
TEST_F(ObjectInteractionsTest, AStackAsksForTheAmountUnlessShiftIsHeld)
{
    ObjectUpdateRecord stack = Item(0x40000200, kStackGraphic, 101, 100);
    stack.amount = 5;
    CItem* item = UpdateObjectFromServer(stack);
    ASSERT_NE(item, nullptr);
    PickUpObject(item, 0);
    EXPECT_FALSE(g_dragging) << "the amount chooser answers first";
    EXPECT_TRUE(Sent(0x07).empty());
    EXPECT_NE(FindObjectBySerial(0x40000200), nullptr);

    PickUpObject(item, 2); // the chooser's answer
    EXPECT_TRUE(g_dragging);
    EXPECT_EQ(g_liftedItem.amount, 2);

    ResetLiftedItem();
    // The first lift took the stack out of the world, so the server has to send it again before it
    // can be lifted whole.
    item = UpdateObjectFromServer(stack);
    ASSERT_NE(item, nullptr);
    platform::headless::CHeadlessBackend& backend = platform::headless::UseHeadlessBackend();
    backend.Inject(platform::RawEvent::KeyPress(platform::Key::LeftShift));
    platform::Message message;
    // Empties the queue, so the key press has been handled before the lift looks at Shift.
    while (backend.PeekMessage(message))
    {
    }
    PickUpObject(item, 0);
    // Shift is released and the queue emptied before anything is checked, so the key does not stay
    // down for later tests.
    backend.Inject(platform::RawEvent::KeyRelease(platform::Key::LeftShift));
    while (backend.PeekMessage(message))
    {
    }
    EXPECT_TRUE(g_dragging) << "with Shift the whole stack is lifted";
    EXPECT_EQ(g_liftedItem.amount, 5);
}

// The place an item came from is either a wearer with a layer or a container, and the other
// pointer must be null.
TEST_F(ObjectInteractionsTest, LiftingRecordsTheWearerOrTheContainer)
{
    CItem* const worn = UpdateObjectFromServer(Item(0x40000300, kPlainGraphic, 100, 100));
    ASSERT_NE(worn, nullptr);
    ASSERT_TRUE(worn->EquipOn(g_playerMobile, 2));
    PickUpObject(worn, 0);
    ASSERT_TRUE(g_dragging);
    EXPECT_EQ(g_liftedItem.ownerMobile, g_playerMobile);
    EXPECT_EQ(g_liftedItem.layer, 2);
    EXPECT_EQ(g_liftedItem.container, nullptr);

    // Clears the first lift, so the null wearer expected below comes from the second one.
    ResetLiftedItem();
    ASSERT_TRUE(PutBagWithItem(0x40000310, 101, 100, 0x40000311));
    CItem* const inside = FindObjectBySerial(0x40000311);
    ASSERT_NE(inside, nullptr);
    PickUpObject(inside, 0);
    ASSERT_TRUE(g_dragging);
    EXPECT_EQ(g_liftedItem.container, FindObjectBySerial(0x40000310));
    EXPECT_EQ(g_liftedItem.ownerMobile, nullptr);
}

TEST_F(ObjectInteractionsTest, ContainerAndGraphicQueries)
{
    ASSERT_TRUE(PutBagWithItem(0x40000400, 101, 100, 0x40000401));
    CItem* const bag = FindObjectBySerial(0x40000400);
    CItem* const inner = FindObjectBySerial(0x40000401);
    ASSERT_NE(bag, nullptr);
    ASSERT_NE(inner, nullptr);
    // The first argument is the inner object and the second the container; swapped, the answer is
    // no.
    EXPECT_TRUE(IsInsideContainer(inner, bag));
    EXPECT_FALSE(IsInsideContainer(bag, inner));
    EXPECT_EQ(GetContentCount(bag), 1);
    EXPECT_EQ(GetContentCount(inner), 0);
    EXPECT_TRUE(IsContainerGraphic(kContainerGraphic));
    EXPECT_FALSE(IsContainerGraphic(kPlainGraphic));
    EXPECT_TRUE(IsMapGraphic(kMapGraphic));

    struct School
    {
        uint16_t graphic;
        int32_t school;
    };
    // Several graphics may belong to one school, as 3643 and 3834 do. The neighbour 3644 and
    // graphic 0 belong to none, and IsSpellbookGraphic must agree with a school other than 0 for
    // each of them.
    const School schools[] = {{3643, 1}, {3834, 1},  {8787, 2}, {8786, 3}, {9100, 5},
                              {9120, 6}, {11600, 7}, {3644, 0}, {0, 0}};
    for (const School& s : schools)
    {
        EXPECT_EQ(GetSpellbookSchool(s.graphic), s.school) << s.graphic;
        EXPECT_EQ(IsSpellbookGraphic(s.graphic), s.school != 0) << s.graphic;
    }
}

TEST_F(ObjectInteractionsTest, SavedTextsComeBackWithinFourSecondsOnly)
{
    SavedBark soon;
    soon.serial = 0x40000500;
    soon.text = "back soon";
    SavedBark late = soon;
    late.serial = 0x40000501;
    // Shares the serial of the first text, so a single update has to take both out of the list and
    // only the late one remains.
    SavedBark wide = soon; // a UTF-16 text of the same object
    wide.kind = 0;
    wide.wideText = u"back soon";
    wide.language = "ENU";
    AddSavedBark(soon);
    AddSavedBark(late);
    AddSavedBark(wide);
    // Two seconds later the first object is sent again: its text returns and leaves the list.
    AgeSavedBarks();
    AgeSavedBarks();
    ASSERT_NE(UpdateObjectFromServer(Item(0x40000500, kPlainGraphic, 101, 100)), nullptr);
    EXPECT_EQ(GetSavedBarkCount(), 1u);
    // The other one ages past four passes and is gone before its object returns.
    AgeSavedBarks();
    AgeSavedBarks();
    EXPECT_EQ(GetSavedBarkCount(), 1u) << "age 4 is still kept";
    AgeSavedBarks();
    EXPECT_EQ(GetSavedBarkCount(), 0u);
}

TEST_F(ObjectInteractionsTest, ADeletedObjectsTextsReturnWithItAsTheyWere)
{
    constexpr uint32_t kSerial = 0x40000600;
    CItem* item = UpdateObjectFromServer(Item(kSerial, kPlainGraphic, 101, 100));
    ASSERT_NE(item, nullptr);
    item->AddBark("plain words", 34, 3, nullptr, false);
    // Sets the two texts 500 ticks apart, so a mix-up of their start times would show.
    Ticks() += 500;
    ShowOverheadTextW(item, u"wide words", 38, 1, "DEU", nullptr);
    CBarkGump* const wide = GetNewestBark(item);
    ASSERT_NE(wide, nullptr);
    ASSERT_NE(wide->GetOlder(), nullptr);
    // The times are kept as numbers, because the texts over the returned item are looked up
    // afresh.
    const uint32_t plainStart = wide->GetOlder()->GetStartTick();
    const uint32_t wideStart = wide->GetStartTick();
    const uint32_t wideLife = wide->GetLife();

    DeleteObjectFromServer(kSerial);
    EXPECT_EQ(FindObjectBySerial(kSerial), nullptr);
    ASSERT_EQ(GetSavedBarkCount(), 2u);

    // Two seconds later the server sends it again: both texts stand over it with their old times, and the
    // journal, which had them the first time, gets nothing.
    AgeSavedBarks();
    AgeSavedBarks();
    // The clock moves on as well, so texts started anew on return would show a later start tick
    // than the saved one.
    Ticks() += 2000;
    const int32_t journalled = g_journalCount;
    item = UpdateObjectFromServer(Item(kSerial, kPlainGraphic, 101, 100));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(GetSavedBarkCount(), 0u);
    EXPECT_EQ(g_journalCount, journalled);
    // Suppression must not outlast the return, or texts shown later would be missing from the
    // journal.
    EXPECT_FALSE(g_journalSuppressed);
    std::vector<const CBarkGump*> barks;
    for (const CBarkGump* bark = GetNewestBark(item); bark != nullptr; bark = bark->GetOlder())
        barks.push_back(bark);
    ASSERT_EQ(barks.size(), 2u);
    // The order of the two returned texts is left open, so they are told apart by kind. The cast
    // below is right only for the UTF-16 one, which is why both kinds are asserted before its own
    // methods are used.
    const CBarkGump* const plain = barks[0]->IsAscii() ? barks[0] : barks[1];
    const auto* const unicode =
        static_cast<const CUnicodeBarkGump*>(barks[0]->IsAscii() ? barks[1] : barks[0]);
    ASSERT_TRUE(plain->IsAscii());
    ASSERT_FALSE(unicode->IsAscii());
    EXPECT_EQ(plain->GetText(), "plain words");
    EXPECT_EQ(plain->GetHue(), 34);
    EXPECT_EQ(plain->GetFont(), 3);
    EXPECT_EQ(plain->GetStartTick(), plainStart);
    EXPECT_EQ(unicode->GetWideText(), u"wide words");
    EXPECT_EQ(std::string(unicode->GetLanguage()), "DEU");
    EXPECT_EQ(unicode->GetStartTick(), wideStart);
    EXPECT_EQ(unicode->GetLife(), wideLife);

    // Deleted again and sent ten seconds later: the texts are gone.
    DeleteObjectFromServer(kSerial);
    // Ten passes go well beyond the age of 4 up to which a saved text is kept.
    for (int second = 0; second < 10; ++second)
        AgeSavedBarks();
    item = UpdateObjectFromServer(Item(kSerial, kPlainGraphic, 101, 100));
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(GetNewestBark(item), nullptr);
}

TEST_F(ObjectInteractionsTest, AStaticShowsItsNameOnce)
{
    CStaticObject* const fixed = NewStaticObject(kPlainGraphic);
    fixed->PlaceInWorld(101, 101, 0);
    const int32_t journalled = g_journalCount;
    ShowStaticName(fixed);
    const CBarkGump* const label = GetNewestBark(fixed);
    ASSERT_NE(label, nullptr);
    EXPECT_FALSE(label->IsAscii());
    EXPECT_EQ(label->GetHue(), 995);
    EXPECT_EQ(label->GetFont(), 3);
    ASSERT_EQ(g_journalCount, journalled + 1);
    // Searching backwards from position 0 can only match at the very start, so a result of 0 means
    // that the journal line begins with the prefix.
    EXPECT_EQ(std::u16string(g_journalTail->wide).rfind(u"You see: ", 0), 0u);
    EXPECT_EQ(g_barkPrefixMode, kBarkPrefixNone) << "the prefix is used up";

    // The second call must find the label already there: the newest text is the same object and
    // nothing stands behind it.
    ShowStaticName(fixed);
    EXPECT_EQ(GetNewestBark(fixed), label);
    EXPECT_EQ(label->GetOlder(), nullptr) << "no second label";

    // An item is a dynamic object: its name comes from the server.
    CItem* const item = UpdateObjectFromServer(Item(0x40000610, kPlainGraphic, 101, 100));
    ASSERT_NE(item, nullptr);
    // No label is made here, since for an item the name has to be sent.
    ShowStaticName(item);
    EXPECT_EQ(GetNewestBark(item), nullptr);
}

} // namespace
