// Packet 0xDF into the buff repository: field order, removal, the entry cap and truncated packets.
#include "net/BuffPackets.h"
#include "net/PacketDispatcher.h"
#include "world/DataRepository.h"
#include "world/Timers.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

// Builds a packet field by field: the constructor writes the header, each Entry call appends one
// entry, and Bytes fills in the length. Count and entries are independent, so a test can announce
// more entries than it adds.
class BuffPacket
{
public:
    // Bytes 1 and 2 hold the place of the length. The type follows at bytes 7 and 8 and the count
    // at 9 and 10, which makes an 11-byte header.
    BuffPacket(uint16_t type, uint16_t count) : m_bytes{0xDF, 0, 0, 0x00, 0x00, 0x10, 0x00}
    {
        Short(type);
        Short(count);
    }
    // Returns the builder so that calls can be chained. The default text2Length of 0xFFFF means
    // the real length of text2; another value is written as given, even when it doesn't match the
    // text that follows.
    BuffPacket& Entry(uint16_t subType, uint16_t comp, uint16_t valueA, uint16_t seconds, uint32_t number1,
                      uint32_t number2, uint32_t number3, const std::u16string& text2,
                      uint16_t text2Length = 0xFFFF)
    {
        Short(subType);
        Short(comp);
        Short(valueA);
        Short(7); // value B
        // The last three of these come back as the stored flags 1, 0, 1, so the 2 is reduced to 1.
        // The leading 9 isn't among them.
        m_bytes.insert(m_bytes.end(), {9, 1, 0, 2});
        Short(seconds);
        m_bytes.insert(m_bytes.end(), {0, 0, 0});
        Long(number1);
        Long(number2);
        Long(number3);
        Text(u"title", 5);
        Text(text2, text2Length == 0xFFFF ? static_cast<uint16_t>(text2.size()) : text2Length);
        Text(u"", 0);
        return *this;
    }
    std::vector<uint8_t> Bytes() const
    {
        // The length goes into a copy, since the size is known only once the last entry is in and
        // the builder may still be extended. It counts the whole packet, header included, high
        // byte first.
        std::vector<uint8_t> out = m_bytes;
        out[1] = static_cast<uint8_t>(out.size() >> 8);
        out[2] = static_cast<uint8_t>(out.size());
        return out;
    }

private:
    void Short(uint16_t value)
    {
        m_bytes.push_back(static_cast<uint8_t>(value >> 8));
        m_bytes.push_back(static_cast<uint8_t>(value));
    }
    void Long(uint32_t value)
    {
        // High half first: 1075000 is 0x00106738 and goes out as 00 10 67 38.
        Short(static_cast<uint16_t>(value >> 16));
        Short(static_cast<uint16_t>(value));
    }
    // The length in units, then the units in little-endian order.
    void Text(const std::u16string& text, uint16_t length)
    {
        // The length is high byte first although the units after it are low byte first.
        Short(length);
        for (const char16_t unit : text)
        {
            m_bytes.push_back(static_cast<uint8_t>(unit));
            m_bytes.push_back(static_cast<uint8_t>(unit >> 8));
        }
    }

    std::vector<uint8_t> m_bytes;
};

// The repository and the timers are globals that a buff packet changes together, so both are
// emptied before and after each test.
class BuffPacketTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_dataRepository.Clear();
        g_timerManager.Clear();
    }
    void TearDown() override
    {
        g_dataRepository.Clear();
        g_timerManager.Clear();
    }
    static void Dispatch(const std::vector<uint8_t>& packet)
    {
        const PacketHandler handler = GetPacketHandler(0xDF);
        // A failed assertion leaves only this helper, and the calling test carries on.
        ASSERT_NE(handler, nullptr);
        handler(packet);
    }
};

TEST_F(BuffPacketTest, EntryFieldsReachTheRepository)
{
    // Sub-type and component 0: the icon takes the art of the buff type, and the timer starts.
    Dispatch(BuffPacket(1010, 1).Entry(0, 0, 4, 30, 1075000, 1075001, 1075002, u"5\tsec").Bytes());
    ASSERT_EQ(g_dataRepository.GetStoredBuffs().size(), 1u);
    const StoredBuff& buff = g_dataRepository.GetStoredBuffs()[0];
    EXPECT_EQ(buff.abil, 1010);
    // The entry id is the entry's value A; the 7 written as value B arrives below as
    // durationValue.
    EXPECT_EQ(buff.entryId, 4);
    EXPECT_EQ(buff.firstNumber, 1075000);
    EXPECT_EQ(buff.secondNumber, 1075001);
    EXPECT_EQ(buff.thirdNumber, 1075002);
    EXPECT_EQ(buff.secondText, u"5\tsec");
    EXPECT_TRUE(buff.firstText.empty()); // the first text is read and not passed on
    EXPECT_EQ(buff.durationValue, 7.0f);
    EXPECT_EQ(buff.flags, (std::array<uint8_t, 3>{1, 0, 1}));
    EXPECT_EQ(buff.duration, 30);
    // The timer is found under the buff type, 1010, and runs for the entry's 30 seconds.
    EXPECT_EQ(g_timerManager.Find(g_timerManager.FindTimerByMasterId(1010))->GetLength(), 30);
}

