/*
 * Calls the outgoing packet builders on a caller-supplied buffer and compares the bytes they
 * return with the packet table or with literal layouts. Build is the common path: it fills a
 * buffer with garbage, runs one builder and copies out the span it returns, which is empty when
 * the packet does not fit. One test sweeps the whole list from AllBuilders for id, length and the
 * short-buffer case. The rest pin down single layouts: text termination, cutting of long lines,
 * byte order and derived values. No state is shared between tests.
 */
#include "net/PacketBuilders.h"

#include "net/PacketTable.h"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace
{

using Bytes = std::vector<uint8_t>;

// The result is a copy because the span points into a buffer that dies with this call. An empty
// span becomes an empty vector, which is how the tests see a refused build.
Bytes Build(const std::function<PacketSpan(PacketBuffer)>& build, const std::size_t bufferSize = 1024)
{
    std::vector<uint8_t> buffer(bufferSize, 0xCC); // garbage that must not reach the packet
    const PacketSpan packet = build(buffer);
    return {packet.begin(), packet.end()};
}

// One row per builder rather than per id, since 0x66 and 0x71 have two builders each. The name is
// what tells them apart in a failure trace.
struct BuilderCase
{
    const char* name;
    uint8_t id;
    std::function<PacketSpan(PacketBuffer)> build;
};

// Every builder, its id, and a call with values that fill each field.
std::vector<BuilderCase> AllBuilders()
{
    // These arrays are static because the lambdas below use them without capturing them and run
    // after this function has returned.
    static const std::array<std::string_view, 2> lines{"first line", "second"};
    static const std::array<BuyItemEntry, 2> buy{{{1, 0x40000001u, 3}, {2, 0x40000002u, 1}}};
    static const std::array<SellItemEntry, 1> sell{{{0x40000003u, 5}}};
    static const std::array<uint8_t, kMapBlockSize> block{};
    // Unlike the arrays above, this is an ordinary local, so the CreateCharacter lambda has to
    // capture it by copy.
    CreateCharacterFields create;
    create.name = "Hero";
    return {
        {"CreateCharacter", 0x00, [=](PacketBuffer b) { return BuildCreateCharacterPacket(b, create); }},
        {"DisconnectNotice", 0x01, [](PacketBuffer b) { return BuildDisconnectNoticePacket(b); }},
        {"MoveRequest", 0x02, [](PacketBuffer b) { return BuildMoveRequestPacket(b, 0x81, 1, 0x11223344); }},
        {"AttackRequest", 0x05, [](PacketBuffer b) { return BuildAttackRequestPacket(b, 2); }},
        {"DoubleClick", 0x06, [](PacketBuffer b) { return BuildDoubleClickPacket(b, 2); }},
        {"PickUpItem", 0x07, [](PacketBuffer b) { return BuildPickUpItemPacket(b, 2, 3); }},
        {"DropItem", 0x08, [](PacketBuffer b) { return BuildDropItemPacket(b, 2, 3, 4, 5, 6); }},
        {"SingleClick", 0x09, [](PacketBuffer b) { return BuildSingleClickPacket(b, 2); }},
        {"TextCommand", 0x12, [](PacketBuffer b) { return BuildTextCommandPacket(b, 0x24, "cast"); }},
        {"WearItem", 0x13, [](PacketBuffer b) { return BuildWearItemPacket(b, 2, 3, 4); }},
        {"ResyncRequest", 0x22, [](PacketBuffer b) { return BuildResyncRequestPacket(b); }},
        {"DeathStatus", 0x2C, [](PacketBuffer b) { return BuildDeathStatusPacket(b, 1); }},
        {"StatusRequest", 0x34, [](PacketBuffer b) { return BuildStatusRequestPacket(b, 4, 2); }},
        {"BuyItems", 0x3B, [](PacketBuffer b) { return BuildBuyItemsPacket(b, 9, 2, buy); }},
        {"MapPin", 0x56, [](PacketBuffer b) { return BuildMapPinPacket(b, 2, 1, 0, 100, 100); }},
        {"PlayCharacter", 0x5D, [](PacketBuffer b) { return BuildPlayCharacterPacket(b, "Hero", {}, 0, 1); }},
        {"BookPageRequest", 0x66, [](PacketBuffer b) { return BuildBookPageRequestPacket(b, 2, 3); }},
        {"BookPage", 0x66, [](PacketBuffer b) { return BuildBookPagePacket(b, 2, 3, lines); }},
        {"TargetResponse", 0x6C,
         [](PacketBuffer b) { return BuildTargetResponsePacket(b, 0, 1, 2, 3, 4, 5, 6, 7); }},
        {"SecureTrade", 0x6F, [](PacketBuffer b) { return BuildSecureTradePacket(b, 2, 3, 4, 5); }},
        {"BulletinBoardRequest", 0x71,
         [](PacketBuffer b) { return BuildBulletinBoardRequestPacket(b, 3, 2, 1); }},
        {"BulletinBoardPost", 0x71,
         [](PacketBuffer b) { return BuildBulletinBoardPostPacket(b, 5, 2, 0, "subject", lines); }},
        {"WarMode", 0x72,
         [](PacketBuffer b) {
             return BuildWarModePacket(b, 1, {0, 0x32, 0});
         }},
        {"Ping", 0x73, [](PacketBuffer b) { return BuildPingPacket(b, 0); }},
        {"RenameRequest", 0x75, [](PacketBuffer b) { return BuildRenameRequestPacket(b, 2, "Rex"); }},
        {"MenuResponse", 0x7D, [](PacketBuffer b) { return BuildMenuResponsePacket(b, 2, 3, 4, 5, 6); }},
        {"AccountLogin", 0x80, [](PacketBuffer b) { return BuildAccountLoginPacket(b, "acct", "pw", 1); }},
        {"DeleteCharacter", 0x83, [](PacketBuffer b) { return BuildDeleteCharacterPacket(b, "pw", 1, 2); }},
        {"GameServerLogin", 0x91,
         [](PacketBuffer b) { return BuildGameServerLoginPacket(b, 7, "acct", "pw"); }},
        {"BookHeader", 0x93, [](PacketBuffer b) { return BuildBookHeaderPacket(b, 2, "Title", "Author"); }},
        {"DyeResponse", 0x95, [](PacketBuffer b) { return BuildDyeResponsePacket(b, 2, 3, 4); }},
        {"MobileNameRequest", 0x98, [](PacketBuffer b) { return BuildMobileNameRequestPacket(b, 2); }},
        {"TextPromptReply", 0x9A,
         [](PacketBuffer b) { return BuildTextPromptReplyPacket(b, 2, 3, 1, "yes"); }},
        {"HelpRequest", 0x9B, [](PacketBuffer b) { return BuildHelpRequestPacket(b, 1, "help me"); }},
        {"SellItems", 0x9F, [](PacketBuffer b) { return BuildSellItemsPacket(b, 9, sell); }},
        {"SelectServer", 0xA0, [](PacketBuffer b) { return BuildSelectServerPacket(b, 1); }},
        {"TipRequest", 0xA7, [](PacketBuffer b) { return BuildTipRequestPacket(b, 1, 0); }},
        {"TextEntryReply", 0xAC, [](PacketBuffer b) { return BuildTextEntryReplyPacket(b, 2, 3, 1, "abc"); }},
        {"HelpTextRequest", 0xB6, [](PacketBuffer b) { return BuildHelpTextRequestPacket(b, 2, 1, "ENU"); }},
        {"UnicodePromptReply", 0xC2,
         [](PacketBuffer b) { return BuildUnicodePromptReplyPacket(b, 2, 3, 1, "ENU", u"ok"); }},
        {"MapBlockReport", 0xC5, [](PacketBuffer b) { return BuildMapBlockReportPacket(b, 1, 2, block); }},
        {"ViewRange", 0xC8, [](PacketBuffer b) { return BuildViewRangePacket(b, 18); }},
        {"BookHeaderEx", 0xD4,
         [](PacketBuffer b) { return BuildBookHeaderExPacket(b, 2, "Title", "Author"); }},
    };
}

TEST(PacketBuildersTest, EveryBuilderMakesAPacketOfItsTableLength)
{
    for (const BuilderCase& builder : AllBuilders())
    {
        SCOPED_TRACE(builder.name);
        const Bytes packet = Build(builder.build);
        // Stops here on an empty packet, because the next check reads its first byte.
        ASSERT_FALSE(packet.empty());
        EXPECT_EQ(packet[0], builder.id);
        // Variable-length packets carry their own size after the id, and it must match the bytes
        // returned. The others have no such field and are measured against the table.
        if (IsVariableLengthPacket(builder.id))
        {
            // The length field ends at the third byte, so a shorter packet must not get as far as
            // GetPacketLength.
            ASSERT_GE(packet.size(), 3u);
            EXPECT_EQ(GetPacketLength(packet), packet.size());
        }
        else
        {
            EXPECT_EQ(packet.size(), FixedPacketLength(builder.id));
        }
        // A buffer one byte short gives nothing rather than a cut packet.
        EXPECT_TRUE(Build(builder.build, packet.size() - 1).empty());
    }
}

TEST(PacketBuildersTest, TextFieldsCarryNothingPastTheTerminator)
{
    // The caller's text buffer holds the password after the account name's terminator.
    const char account[] = "acct\0password-that-must-not-leak";
    const Bytes packet = Build(
        [&](PacketBuffer b) {
            // The explicit length keeps the inner zero and the text behind it in the view; only
            // the literal's final zero is left out. A view built from the bare pointer would end
            // at "acct" and test nothing.
            return BuildAccountLoginPacket(b, {account, sizeof account - 1}, "pw", 3);
        });
    // 62 bytes are the id, two text fields of 30 and a last byte: account at 1 to 30, password at
    // 31 to 60, the value 3 at 61.
    ASSERT_EQ(packet.size(), 62u);
    EXPECT_EQ(std::string(packet.begin() + 1, packet.begin() + 5), "acct");
    // Zeros up to the end of the account field show that neither the text after the terminator nor
    // the 0xCC filler of the buffer got through.
    for (std::size_t i = 5; i < 31; ++i)
        EXPECT_EQ(packet[i], 0) << i;
    EXPECT_EQ(std::string(packet.begin() + 31, packet.begin() + 33), "pw");
    EXPECT_EQ(packet[61], 3);
}

TEST(PacketBuildersTest, ATitleThatFillsItsFieldHasNoTerminator)
{
    // 60 characters are exactly the width of the title field, so no room is left for a zero.
    const std::string title(60, 'T');
    const Bytes packet = Build([&](PacketBuffer b) { return BuildBookHeaderPacket(b, 1, title, "A"); });
    ASSERT_EQ(packet.size(), 99u);
    EXPECT_EQ(std::string(packet.begin() + 9, packet.begin() + 69), title);
    // The title takes bytes 9 to 68 and the author starts right behind it at 69. A reader must
    // therefore go by the field width, as no zero separates the two.
    EXPECT_EQ(packet[69], 'A');
    EXPECT_EQ(packet[70], 0);
}

TEST(PacketBuildersTest, VariableLengthEdgeCases)
{
    // An empty subject is a single zero byte.
    const Bytes post = Build([](PacketBuffer b) { return BuildBulletinBoardPostPacket(b, 5, 1, 0, "", {}); });
    // The size 0x0E is 14: id 1, length 2, the byte 5, two 4-byte values, one byte for the subject
    // and one for the line count.
    EXPECT_EQ(post, (Bytes{0x71, 0x00, 0x0E, 5, 0, 0, 0, 1, 0, 0, 0, 0, /*subject*/ 0, /*lines*/ 0}));

    // No items: the vendor and a count of 0.
    const Bytes sell = Build([](PacketBuffer b) { return BuildSellItemsPacket(b, 0x01020304u, {}); });
    // 9 bytes: id 1, length 2, vendor 4 with the highest byte first, and a 2-byte count.
    EXPECT_EQ(sell, (Bytes{0x9F, 0x00, 0x09, 1, 2, 3, 4, 0, 0}));

    // The text length counts the terminator.
    const Bytes reply = Build([](PacketBuffer b) { return BuildTextEntryReplyPacket(b, 1, 2, 1, "abc"); });
    // "abc" is announced as 4, and the whole packet is 16 bytes, 0x10 in the length field.
    EXPECT_EQ(reply, (Bytes{0xAC, 0x00, 0x10, 0, 0, 0, 1, 0, 2, 1, 0, 4, 'a', 'b', 'c', 0}));

    // A long UTF-8 line is cut at a character boundary within 239 bytes.
    const std::string longLine = std::string(236, 'x') + "\xC3\xA9\xC3\xA9"; // 240 bytes
    const std::array<std::string_view, 1> lines{longLine};
    const Bytes page = Build([&](PacketBuffer b) { return BuildBookPagePacket(b, 1, 2, lines); });
    // The id and length field take 3 bytes, followed by one 4-byte and three 2-byte fields, so the
    // first line's text starts at 13.
    const std::size_t textStart = 3 + 4 + 2 + 2 + 2;
    // The last byte is the line's terminator and is not counted as text. With 236 letters and one
    // 2-byte character the packet has 13 + 238 + 1 = 252 bytes.
    const std::size_t textLength = page.size() - textStart - 1;
    EXPECT_EQ(textLength, 238u); // the second character would end at byte 240
    EXPECT_EQ(page.back(), 0);
}

TEST(PacketBuildersTest, LoginRecordLayout)
{
    LoginRecordFields record;
    // Two different bytes make the order visible: the mask is written low byte first, as 02 01,
    // while the login counter goes out high byte first.
    record.installedMapsMask = 0x0102;
    record.settingsSyncState = 9;
    record.loginCounter = 0xA1B2C3D4u;
    record.profession = 5;
    const Bytes play =
        Build([&](PacketBuffer b) { return BuildPlayCharacterPacket(b, "Hero", record, 2, 0x7F000001u); });
    // The 30-byte record fills bytes 35 to 64, and the last 8 bytes are the two numbers passed
    // after it, each with its highest byte first.
    ASSERT_EQ(play.size(), 73u);
    const Bytes expectedRecord = {0, 0, 0, 0, 0, 0x02, 0x01, 0, 0, 9, 0xA1, 0xB2, 0xC3, 0xD4, 0,
                                  0, 0, 0, 0, 0, 0,    0,    0, 0, 0, 0,    0,    0,    0,    0};
    // Offset 14 of the record stays 0 although the profession was set to 5; the character creation
    // packet below writes it there.
    EXPECT_EQ(Bytes(play.begin() + 35, play.begin() + 65), expectedRecord); // no profession here
    EXPECT_EQ(Bytes(play.begin() + 65, play.end()), (Bytes{0, 0, 0, 2, 0x7F, 0, 0, 1}));

    CreateCharacterFields create;
    create.name = "Hero";
    create.record = record;
    // The packet carries the hue plus one: 0x3EA becomes 0x3EB, bytes 03 EB.
    create.skinHue = 0x3EA;
    create.trousersHue = 0xFFFF; // wraps like the 16-bit field it is
    const Bytes made = Build([&](PacketBuffer b) { return BuildCreateCharacterPacket(b, create); });
    ASSERT_EQ(made.size(), 104u);
    // The same record starts at byte 40 in this packet, against 35 in the other.
    EXPECT_EQ(made[40 + 14], 5); // the profession in the record
    EXPECT_EQ(made[80], 0x03);   // skin hue + 1
    EXPECT_EQ(made[81], 0xEB);
    // 0xFFFF + 1 is 0x10000, of which 16 bits keep 0. The buffer started out as 0xCC, so these
    // zeros were really written.
    EXPECT_EQ(made[102], 0);
    EXPECT_EQ(made[103], 0);
}

TEST(PacketBuildersTest, MapPinPositionIsRelativeToTheMapWindow)
{
    // The builder takes 24 off the first coordinate and 31 off the second, so 124 and 131 both
    // come out as 100, each in two bytes with the high one first. The 2 and 3 pass through
    // unchanged as single bytes.
    const Bytes pin = Build([](PacketBuffer b) { return BuildMapPinPacket(b, 1, 2, 3, 124, 131); });
    EXPECT_EQ(pin, (Bytes{0x56, 0, 0, 0, 1, 2, 3, 0, 100, 0, 100}));
}

} // namespace
