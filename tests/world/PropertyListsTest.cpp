// Property lists: the revision rule, the request queue (batched or one by one, at most 15 outstanding,
// dropped after 1500 ms), deferred lists in "Single Click" mode, the cache's replacement and purge, the
// HTML texts, and the 0xD6 / 0xDC packets.
#include "world/PropertyLists.h"

#include "InWorldFixture.h"
#include "core/WideString.h"
#include "data/Cliloc.h"
#include "net/PacketDispatcher.h"
#include "net/PacketReader.h"
#include "net/PropertyListPackets.h"
#include "platform/Clock.h"
#include "world/ItemPropsGump.h"
#include "world/ObjectInteractions.h"

#include <algorithm>
#include <string>

namespace
{

// GetText() may return null, and building a std::u16string from a null pointer is undefined, so a
// null buffer is turned into an empty string that can still be compared.
std::u16string Text(const CWideString& text)
{
    return text.GetText() != nullptr ? std::u16string(text.GetText()) : std::u16string();
}

// Builders for the packets a server or client would send, plus cleanup of the global queue, cache
// and batch flag. These globals outlive a test, so they are cleared both before and after.
class PropertyListsTest : public InWorldTest
{
protected:
    void SetUp() override
    {
        InWorldTest::SetUp();
        ResetItemPropsState();
        g_propertyRequests.clear();
        g_propertyCache.clear();
        g_batchPropertyRequests = 0;
        // The templates are lower case so that the expected texts show the capitalising of each
        // word. A placeholder takes the tab-separated argument of its number: "30\t40" in 1060002
        // gives "Durability 30 / 40".
        g_clilocTable.Set(1050039, "~1_NUMBER~ ~2_ITEMNAME~");
        g_clilocTable.Set(1061170, "strength requirement ~1_val~");
        g_clilocTable.Set(1060000, "a blade of the north");
        g_clilocTable.Set(1060001, "weight: ~1_WEIGHT~ stones");
        g_clilocTable.Set(1060002, "durability ~1_val~ / ~2_val~");
        g_clilocTable.Set(1060003, "blessed");
    }
    void TearDown() override
    {
        // Some tests set the lifted item by hand, and a held serial changes which requests and
        // cache slots survive, so it must not leak into the next test.
        ResetLiftedItem();
        g_propertyRequests.clear();
        g_propertyCache.clear();
        g_batchPropertyRequests = 0;
        ResetItemPropsState();
        g_clilocTable.Clear();
        InWorldTest::TearDown();
    }

    // Items lying in the world around the player, serials 0x40000001 up.
    void MakeItems(int32_t count)
    {
        // Rows of five around the player: i = 7 lands at (103, 101). A failed ASSERT_NE returns
        // from this helper alone; the calling test carries on.
        for (int32_t i = 0; i < count; ++i)
            ASSERT_NE(UpdateObjectFromServer(
                          Item(Serial(i), kPlainGraphic, int16_t(101 + i % 5), int16_t(100 + i / 5))),
                      nullptr);
    }
    static uint32_t Serial(int32_t i) { return 0x40000001u + static_cast<uint32_t>(i); }

    // The expected client packet: id, two length bytes, then the serials with the high byte first.
    // Order matters, because the tests compare whole packets.
    static std::vector<uint8_t> BatchedRequest(const std::vector<uint32_t>& serials)
    {
        std::vector<uint8_t> packet = {0xD6, 0, 0};
        for (const uint32_t serial : serials)
            packet.insert(packet.end(), {uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
                                         uint8_t(serial)});
        // Filling the low length byte alone is enough up to 255 bytes, which is 63 serials. The
        // largest batch here, 15 serials, takes 3 + 15 * 4 = 63 bytes.
        packet[2] = static_cast<uint8_t>(packet.size());
        return packet;
    }
    // The unbatched form has a fixed length of 9: id, length, sub-command 0x0010 and one serial.
    static std::vector<uint8_t> SingleRequest(uint32_t serial)
    {
        return {
            0xBF,           0, 9, 0, 0x10, uint8_t(serial >> 24), uint8_t(serial >> 16), uint8_t(serial >> 8),
            uint8_t(serial)};
    }

