/*
 * Hand-built message packets 0x1C, 0xC1 and 0xCC go through the handlers registered for their ids,
 * and the tests check which line reaches the journal and whether a text appears over the speaker.
 * The Put helpers append big-endian fields in wire order, Finish writes the length once the packet
 * is complete, and Dispatch picks the handler by the first byte. The fixture puts one speaker in
 * the world and two templates in the global cliloc table. Journal and gumps are global too, so the
 * tests that loop over cases reset them before each packet.
 */
#include "net/MessagePackets.h"

#include "comm/SpeechTestSupport.h"
#include "data/Cliloc.h"
#include "net/PacketDispatcher.h"

#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

constexpr uint32_t kBob = 0x00000300;

void PutLong(Bytes& out, uint32_t value)
{
    // The highest byte goes first: 0x00000300 becomes 00 00 03 00.
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

void PutShort(Bytes& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>(value >> 8));
    out.push_back(static_cast<uint8_t>(value));
}

void PutName(Bytes& out, const std::string& name)
{
    Bytes field(30, 0);
    // The cap at 30 keeps the copy inside the field. A shorter name is padded with zeros, while
    // one of 30 characters leaves no zero at the end.
    std::copy_n(name.begin(), std::min<size_t>(name.size(), 30), field.begin());
    out.insert(out.end(), field.begin(), field.end());
}

// Must come last, because the size is final only then. The packet needs its three leading bytes
// already, the id and two placeholders. A terminated "hi" in 0x1C makes 44 + 3 = 47 bytes, so the
// placeholders become 00 2F.
Bytes Finish(Bytes packet)
{
    packet[1] = static_cast<uint8_t>(packet.size() >> 8);
    packet[2] = static_cast<uint8_t>(packet.size());
    return packet;
}

// 0x1C: serial, graphic, type, hue 7, font 3, the name and the text (with its terminator when asked).
Bytes AsciiMessage(uint32_t serial, uint8_t type, const std::string& name, const std::string& text,
                   bool terminated = true)
{
    Bytes packet = {0x1C, 0, 0};
    PutLong(packet, serial);
    PutShort(packet, 400);
    packet.push_back(type);
    PutShort(packet, 7);
    PutShort(packet, 3);
    PutName(packet, name);
    packet.insert(packet.end(), text.begin(), text.end());
    if (terminated)
        packet.push_back(0);
    return Finish(packet);
}

class MessagePacketsTest : public SpeechTest
{
protected:
    void SetUp() override
    {
        SpeechTest::SetUp();
        m_bob = UpdateObjectFromServer(Item(kBob, 400, 102, 100));
        ASSERT_NE(m_bob, nullptr);
        // Both templates live in a global table, which TearDown clears so that they do not leak
        // into other tests. The first one shapes the expected "System: down", the second serves
        // the cliloc tests.
        g_clilocTable.Set(3000265, "System: ~1_TEXT~");
        g_clilocTable.Set(500100, "~1_WHO~ hits ~2_WHAT~");
    }
    void TearDown() override
    {
        g_clilocTable.Clear();
        SpeechTest::TearDown();
    }
    static void Dispatch(const Bytes& packet)
    {
        // A failed ASSERT leaves only this helper, not the calling test, so without a handler the
        // caller carries on with its own checks after the failure is recorded.
        const PacketHandler handler = GetPacketHandler(packet[0]);
        ASSERT_NE(handler, nullptr);
        handler(packet);
    }

    CItem* m_bob = nullptr;
};

