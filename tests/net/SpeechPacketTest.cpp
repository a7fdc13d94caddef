#include "comm/SpeechTestSupport.h"
#include "net/PacketDispatcher.h"
#include "net/SpeechPackets.h"

#include <gtest/gtest.h>
#include <vector>

namespace
{

// A 0xAE packet from "Bob" with the text units (big-endian) appended as they are.
std::vector<uint8_t> UnicodeMessage(const std::vector<char16_t>& units)
{
    std::vector<uint8_t> packet = {0xAE, 0,    0,    0x01, 0x02, 0x03, 0x04,
                                   0x01, 0x90, 0x00, 0x00, 0x35, 0x00, 0x03};
    const char language[4] = {'E', 'N', 'U', 0};
    packet.insert(packet.end(), language, language + 4);
    std::vector<uint8_t> name(30, 0);
    name[0] = 'B';
    name[1] = 'o';
    name[2] = 'b';
    packet.insert(packet.end(), name.begin(), name.end());
    for (const char16_t unit : units)
    {
        packet.push_back(static_cast<uint8_t>(unit >> 8));
        packet.push_back(static_cast<uint8_t>(unit & 0xFF));
    }
    packet[1] = static_cast<uint8_t>(packet.size() >> 8);
    packet[2] = static_cast<uint8_t>(packet.size() & 0xFF);
    return packet;
}

// Speech from serial 0x01020304 shows over that mobile with its name as the journal prefix, in the
// packet's hue, font and language.
class SpeechPacket : public SpeechTest
{
protected:
    void SetUp() override
    {
        SpeechTest::SetUp();
        ASSERT_NE(UpdateObjectFromServer(Item(0x01020304, 400, 101, 100)), nullptr);
    }
    static std::u16string LastBarkText()
    {
        const auto* const bark =
            dynamic_cast<const CUnicodeBarkGump*>(GetNewestBark(FindObjectBySerial(0x01020304)));
        return bark != nullptr ? bark->GetWideText() : u"(none)";
    }
};

TEST_F(SpeechPacket, FieldsAndTextEndings)
{
    struct Case
    {
        std::vector<char16_t> units;
        std::u16string expected;
    };
    const Case cases[] = {
        {{u'H', u'i', 0, u'x'}, u"Hi"},      // the first zero unit ends the text
        {{u'H', u'i', 0x263A}, u"Hi\u263A"}, // no zero: the packet's end ends it
        {{}, u""},
    };
    for (const Case& c : cases)
    {
        HandleUnicodeMessagePacket(UnicodeMessage(c.units));
        const auto* const bark =
            dynamic_cast<const CUnicodeBarkGump*>(GetNewestBark(FindObjectBySerial(0x01020304)));
        ASSERT_NE(bark, nullptr);
        EXPECT_EQ(bark->GetWideText(), c.expected);
        EXPECT_EQ(bark->GetHue(), 0x0035);
        EXPECT_STREQ(bark->GetLanguage(), "ENU");
        ASSERT_NE(g_journalTail, nullptr);
        EXPECT_EQ(g_journalTail->wide, u"Bob: " + c.expected);
        EXPECT_EQ(g_journalTail->hue, 0x0035);
    }
    // An odd last byte is not half a unit.
    std::vector<uint8_t> odd = UnicodeMessage({u'A'});
    odd.push_back(0x41);
    HandleUnicodeMessagePacket(odd);
    EXPECT_EQ(LastBarkText(), u"A");
}

TEST_F(SpeechPacket, LongTextStopsAtTheLimit)
{
    HandleUnicodeMessagePacket(UnicodeMessage(std::vector<char16_t>(kMaxSpeechUnits + 10, u'a')));
    EXPECT_EQ(LastBarkText().size(), kMaxSpeechUnits);
}

TEST_F(SpeechPacket, ShortPacketIsRefused)
{
    HandleUnicodeMessagePacket(UnicodeMessage({u'o', u'k'}));
    std::vector<uint8_t> whole = UnicodeMessage({});
    // A copy of exactly the cut length, so the sanitizer sees any read past it.
    const std::vector<uint8_t> cut(whole.begin(), whole.end() - 1);
    HandleUnicodeMessagePacket(cut);
    EXPECT_EQ(LastBarkText(), u"ok");
}

} // namespace