    // A 0xD6 list: kind 1, the serial, two bytes, the revision, the lines and the closing 0.
    static std::vector<uint8_t> ListPacket(uint32_t serial, uint32_t revision,
                                           const std::vector<std::pair<uint32_t, std::u16string>>& lines,
                                           bool close = true)
    {
        // The length bytes stay 0 until the end, when the size is known. The header up to and
        // including the revision takes 15 bytes.
        std::vector<uint8_t> p = {0xD6, 0, 0, 0, 1};
        const auto put32 = [&p](uint32_t v) {
            p.insert(p.end(), {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)});
        };
        put32(serial);
        p.insert(p.end(), {0, 0});
        put32(revision);
        for (const auto& [cliloc, text] : lines)
        {
            put32(cliloc);
            // The length field counts bytes, not UTF-16 units: "ab" is written as 4.
            const auto bytes = static_cast<uint16_t>(text.size() * 2);
            p.insert(p.end(), {uint8_t(bytes >> 8), uint8_t(bytes)});
            // The text goes low byte first, unlike the numbers around it, which go high byte
            // first.
            for (const char16_t unit : text)
                p.insert(p.end(), {uint8_t(unit), uint8_t(unit >> 8)});
        }
        // Leaving out the closing 0 lets a test append a damaged tail right after the last line.
        if (close)
            put32(0);
        // Both bytes are needed here, as the 600-unit text makes a packet of more than 255 bytes.
        // A test that appends to the result has to set the length again itself.
        p[1] = static_cast<uint8_t>(p.size() >> 8);
        p[2] = static_cast<uint8_t>(p.size());
        return p;
    }
    // Hands the whole packet, id and length included, to the handler registered for its first
    // byte, so the tests cover the registration too.
    static void Dispatch(const std::vector<uint8_t>& packet)
    {
        const PacketHandler handler = GetPacketHandler(packet[0]);
        // The braces turn the byte into an int, so a failure prints a number instead of a
        // character.
        ASSERT_NE(handler, nullptr) << int{packet[0]};
        handler(packet);
    }
    // 0xDC has no length field: the serial follows the id directly, and the packet is 9 bytes
    // long.
    static std::vector<uint8_t> RevisionPacket(uint32_t serial, uint32_t revision)
    {
        return {0xDC,
                uint8_t(serial >> 24),
                uint8_t(serial >> 16),
                uint8_t(serial >> 8),
                uint8_t(serial),
                uint8_t(revision >> 24),
                uint8_t(revision >> 16),
                uint8_t(revision >> 8),
                uint8_t(revision)};
    }
};

TEST_F(PropertyListsTest, RevisionsOutdateOnlyWhenLarger)
{
    // Without a slot even revision 0 counts as outdated, so an unknown object gets its list
    // requested.
    EXPECT_TRUE(IsPropertyListOutdated(Serial(0), 0)) << "no slot";
    AddPropertyEntry(Serial(0), 5, 1060000, std::nullopt);
    const struct
    {
        // Signed on purpose: -7 must compare as smaller than the cached 5, not as a huge unsigned
        // number.
        int32_t revision;
        bool outdated;
    } cases[] = {{5, false}, {4, false}, {-7, false}, {6, true}, {0x7FFFFFFF, true}};
    for (const auto& c : cases)
        EXPECT_EQ(IsPropertyListOutdated(Serial(0), c.revision), c.outdated) << c.revision;
    // A list of revision 5 is older than nothing as signed numbers: 0x80000000 is negative.
    EXPECT_FALSE(IsPropertyListOutdated(Serial(0), static_cast<int32_t>(0x80000000u)));
    // Asking about a revision must leave the cache as it was; the one slot comes from
    // AddPropertyEntry above.
    EXPECT_EQ(g_propertyCache.size(), 1u) << "the test adds no slot";
}