TEST_F(MessagePacketsTest, AsciiMessagesByType)
{
    struct Case
    {
        const char* name;
        Bytes packet;
        const char* journal; // nullptr: nothing
        bool overBob;
        // Compared only when overBob is true; in the other rows the value has no effect.
        bool kept;
    };
    const std::string longName(30, 'N'); // no terminator in the field: 29 characters are kept
    const Case cases[] = {
        {"said", AsciiMessage(kBob, 0, "Bob", "hi"), "Bob: hi", true, false},
        {"yelled", AsciiMessage(kBob, 9, "Bob", "hi"), "Bob: hi", true, false},
        {"unknown speaker", AsciiMessage(0x999, 0, "Bob", "hi"), "hi", false, false},
        {"label", AsciiMessage(kBob, 6, "Bob", "a hat"), "You see: a hat", true, false},
        {"kept", AsciiMessage(kBob, 10, "Bob", "hi"), "Bob: hi", true, true},
        {"system from the system", AsciiMessage(0xFFFFFFFF, 1, "", "down"), "System: down", false, false},
        {"system from someone", AsciiMessage(kBob, 1, "Bob", "hi"), "Bob: hi", false, false},
        {"not shown 5", AsciiMessage(kBob, 5, "Bob", "hi"), nullptr, false, false},
        {"not shown 11", AsciiMessage(kBob, 11, "Bob", "hi"), nullptr, false, false},
        {"name without terminator", AsciiMessage(kBob, 0, longName, "hi"),
         "NNNNNNNNNNNNNNNNNNNNNNNNNNNNN: hi", true, false},
        {"text without terminator", AsciiMessage(kBob, 0, "Bob", "to the end", false), "Bob: to the end",
         true, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // A fresh gump manager and journal for each row, so nothing left by an earlier one can
        // pass or fail the next. The "kept" row leaves a text over Bob, and the row after it
        // expects none.
        ShutdownGumpManager();
        InitGumpManager();
        InitJournal();
        Dispatch(c.packet);
        if (c.journal == nullptr)
            EXPECT_EQ(g_journalCount, 0);
        else
            EXPECT_EQ(JournalLines(), std::vector<std::string>{c.journal});
        EXPECT_EQ(GetNewestBark(m_bob) != nullptr, c.overBob);
        // The pointer is tested again because the EXPECT above does not stop the test, and a
        // missing text would be dereferenced here.
        if (c.overBob && GetNewestBark(m_bob) != nullptr)
        {
            EXPECT_EQ(GetNewestBark(m_bob)->IsKept(), c.kept);
            // 7 is the hue AsciiMessage writes into each packet.
            EXPECT_EQ(GetNewestBark(m_bob)->GetHue(), 7);
        }
    }
}

TEST_F(MessagePacketsTest, AnIgnoredSpeakerIsDroppedEntirely)
{
    IgnoreSpeaker(kBob);
    Dispatch(AsciiMessage(kBob, 0, "Bob", "hi"));
    EXPECT_EQ(g_journalCount, 0);
    // The system column is checked as well as the journal, so a message merely moved there from
    // over the speaker would fail.
    EXPECT_EQ(g_systemBarks, nullptr);
}

TEST_F(MessagePacketsTest, ClilocMessagesTakeLittleEndianArguments)
{
    Bytes packet = {0xC1, 0, 0};
    PutLong(packet, kBob);
    PutShort(packet, 400);
    packet.push_back(0);
    PutShort(packet, 7);
    PutShort(packet, 3);
    // In 0xC1 the cliloc number sits between the font and the name, which makes the fixed part 48
    // bytes against 44 in 0x1C.
    PutLong(packet, 500100);
    PutName(packet, "Bob");
    // "Ann\tthe wall" little-endian, and a third argument the text has no token for.
    for (const char16_t unit : std::u16string(u"Ann\tthe wall\textra"))
    {
        // Low byte first, unlike the numeric fields before it: 'A' becomes 41 00.
        packet.push_back(static_cast<uint8_t>(unit));
        packet.push_back(static_cast<uint8_t>(unit >> 8));
    }
    packet.insert(packet.end(), {0, 0});
    Dispatch(Finish(packet));
    // Tabs separate the arguments: "Ann" fills the first token, "the wall" the second, and "extra"
    // is dropped without a trace in the line.
    EXPECT_EQ(JournalLines(), std::vector<std::string>{"Bob: Ann hits the wall"});
}

TEST_F(MessagePacketsTest, AffixFlagsPlaceTheAffixAndChooseTheSpeaker)
{
    const auto affixed = [](uint8_t flags)
    {
        Bytes packet = {0xCC, 0, 0};
        PutLong(packet, kBob);
        PutShort(packet, 400);
        packet.push_back(0);
        PutShort(packet, 7);
        PutShort(packet, 3);
        PutLong(packet, 500100);
        packet.push_back(flags);
        PutName(packet, "Bob");
        // The affix is 8-bit text with its own zero byte, and the 16-bit arguments start right
        // after that byte.
        for (const char c : std::string(" [x]"))
            packet.push_back(static_cast<uint8_t>(c));
        packet.push_back(0);
        for (const char16_t unit : std::u16string(u"Ann\tit")) // big-endian here
        {
            packet.push_back(static_cast<uint8_t>(unit >> 8));
            packet.push_back(static_cast<uint8_t>(unit));
        }
        packet.insert(packet.end(), {0, 0});
        return Finish(packet);
    };
    struct Case
    {
        uint8_t flags;
        // Null means no journal line, as for flags 6, where the bits for 2 and 4 are both set. The
        // two spaces in the row for flags 1 come from the ": " separator and the affix's own
        // leading space.
        const char* journal;
        bool overBob;
    };
    // Flags 1, 3, 5 put the affix first, 0, 2, 4 after; 2 and 3 have no speaker (serial 0: the column).
    const Case cases[] = {
        {0, "Bob: Ann hits it [x]", true}, {1, "Bob:  [x]Ann hits it", true}, {2, "Ann hits it [x]", false},
        {3, " [x]Ann hits it", false},     {4, "Bob: Ann hits it [x]", true}, {6, nullptr, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(static_cast<int>(c.flags));
        ShutdownGumpManager();
        InitGumpManager();
        InitJournal();
        Dispatch(affixed(c.flags));
        if (c.journal == nullptr)
            EXPECT_EQ(g_journalCount, 0);
        else
            EXPECT_EQ(JournalLines(), std::vector<std::string>{c.journal});
        // Flags 2 and 3 leave nothing over Bob even though the packet still carries his serial.
        EXPECT_EQ(GetNewestBark(m_bob) != nullptr, c.overBob);
    }
}

TEST_F(MessagePacketsTest, PacketsShorterThanTheirFieldsAreRefused)
{
    testing::internal::CaptureStderr();
    for (const uint8_t id : {uint8_t{0x1C}, uint8_t{0xC1}, uint8_t{0xCC}})
    {
        // Only 0x1C gets real contents. For the other two, 50 zero bytes are enough, since their
        // fixed parts take 48 and 49.
        Bytes whole = id == 0x1C ? AsciiMessage(kBob, 0, "Bob", "") : Bytes(50, 0);
        whole[0] = id;
        // Cut inside the fixed fields; the length field still claims the whole packet.
        const size_t fixed = id == 0x1C ? 44 : (id == 0xC1 ? 48 : 49);
        // One byte less than the fixed part, the longest packet that must still be refused: 43, 47
        // and 48 bytes, the sizes expected in the messages below.
        const Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(fixed - 1));
        Dispatch(cut);
    }
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("ascii message packet of 43 bytes"), std::string::npos) << errors;
    EXPECT_NE(errors.find("cliloc message packet of 47 bytes"), std::string::npos) << errors;
    EXPECT_NE(errors.find("cliloc affix message packet of 48 bytes"), std::string::npos) << errors;
    EXPECT_EQ(g_journalCount, 0);
}

TEST_F(MessagePacketsTest, AnUnknownClilocNumberStillShowsItsLine)
{
    Bytes packet = {0xC1, 0, 0};
    PutLong(packet, 0x999);
    PutShort(packet, 0);
    packet.push_back(0);
    PutShort(packet, 0);
    PutShort(packet, 3);
    PutLong(packet, 1999999);
    PutName(packet, "");
    // No argument bytes follow the name, so the packet is exactly the 48 fixed bytes, the shortest
    // 0xC1 that is accepted. The number is not in the fixture's table, and only the count of lines
    // is checked, not the wording.
    Dispatch(Finish(packet));
    EXPECT_EQ(g_journalCount, 1);
}

} // namespace