TEST_F(BuffPacketTest, CountZeroRemovesTheBuff)
{
    Dispatch(BuffPacket(1010, 1).Entry(0, 0, 1, 30, 1, 2, 3, u"").Bytes());
    ASSERT_EQ(g_dataRepository.GetStoredBuffs().size(), 1u);
    // The packet ends after its header: a count of 0 and the type are enough to remove both the
    // record and its timer.
    Dispatch(BuffPacket(1010, 0).Bytes());
    EXPECT_TRUE(g_dataRepository.GetStoredBuffs().empty());
    EXPECT_FALSE(g_timerManager.DoesTimerExist(1010));
}

TEST_F(BuffPacketTest, ALongTextKeepsAHundredUnitsAndTheNextFieldsStayInStep)
{
    BuffPacket packet(1010, 2);
    // 130 units take 260 bytes. A reader that stopped after the hundred it keeps would take the
    // remaining 60 bytes for the fields that follow.
    packet.Entry(0, 0, 1, 30, 1, 2, 3, std::u16string(130, u'y'));
    packet.Entry(0, 0, 2, 40, 11, 12, 13, u"next");
    Dispatch(packet.Bytes());
    // The second entry replaced the first (one record per type), read from the right place.
    ASSERT_EQ(g_dataRepository.GetStoredBuffs().size(), 1u);
    EXPECT_EQ(g_dataRepository.GetStoredBuffs()[0].secondText, u"next");
    EXPECT_EQ(g_dataRepository.GetStoredBuffs()[0].firstNumber, 11);
    EXPECT_EQ(g_dataRepository.GetStoredBuffs()[0].duration, 40);
}

TEST_F(BuffPacketTest, TruncatedPacketsAreBoundedWithOneLogLine)
{
    const std::vector<uint8_t> whole = BuffPacket(1010, 1).Entry(0, 0, 1, 30, 1, 2, 3, u"abc").Bytes();
    struct Case
    {
        std::vector<uint8_t> packet;
        const char* says;
    };
    // The whole packet ends with the six bytes of "abc" and the two-byte length of an empty text.
    // Dropping four leaves a text that announces three units and holds two.
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 4);
    // The length is corrected to the 58 bytes left, so the fault lies only in the text inside the
    // packet. The size fits in one byte, hence the zero.
    cut[1] = 0;
    cut[2] = static_cast<uint8_t>(cut.size());
    // A text length that runs past the end.
    std::vector<uint8_t> longText = BuffPacket(1010, 1).Entry(0, 0, 1, 30, 1, 2, 3, u"abc", 500).Bytes();
    // A count of three with one entry present.
    std::vector<uint8_t> count = whole;
    // Byte 10 is the low byte of the count.
    count[10] = 3;
    const Case cases[] = {{{0xDF, 0, 7, 0, 0, 0, 1}, "shorter than its header"},
                          {cut, "runs past the packet's end"},
                          {longText, "runs past the packet's end"}};
    for (const Case& c : cases)
    {
        testing::internal::CaptureStderr();
        Dispatch(c.packet);
        const std::string log = testing::internal::GetCapturedStderr();
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
        EXPECT_NE(log.find(c.says), std::string::npos) << log;
        // An entry that breaks off leaves nothing behind, neither a record nor a timer, though its
        // earlier fields were readable.
        EXPECT_TRUE(g_dataRepository.GetStoredBuffs().empty());
        EXPECT_EQ(g_timerManager.Count(), 0u);
    }
    // The entry that is there is taken; the missing ones end the packet.
    testing::internal::CaptureStderr();
    // Kept out of the table above because here one entry is complete and must be stored, while the
    // packet still earns its one log line.
    Dispatch(count);
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::count(log.begin(), log.end(), '\n'), 1) << log;
    ASSERT_EQ(g_dataRepository.GetStoredBuffs().size(), 1u);
    EXPECT_EQ(g_dataRepository.GetStoredBuffs()[0].duration, 30);
}

TEST_F(BuffPacketTest, AtMostTwentyEntriesAreRead)
{
    BuffPacket packet(1010, 25);
    // Each entry carries its own number as value A, so the record that remains tells which entry
    // was read last.
    for (uint16_t i = 1; i <= 25; ++i)
        packet.Entry(0, 0, i, 30, i, 0, 0, u"");
    testing::internal::CaptureStderr();
    Dispatch(packet.Bytes());
    const std::string log = testing::internal::GetCapturedStderr();
    // Stopping at the cap is silent, unlike a packet that is cut short.
    EXPECT_TRUE(log.empty()) << log;
    ASSERT_EQ(g_dataRepository.GetStoredBuffs().size(), 1u);
    // All entries share type 1010 and replace one another, so there is one record whatever the
    // cap. Its id of 20 shows that entries 21 to 25 were not taken.
    EXPECT_EQ(g_dataRepository.GetStoredBuffs()[0].entryId, 20);
}

} // namespace