TEST_F(PropertyListsTest, TwentyRequestsBatchedGoFifteenAtATime)
{
    MakeItems(20);
    for (int32_t i = 0; i < 20; ++i)
        Dispatch(RevisionPacket(Serial(i), 1));
    // A 0xDC packet does two things: it switches batching on and it queues the serial, since no
    // list is cached yet.
    EXPECT_EQ(g_batchPropertyRequests, 1);
    EXPECT_EQ(g_propertyRequests.size(), 20u);
    // Drops whatever was sent before, so that the packet count below covers SendPropertyRequests
    // alone.
    m_sink.sent.clear();
    SendPropertyRequests();
    std::vector<uint32_t> first;
    for (int32_t i = 0; i < 15; ++i)
        first.push_back(Serial(i));
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0], BatchedRequest(first));

    // Nothing more while 15 are outstanding; a request is never sent twice.
    m_sink.sent.clear();
    Ticks() += 76;
    SendPropertyRequests();
    EXPECT_TRUE(m_sink.sent.empty());

    // Two answers make room for two more.
    Dispatch(ListPacket(Serial(3), 1, {{1060000, u""}}));
    // An answer removes its request from the queue. That leaves 13 outstanding of the 15 allowed,
    // so the next call may send two.
    Dispatch(ListPacket(Serial(7), 1, {{1060000, u""}}));
    Ticks() += 76;
    SendPropertyRequests();
    ASSERT_EQ(m_sink.sent.size(), 1u);
    EXPECT_EQ(m_sink.sent[0], BatchedRequest({Serial(15), Serial(16)}));

    // 1500 ms after the first batch it is still waiting; past that the unanswered ones are dropped and the
    // last three go.
    m_sink.sent.clear();
    // Set as an absolute time, because the clock was already moved by 2 * 76 since the first
    // batch. The limit is exclusive: at exactly 1500 ms the 13 old requests and the 2 newer ones
    // still fill all 15 places.
    Ticks() = 100000 + 1500;
    SendPropertyRequests();
    EXPECT_TRUE(m_sink.sent.empty());
    Ticks() = 100000 + 1501;
    SendPropertyRequests();
    ASSERT_EQ(m_sink.sent.size(), 1u);
    // Requests 15 and 16 went out at 100152 and are 1349 ms old here, so they stay while the 13
    // older ones go. That frees more places than the three waiting requests need.
    EXPECT_EQ(m_sink.sent[0], BatchedRequest({Serial(17), Serial(18), Serial(19)}));
    EXPECT_EQ(g_propertyRequests.size(), 5u); // 15, 16 and the last three
}

TEST_F(PropertyListsTest, UnbatchedRequestsGoOnePacketEach)
{
    MakeItems(20);
    Dispatch(RevisionPacket(Serial(0), 1)); // batching on ...
    for (int32_t i = 1; i < 20; ++i)
    {
        // ... and each GeneralInfo revision (the fields after its sub-command) turns it off again.
        const uint32_t serial = Serial(i);
        const std::vector<uint8_t> packet = {0xBF,
                                             0,
                                             13,
                                             0,
                                             0x10,
                                             uint8_t(serial >> 24),
                                             uint8_t(serial >> 16),
                                             uint8_t(serial >> 8),
                                             uint8_t(serial),
                                             0,
                                             0,
                                             0,
                                             1};
        // The reader starts past the id and the length, so its first short is the sub-command.
        // That has to be read before the call, since the handler expects the reader to stand at
        // the serial.
        CPacketReader reader(packet);
        ASSERT_EQ(reader.ReadShort(), 0x10);
        HandlePropertyRevisionSubcommand(reader);
    }
    // The flag is one setting for the whole queue, read when sending: Serial(0), queued while
    // batching was on, also goes out in a packet of its own.
    EXPECT_EQ(g_batchPropertyRequests, 0);
    m_sink.sent.clear();
    SendPropertyRequests();
    // The limit of 15 counts requests, not packets, so it holds for single packets as well.
    ASSERT_EQ(m_sink.sent.size(), 15u);
    for (int32_t i = 0; i < 15; ++i)
        EXPECT_EQ(m_sink.sent[size_t(i)], SingleRequest(Serial(i)));
}

TEST_F(PropertyListsTest, RequestsForVanishedObjectsAreDroppedUnlessHeld)
{
    MakeItems(1);
    QueuePropertyRequest(Serial(0));
    QueuePropertyRequest(0x40000100u); // no such object
    QueuePropertyRequest(0x40000200u); // no object, but held on the cursor
    // An item on the cursor has no object in the world but can still be asked about, so its serial
    // counts as present.
    g_liftedItem.serial = 0x40000200u;
    g_dragging = true;
    m_sink.sent.clear();
    SendPropertyRequests();
    // Sending does not take a request off the queue; the two valid ones stay there to wait for
    // their answers.
    EXPECT_EQ(g_propertyRequests.size(), 2u);
    EXPECT_FALSE(g_propertyRequests.contains(0x40000100u));
    // SetUp left batching off and QueuePropertyRequest does not turn it on, hence one packet for
    // each request.
    EXPECT_EQ(m_sink.sent.size(), 2u);
}

TEST_F(PropertyListsTest, NothingIsSentOutOfTheWorldWithoutAConnection)
{
    MakeItems(1);
    QueuePropertyRequest(Serial(0));
    g_inWorld = false;
    m_sink.sent.clear();
    SendPropertyRequests();
    EXPECT_TRUE(m_sink.sent.empty());
    // The request stays queued and unmarked. If it were marked as sent, it would take up one of
    // the 15 places without the server ever having seen it.
    EXPECT_FALSE(g_propertyRequests.at(Serial(0)).sent);
}

TEST_F(PropertyListsTest, SingleClickModeDefersListsOfObjectsInTheWorld)
{
    MakeItems(2);
    ASSERT_TRUE(PutBagWithItem(0x40000050, 102, 102, 0x40000051));

    SetItemPropsMode(kItemPropsSingleClick, false);
    OnPropertyRevision(Serial(0), 3);
    OnPropertyRevision(0x40000051, 3);
    // The object in the world waits, empty, for a click; the one in a bag is asked for at once.
    EXPECT_TRUE(IsPropertyListPending(Serial(0)));
    EXPECT_FALSE(g_propertyRequests.contains(Serial(0)));
    EXPECT_TRUE(g_propertyRequests.contains(0x40000051));
    // The waiting slot keeps revision 0 rather than the announced 3, so a list of revision 3 still
    // counts as newer than what is cached.
    EXPECT_EQ(g_propertyCache.at(static_cast<int32_t>(Serial(0)))->revision, 0);

    // Going back to another mode asks for every pending list; going to "Single Click" again defers every
    // queued request.
    SetItemPropsMode(kItemPropsFollowMouse, false);
    EXPECT_TRUE(g_propertyRequests.contains(Serial(0)));
    QueuePropertyRequest(Serial(1));
    SetItemPropsMode(kItemPropsSingleClick, false);
    // The change of mode empties the queue by turning its requests into pending slots; nothing is
    // lost.
    EXPECT_TRUE(g_propertyRequests.empty());
    EXPECT_TRUE(IsPropertyListPending(Serial(0)));
    EXPECT_TRUE(IsPropertyListPending(Serial(1)));
    // The mode change also defers the item in the bag, although a revision arriving for it during
    // "Single Click" mode was requested at once.
    EXPECT_TRUE(IsPropertyListPending(0x40000051));
}

TEST_F(PropertyListsTest, ANewRevisionReplacesTheCachedList)
{
    MakeItems(1);
    Dispatch(ListPacket(Serial(0), 1, {{1060000, u""}, {1060001, u"4"}, {1060003, u""}}));
    ASSERT_EQ(CountPropertyEntries(Serial(0)), 3);
    // Queuing depends on the revision rule: 1 is not larger than the cached 1, so no request is
    // made, while 2 below is.
    Dispatch(RevisionPacket(Serial(0), 1));
    EXPECT_TRUE(g_propertyRequests.empty()) << "the same revision is up to date";
    Dispatch(RevisionPacket(Serial(0), 2));
    EXPECT_TRUE(g_propertyRequests.contains(Serial(0)));
    Dispatch(ListPacket(Serial(0), 2, {{1060000, u""}, {1060001, u"9"}}));
    EXPECT_TRUE(g_propertyRequests.empty()) << "answered";
    const CPropertyList& list = *g_propertyCache.at(static_cast<int32_t>(Serial(0)));
    EXPECT_EQ(list.revision, 2);
    // Two lines, not three: 1060003 from revision 1 is gone, so the new list replaces the old one
    // and is not merged into it.
    ASSERT_EQ(list.entries.size(), 2u);
    // The fallback "?" makes a missing text show up as a plain mismatch instead of an exception.
    EXPECT_EQ(list.entries[1].text.value_or(u"?"), u"9");
    // Lines of another revision added one by one replace the list as well.
    AddPropertyEntry(Serial(0), 3, 1060003, std::nullopt);
    // AddPropertyEntry compares its revision with the slot's: 3 differs from 2, so the two old
    // lines are discarded before the new one is added.
    EXPECT_EQ(CountPropertyEntries(Serial(0)), 1);
}

TEST_F(PropertyListsTest, ARepeatedClilocKeepsOnlyItsLaterLineAtTheEnd)
{
    // The second 1060001 removes the first and is appended, so the order becomes 1060000, 1060003,
    // 1060001 with the text "6".
    Dispatch(ListPacket(Serial(0), 1, {{1060000, u""}, {1060001, u"4"}, {1060003, u""}, {1060001, u"6"}}));
    const CPropertyList& list = *g_propertyCache.at(static_cast<int32_t>(Serial(0)));
    ASSERT_EQ(list.entries.size(), 3u);
    EXPECT_EQ(list.entries[0].cliloc, 1060000u);
    EXPECT_EQ(list.entries[1].cliloc, 1060003u);
    EXPECT_EQ(list.entries[2].cliloc, 1060001u);
    EXPECT_EQ(list.entries[2].text.value_or(u"?"), u"6");
    // A length of 0 in the packet is stored as no text at all, not as an empty string.
    EXPECT_FALSE(list.entries[0].text.has_value());
}

TEST_F(PropertyListsTest, APacketWithoutLinesLeavesNoSlot)
{
    AddPropertyEntry(Serial(0), 1, 1060000, std::nullopt);
    Dispatch(ListPacket(Serial(0), 2, {}));
    // The slot is removed rather than left empty, because an empty slot would look like a pending
    // list.
    EXPECT_FALSE(g_propertyCache.contains(static_cast<int32_t>(Serial(0))));
    Dispatch({0xD6, 0, 15, 0, 2, 0x40, 0, 0, 1, 0, 0, 0, 0, 0, 1}); // kind 2: ignored
    EXPECT_TRUE(g_propertyCache.empty());
}

TEST_F(PropertyListsTest, LinesRunningPastThePacketAreBoundedWithOneLogLine)
{
    struct Case
    {
        std::vector<uint8_t> packet;
        // How many lines must survive: those read in full before the damage are kept.
        int32_t lines;
        const char* says;
    };
    // A line that claims 200 bytes of arguments where 4 remain.
    std::vector<uint8_t> longLine = ListPacket(Serial(0), 1, {{1060000, u""}, {1060001, u"ab"}}, false);
    // The packet ends with the two length bytes and the 4 bytes of "ab", so the length field sits
    // 6 and 5 bytes from the end.
    longLine[longLine.size() - 6] = 0;
    longLine[longLine.size() - 5] = 200;
    // A list that stops in the middle of a cliloc number.
    std::vector<uint8_t> cutNumber = ListPacket(Serial(0), 1, {{1060000, u""}}, false);
    cutNumber.insert(cutNumber.end(), {0x00, 0x10});
    cutNumber[2] = static_cast<uint8_t>(cutNumber.size());
    // A length field cut short.
    std::vector<uint8_t> cutLength = ListPacket(Serial(0), 1, {{1060000, u""}}, false);
    // Four bytes of a cliloc number, then one of the two length bytes.
    cutLength.insert(cutLength.end(), {0x00, 0x10, 0x2F, 0x31, 0x00});
    cutLength[2] = static_cast<uint8_t>(cutLength.size());
    // The last case stops right after the serial: 9 bytes, where the header needs 15.
    const Case cases[] = {{longLine, 1, "runs past the packet's end"},
                          {cutLength, 1, "runs past the packet's end"},
                          {{0xD6, 0, 9, 0, 1, 0x40, 0, 0, 1}, 0, "shorter than its header"}};
    for (const Case& c : cases)
    {
        // Starting from an empty cache makes sure the counted lines come from this packet.
        g_propertyCache.clear();
        testing::internal::CaptureStderr();
        Dispatch(c.packet);
        const std::string log = testing::internal::GetCapturedStderr();
        // Counting line ends catches a handler that reports the same damage twice as well as one
        // that stays silent.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        EXPECT_EQ(CountPropertyEntries(Serial(0)), c.lines);
    }
    // A cliloc number cut short reads as the end of the list.
    g_propertyCache.clear();
    Dispatch(cutNumber);
    EXPECT_EQ(CountPropertyEntries(Serial(0)), 1);
    // Arguments beyond 511 units are cut; the next line still reads from the right place.
    Dispatch(ListPacket(Serial(0), 1, {{1060000, std::u16string(600, u'z')}, {1060003, u"x"}}));
    const CPropertyList& list = *g_propertyCache.at(static_cast<int32_t>(Serial(0)));
    ASSERT_EQ(list.entries.size(), 2u);
    // Of the 1200 bytes sent, 511 units or 1022 bytes are kept. The other 178 must still be
    // skipped, or the next cliloc number would be read from the middle of the text.
    EXPECT_EQ(list.entries[0].text->size(), kMaxPropertyTextUnits);
    EXPECT_EQ(list.entries[1].text.value_or(u"?"), u"x");
}

TEST_F(PropertyListsTest, NameTextFromTheFirstLine)
{
    const uint32_t coins = Serial(0);
    const uint32_t blade = Serial(1);
    // The first argument is the amount and the second the name. The tab between them is what lets
    // the amount be left out of the text.
    AddPropertyEntry(coins, 1, kAmountNameCliloc, std::u16string_view(u"5\tsilver coins"));
    AddPropertyEntry(blade, 1, 1060000, std::nullopt);
    CWideString out;
    BuildObjectNameText(coins, out, false, false);
    EXPECT_EQ(Text(out), u"Silver Coins");
    BuildObjectNameText(coins, out, true, true);
    EXPECT_EQ(Text(out), u"<CENTER>5 Silver Coins</CENTER>");
    BuildObjectNameText(blade, out, true, false);
    EXPECT_EQ(Text(out), u"<CENTER>A Blade Of The North</CENTER>");
    // Without a tab the amount rule leaves no arguments at all.
    AddPropertyEntry(Serial(2), 1, kAmountNameCliloc, std::u16string_view(u"7"));
    BuildObjectNameText(Serial(2), out, false, false);
    // With no arguments to fill them, the placeholders stay in the text as they are, and
    // capitalising does not touch them.
    EXPECT_EQ(Text(out), u"~1_NUMBER~ ~2_ITEMNAME~");
}

TEST_F(PropertyListsTest, NameTextWithoutAListComesFromTheObject)
{
    CItem* const mobile = UpdateObjectFromServer(Item(0x00000777, 400, 101, 101));
    ASSERT_NE(mobile, nullptr);
    CWideString out;
    BuildObjectNameText(0x00000777, out, true, false);
    // The object has no name yet, but the centre tags are written all the same.
    EXPECT_EQ(Text(out), u"<CENTER></CENTER>");
    BuildObjectNameText(0x40009999, out, false, false);
    // The buffer still held the tags from the call before, so this also shows that old content is
    // cleared for an unknown serial.
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(PropertyListsTest, PropertyTextJoinsTheLinesAfterTheName)
{
    const uint32_t blade = Serial(1);
    AddPropertyEntry(blade, 1, 1060000, std::nullopt);
    AddPropertyEntry(blade, 1, 1060001, std::u16string_view(u"4"));
    AddPropertyEntry(blade, 1, 1060002, std::u16string_view(u"30\t40"));
    AddPropertyEntry(blade, 1, 1060003, std::u16string_view(u""));
    CWideString out;
    BuildPropertyText(blade, out, true, false);
    // The first entry is the object's name and is skipped. The breaks stand between lines, with
    // none after the last.
    EXPECT_EQ(Text(out), u"<CENTER>Weight: 4 Stones<BR>Durability 30 / 40<BR>Blessed</CENTER>");
    BuildPropertyText(blade, out, false, true);
    // The last argument makes no difference while there are lines to show; it matters for a list
    // that holds just a name.
    EXPECT_EQ(Text(out), u"Weight: 4 Stones<BR>Durability 30 / 40<BR>Blessed");
}

TEST_F(PropertyListsTest, AListWithOnlyItsNameHasNoSignificantProperties)
{
    AddPropertyEntry(Serial(0), 1, 1060000, std::nullopt);
    CWideString out;
    BuildPropertyText(Serial(0), out, false, false);
    EXPECT_EQ(Text(out), u"No significant properties...");
    BuildPropertyText(Serial(0), out, true, false);
    EXPECT_EQ(Text(out), u"<CENTER>No significant properties...</CENTER>");
    // With the last argument true the fallback sentence is suppressed, and the centre tags with
    // it, so a caller can test for an empty result.
    BuildPropertyText(Serial(0), out, true, true);
    EXPECT_TRUE(out.IsEmpty());
}

TEST_F(PropertyListsTest, AStrengthRequirementAboveThePlayersIsRed)
{
    AddPropertyEntry(Serial(0), 1, 1060000, std::nullopt);
    AddPropertyEntry(Serial(0), 1, kStrengthRequirementCliloc, std::u16string_view(u"60"));
    const struct
    {
        int32_t strength;
        const char16_t* text;
    } cases[] = {{50, u"<BASEFONT COLOR=#FF0000>Strength Requirement 60<BASEFONT COLOR=#FFFFFF>"},
                 {60, u"Strength Requirement 60"},
                 {-1, u"<BASEFONT COLOR=#FF0000>Strength Requirement 60<BASEFONT COLOR=#FFFFFF>"}};
    for (const auto& c : cases)
    {
        // The strength is read when the text is built, so the same cached list gives a different
        // text after the stat changes.
        g_playerMobile->m_lastKnownStats[0] = c.strength;
        CWideString out;
        BuildPropertyText(Serial(0), out, false, false);
        EXPECT_EQ(Text(out), c.text) << c.strength;
    }
}

TEST_F(PropertyListsTest, PurgeGoesVanishedFirstThenWorldThenAnyNeverTheLifted)
{
    MakeItems(3); // in the world: serials 0, 1, 2
    ASSERT_TRUE(PutBagWithItem(0x40000050, 102, 102, 0x40000051));
    // Slots: two vanished serials (one of them negative as a signed key), three in the world, one in a bag,
    // one vanished but held on the cursor.
    const uint32_t vanishedHigh = 0x90000001u;
    // The lifted serial is one below this one and has no object either. Without its exemption it
    // would be purged first of the two.
    const uint32_t vanishedLow = 0x40000099u;
    const uint32_t lifted = 0x40000098u;
    for (const uint32_t serial :
         {vanishedHigh, vanishedLow, lifted, Serial(0), Serial(1), Serial(2), 0x40000051u})
        AddPropertyEntry(serial, 1, 1060000, std::nullopt);
    g_liftedItem.serial = 0x40000098u;
    g_dragging = true;

    PurgePropertyCache(1);
    // Keys are signed, so 0x90000001 is -1879048191 and sorts before the 0x4... serials.
    EXPECT_FALSE(g_propertyCache.contains(static_cast<int32_t>(vanishedHigh))) << "lowest signed key first";
    PurgePropertyCache(2);
    EXPECT_FALSE(g_propertyCache.contains(static_cast<int32_t>(vanishedLow)));
    // The call for two takes the last vanished slot, then goes on to the lowest serial in the
    // world.
    EXPECT_FALSE(g_propertyCache.contains(static_cast<int32_t>(Serial(0)))) << "then those in the world";
    EXPECT_TRUE(g_propertyCache.contains(static_cast<int32_t>(lifted)));
    PurgePropertyCache(3);
    EXPECT_FALSE(g_propertyCache.contains(static_cast<int32_t>(Serial(2))));
    // Serial(1) and Serial(2) use up two of the three, and the third has to come from the bag, as
    // no other group is left.
    EXPECT_FALSE(g_propertyCache.contains(static_cast<int32_t>(0x40000051u))) << "then any";
    ClearPropertyCache();
    // Even a full clear spares the item on the cursor.
    ASSERT_EQ(g_propertyCache.size(), 1u);
    EXPECT_TRUE(g_propertyCache.contains(static_cast<int32_t>(lifted)));
}

TEST_F(PropertyListsTest, AFullCacheIsPurgedBeforeANewSlot)
{
    for (uint32_t i = 0; i <= kPropertyCacheSlotLimit; ++i)
        AddPropertyEntry(0x50000000u + i, 1, 1060000, std::nullopt);
    // One slot above the limit is still accepted: the purge starts when a new slot is wanted and
    // the size is already past the limit.
    EXPECT_EQ(g_propertyCache.size(), kPropertyCacheSlotLimit + 1);
    ResetPropertyList(0x60000000u);
    // The purge comes before the insertion, so the new slot cannot be among those removed; the
    // final + 1 is that slot.
    EXPECT_EQ(g_propertyCache.size(), kPropertyCacheSlotLimit + 1 - kPropertyCachePurgeCount + 1);
    EXPECT_FALSE(g_propertyCache.contains(0x50000000)) << "the lowest serials went";
    EXPECT_TRUE(IsPropertyListPending(0x60000000u));
}

TEST_F(PropertyListsTest, HoverPropertiesByKindAndGraphic)
{
    CItem* const bag = UpdateObjectFromServer(Item(0x40000050, kContainerGraphic, 102, 102));
    ASSERT_NE(bag, nullptr);
    EXPECT_TRUE(HasHoverProperties(bag));
    const struct
    {
        uint16_t graphic;
        bool hover;
    } cases[] = {{2978, false}, {2979, true}, {3086, true},  {3087, false},
                 {3796, true},  {3806, true}, {4453, true},  {4484, true},
                 {4759, true},  {4766, true}, {15946, true}, {15957, true},
                 {7976, true},  {7977, true}, {7978, false}, {kPlainGraphic, false}};
    uint32_t serial = 0x40000100;
    for (const auto& c : cases)
    {
        // The flags are 0, so a true result comes from the graphic number and not from a tile
        // flag.
        m_source.staticTiles[c.graphic] = StaticTileInfo{0, 1, 1, 0};
        // A fresh serial each time creates a new item instead of updating the one from the
        // previous case.
        CItem* const item = UpdateObjectFromServer(Item(serial++, c.graphic, 101, 101));
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(HasHoverProperties(item), c.hover) << c.graphic;
    }
    // A null item is a valid question with the answer false, so callers need no check of their
    // own.
    EXPECT_FALSE(HasHoverProperties(nullptr));
}

} // namespace
