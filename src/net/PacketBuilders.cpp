/*
 * Builds packets the client sends, each function putting its fields in wire order into a buffer
 * the caller supplies. A builder wraps the buffer in a local writer, begins with the packet id,
 * puts the fields and returns the result of FinishPacket, which must therefore come last. Short
 * packets of equal shape share helpers for this sequence. Byte text goes out either in a field of
 * given width or with a terminator, sometimes with a count in front; where a count is sent, the
 * text is cut first so that count and bytes agree. Nothing is remembered between calls.
 */
#include "net/PacketBuilders.h"

#include "net/PacketWriter.h"

#include <algorithm>

namespace
{

// Put right after the id in the character creation, character play and status request packets. It
// is a constant there, so callers have no serial to supply for that position.
constexpr uint32_t kUnusedSerialMark = 0xEDEDEDEDu;
constexpr std::size_t kBoardTextMaxBytes = 254; // a byte counts the text and its terminator
constexpr std::size_t kHelpTextField = 256;

// The text up to its first NUL.
std::string_view UpToNul(const std::string_view text)
{
    // Without a NUL, find returns npos, the largest size value, and min turns it into the full
    // length. A NUL at index 2 of five bytes leaves the first two; empty text stays empty.
    return text.substr(0, std::min(text.find('\0'), text.size()));
}

// UTF-8 cut to at most maxBytes without splitting a character.
std::string_view CutUtf8(std::string_view text, const std::size_t maxBytes)
{
    // The NUL cut comes first, so the limit is measured only against bytes that would really be
    // sent.
    text = UpToNul(text);
    if (text.size() <= maxBytes)
        return text;
    // The text is longer than maxBytes here, so text[end] is a valid byte on the first test below.
    std::size_t end = maxBytes;
    // Bytes of the form 10xxxxxx continue a character. If the first byte left out is one, the cut
    // lies inside a character and moves back to its lead byte, which is dropped too. For bytes 61
    // C3 A9 and a limit of 2, end goes from 2 to 1 and only 61 remains.
    while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

// Stopping at the first NUL makes the terminator the only zero byte written, so a reader cannot
// take the rest of the text for the next field. Empty text becomes a single zero byte.
void PutCString(CPacketWriter& writer, const std::string_view text)
{
    const std::string_view body = UpToNul(text);
    writer.PutPacketBytes({reinterpret_cast<const uint8_t*>(body.data()), body.size()});
    writer.PutPacketByte(0);
}

// Fills the record that the creation and play packets share. The array starts zeroed, so offsets
// not assigned here go out as zero, and its size is constant whatever the fields hold.
void PutLoginRecord(CPacketWriter& writer, const LoginRecordFields& record, const bool withProfession)
{
    std::array<uint8_t, kLoginRecordSize> bytes{};
    // The mask is stored low byte first, unlike the counter below: 0x0102 gives 02 at offset 5 and
    // 01 at offset 6.
    bytes[5] = static_cast<uint8_t>(record.installedMapsMask);
    bytes[6] = static_cast<uint8_t>(record.installedMapsMask >> 8);
    bytes[9] = record.settingsSyncState;
    // High byte first: a counter of 0x01020304 fills offsets 10 to 13 with 01 02 03 04.
    bytes[10] = static_cast<uint8_t>(record.loginCounter >> 24);
    bytes[11] = static_cast<uint8_t>(record.loginCounter >> 16);
    bytes[12] = static_cast<uint8_t>(record.loginCounter >> 8);
    bytes[13] = static_cast<uint8_t>(record.loginCounter);
    // Only character creation passes true. The play packet leaves this byte zero, even if the
    // caller filled in a profession.
    if (withProfession)
        bytes[14] = record.profession;
    writer.PutPacketBytes(bytes);
}

// A packet with one u32 after the id.
PacketSpan BuildSerialPacket(const PacketBuffer buffer, const uint8_t id, const uint32_t serial)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(id);
    writer.PutPacketLong(serial);
    return writer.FinishPacket();
}

// Shared by the death status, ping and view range builders, which differ only in the id. The value
// is sent as given, without a range check.
PacketSpan BuildBytePacket(const PacketBuffer buffer, const uint8_t id, const uint8_t value)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(id);
    writer.PutPacketByte(value);
    return writer.FinishPacket();
}

// A GeneralInfo sub-command that carries one serial.
PacketSpan BuildGeneralInfoSerialPacket(const PacketBuffer buffer, const uint16_t subCommand,
                                        const uint32_t serial)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xBF);
    // The id 0xBF is shared by several requests, so the sub-command must come directly after it to
    // tell the receiver how to read the rest.
    writer.PutPacketShort(subCommand);
    writer.PutPacketLong(serial);
    return writer.FinishPacket();
}

} // namespace

// The field order is the wire layout: no tags separate the values, so moving one line shifts the
// meaning of what follows. The values come from the caller unchecked, apart from the hues, which
// are shifted by one.
PacketSpan BuildCreateCharacterPacket(const PacketBuffer buffer, const CreateCharacterFields& fields)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x00);
    writer.PutPacketLong(kUnusedSerialMark);
    // This run up to the name is constant and takes nothing from the caller; it must stay so that
    // the name keeps its offset.
    writer.PutPacketShort(0xFFFF);
    writer.PutPacketShort(0xFFFF);
    writer.PutPacketByte(0);
    writer.PutPacketText(fields.name, kCharacterNameField);
    PutLoginRecord(writer, fields.record, true);
    writer.PutPacketByte(fields.flags);
    writer.PutPacketByte(fields.strength);
    writer.PutPacketByte(fields.dexterity);
    writer.PutPacketByte(fields.intelligence);
    // Each skill is a pair of bytes, sent in array order. No count precedes them, so the length of
    // the array in CreateCharacterFields is part of the packet layout.
    for (const std::array<uint8_t, 2>& skill : fields.skills)
    {
        writer.PutPacketByte(skill[0]);
        writer.PutPacketByte(skill[1]);
    }
    // The five hues in this packet are sent one higher than the caller's value, while the graphics
    // go unchanged. Hue 0 becomes 1, and 0xFFFF wraps to 0 through the cast.
    writer.PutPacketShort(static_cast<uint16_t>(fields.skinHue + 1));
    writer.PutPacketShort(fields.hairGraphic);
    writer.PutPacketShort(static_cast<uint16_t>(fields.hairHue + 1));
    writer.PutPacketShort(fields.facialHairGraphic);
    writer.PutPacketShort(static_cast<uint16_t>(fields.facialHairHue + 1));
    writer.PutPacketByte(fields.serverIndex);
    writer.PutPacketByte(fields.startLocation);
    writer.PutPacketLong(fields.slot);
    writer.PutPacketLong(fields.localAddress);
    writer.PutPacketShort(static_cast<uint16_t>(fields.shirtHue + 1));
    writer.PutPacketShort(static_cast<uint16_t>(fields.trousersHue + 1));
    return writer.FinishPacket();
}

// Has the layout of a serial packet, but with all bits set in place of a serial, so the caller
// supplies only the buffer.
PacketSpan BuildDisconnectNoticePacket(const PacketBuffer buffer)
{
    return BuildSerialPacket(buffer, 0x01, 0xFFFFFFFFu);
}

// Direction, sequence and key are sent exactly as passed. No step counter is kept here, so the
// caller has to advance the sequence and choose the key for each step.
PacketSpan BuildMoveRequestPacket(const PacketBuffer buffer, const uint8_t direction, const uint8_t sequence,
                                  const uint32_t fastWalkKey)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x02);
    writer.PutPacketByte(direction);
    writer.PutPacketByte(sequence);
    writer.PutPacketLong(fastWalkKey);
    return writer.FinishPacket();
}

// Attack, double click, single click and mobile name request share one layout, the id and a
// serial. Only the id tells them apart, so a wrong id would turn one action into another.
PacketSpan BuildAttackRequestPacket(const PacketBuffer buffer, const uint32_t serial)
{
    return BuildSerialPacket(buffer, 0x05, serial);
}

PacketSpan BuildDoubleClickPacket(const PacketBuffer buffer, const uint32_t serial)
{
    return BuildSerialPacket(buffer, 0x06, serial);
}

PacketSpan BuildPickUpItemPacket(const PacketBuffer buffer, const uint32_t itemSerial, const uint16_t amount)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x07);
    writer.PutPacketLong(itemSerial);
    writer.PutPacketShort(amount);
    return writer.FinishPacket();
}

// The height is an unsigned byte, so a negative one arrives as its two's complement bits: -5 is
// passed as 0xFB. The container serial is put last, whatever its value.
PacketSpan BuildDropItemPacket(const PacketBuffer buffer, const uint32_t itemSerial, const uint16_t x,
                               const uint16_t y, const uint8_t z, const uint32_t containerSerial)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x08);
    writer.PutPacketLong(itemSerial);
    writer.PutPacketShort(x);
    writer.PutPacketShort(y);
    writer.PutPacketByte(z);
    writer.PutPacketLong(containerSerial);
    return writer.FinishPacket();
}

PacketSpan BuildSingleClickPacket(const PacketBuffer buffer, const uint32_t serial)
{
    return BuildSerialPacket(buffer, 0x09, serial);
}

// The type byte says how the text is to be read. No count is sent, so the terminator marks the end
// of the text, and anything after a NUL in the input is dropped.
PacketSpan BuildTextCommandPacket(const PacketBuffer buffer, const uint8_t commandType,
                                  const std::string_view text)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x12);
    writer.PutPacketByte(commandType);
    PutCString(writer, text);
    return writer.FinishPacket();
}

// The order is item, layer, wearer. Both serials are plain 32-bit values, so the compiler will not
// notice if a caller swaps them.
PacketSpan BuildWearItemPacket(const PacketBuffer buffer, const uint32_t itemSerial, const uint8_t layer,
                               const uint32_t mobileSerial)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x13);
    writer.PutPacketLong(itemSerial);
    writer.PutPacketByte(layer);
    writer.PutPacketLong(mobileSerial);
    return writer.FinishPacket();
}

// Both bytes after the id are constant zeros; the request carries no position or sequence from the
// caller.
PacketSpan BuildResyncRequestPacket(const PacketBuffer buffer)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x22);
    writer.PutPacketByte(0);
    writer.PutPacketByte(0);
    return writer.FinishPacket();
}

PacketSpan BuildDeathStatusPacket(const PacketBuffer buffer, const uint8_t value)
{
    return BuildBytePacket(buffer, 0x2C, value);
}

// The kind selects what is asked about the serial. It stands between the constant mark and the
// serial, so the serial is the second 32-bit value in the packet, not the first.
PacketSpan BuildStatusRequestPacket(const PacketBuffer buffer, const uint8_t kind, const uint32_t serial)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x34);
    writer.PutPacketLong(kUnusedSerialMark);
    writer.PutPacketByte(kind);
    writer.PutPacketLong(serial);
    return writer.FinishPacket();
}

// No item count is written; the entries simply follow the flag, seven bytes each: layer, serial
// and amount. Three items add 21 bytes, and an empty list leaves just the vendor and the flag.
PacketSpan BuildBuyItemsPacket(const PacketBuffer buffer, const uint32_t vendorSerial, const uint8_t flag,
                               const std::span<const BuyItemEntry> items)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x3B);
    writer.PutPacketLong(vendorSerial);
    writer.PutPacketByte(flag);
    for (const BuyItemEntry& item : items)
    {
        writer.PutPacketByte(item.layer);
        writer.PutPacketLong(item.serial);
        writer.PutPacketShort(item.amount);
    }
    return writer.FinishPacket();
}

PacketSpan BuildMapPinPacket(const PacketBuffer buffer, const uint32_t mapSerial, const uint8_t action,
                             const uint8_t pinNumber, const uint16_t x, const uint16_t y)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x56);
    writer.PutPacketLong(mapSerial);
    writer.PutPacketByte(action);
    writer.PutPacketByte(pinNumber);
    // The coordinates are moved by a fixed offset before sending, so a pin given at 124, 131 goes
    // out as 100, 100. Callers pass the values without subtracting the offset themselves.
    writer.PutPacketShort(static_cast<uint16_t>(x - 24));
    writer.PutPacketShort(static_cast<uint16_t>(y - 31));
    return writer.FinishPacket();
}

// Starts with the same mark, name field width and record as character creation, but the record
// goes without the profession. Slot and local address close the packet.
PacketSpan BuildPlayCharacterPacket(const PacketBuffer buffer, const std::string_view name,
                                    const LoginRecordFields& record, const uint32_t slot,
                                    const uint32_t localAddress)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x5D);
    writer.PutPacketLong(kUnusedSerialMark);
    writer.PutPacketText(name, kCharacterNameField);
    PutLoginRecord(writer, record, false);
    writer.PutPacketLong(slot);
    writer.PutPacketLong(localAddress);
    return writer.FinishPacket();
}

// Uses the same id as BuildBookPagePacket, so the receiver tells a request from page content by
// the last field. Both builders write a constant 1 before the page number, as each handles a
// single page.
PacketSpan BuildBookPageRequestPacket(const PacketBuffer buffer, const uint32_t bookSerial,
                                      const uint16_t page)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x66);
    writer.PutPacketLong(bookSerial);
    writer.PutPacketShort(1);
    writer.PutPacketShort(page);
    // Stands where BuildBookPagePacket puts its line count, and no text follows it.
    writer.PutPacketShort(0xFFFF);
    return writer.FinishPacket();
}

PacketSpan BuildBookPagePacket(const PacketBuffer buffer, const uint32_t bookSerial, const uint16_t page,
                               const std::span<const std::string_view> lines)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x66);
    writer.PutPacketLong(bookSerial);
    writer.PutPacketShort(1);
    writer.PutPacketShort(page);
    // The count is limited to what 16 bits hold, and the loop below stops at the same limit, so
    // the announced number of lines matches those written.
    writer.PutPacketShort(static_cast<uint16_t>(std::min<std::size_t>(lines.size(), 0xFFFF)));
    for (std::size_t i = 0; i < lines.size() && i < 0xFFFF; ++i)
        PutCString(writer, CutUtf8(lines[i], kBookLineMaxBytes));
    return writer.FinishPacket();
}

// All fields are written whatever the target kind, since the builder does not look at it. The
// caller must also give values for fields that do not matter for its kind of target.
PacketSpan BuildTargetResponsePacket(const PacketBuffer buffer, const uint8_t targetKind,
                                     const uint32_t cursorId, const uint8_t cursorFlags,
                                     const uint32_t serial, const uint16_t x, const uint16_t y,
                                     const uint16_t z, const uint16_t graphic)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x6C);
    writer.PutPacketByte(targetKind);
    writer.PutPacketLong(cursorId);
    writer.PutPacketByte(cursorFlags);
    writer.PutPacketLong(serial);
    writer.PutPacketShort(x);
    writer.PutPacketShort(y);
    writer.PutPacketShort(z);
    writer.PutPacketShort(graphic);
    return writer.FinishPacket();
}

// The meaning of the two values depends on the action, which is not examined here; both are always
// sent. The closing zero byte is constant.
PacketSpan BuildSecureTradePacket(const PacketBuffer buffer, const uint8_t action, const uint32_t tradeSerial,
                                  const uint32_t value1, const uint32_t value2)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x6F);
    writer.PutPacketByte(action);
    writer.PutPacketLong(tradeSerial);
    writer.PutPacketLong(value1);
    writer.PutPacketLong(value2);
    writer.PutPacketByte(0);
    return writer.FinishPacket();
}

// Shares its id with the post packet below, and the caller's sub-command tells them apart. This
// form ends after the two serials, with no subject or lines.
PacketSpan BuildBulletinBoardRequestPacket(const PacketBuffer buffer, const uint8_t subCommand,
                                           const uint32_t boardSerial, const uint32_t messageSerial)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x71);
    writer.PutPacketByte(subCommand);
    writer.PutPacketLong(boardSerial);
    writer.PutPacketLong(messageSerial);
    return writer.FinishPacket();
}

PacketSpan BuildBulletinBoardPostPacket(const PacketBuffer buffer, const uint8_t subCommand,
                                        const uint32_t boardSerial, const uint32_t replyToSerial,
                                        const std::string_view subject,
                                        const std::span<const std::string_view> lines)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x71);
    writer.PutPacketByte(subCommand);
    writer.PutPacketLong(boardSerial);
    writer.PutPacketLong(replyToSerial);
    const auto putCounted = [&writer](const std::string_view text)
    {
        const std::string_view body = CutUtf8(text, kBoardTextMaxBytes);
        // The count includes the terminator, so a text of two bytes is announced as 3. The cut to
        // 254 bytes keeps the largest count at 255; one byte more would wrap it to 0.
        writer.PutPacketByte(static_cast<uint8_t>(body.size() + 1));
        PutCString(writer, body);
    };
    // An empty subject is a lone zero count without a terminator. An empty line is different: it
    // goes through putCounted and becomes a count of 1 followed by a zero byte.
    if (UpToNul(subject).empty())
        writer.PutPacketByte(0);
    else
        putCounted(subject);
    // The line count is a single byte, so lines beyond the first 255 are left out. The loop uses
    // the same limited number, which keeps the count true.
    const std::size_t lineCount = std::min<std::size_t>(lines.size(), 0xFF);
    writer.PutPacketByte(static_cast<uint8_t>(lineCount));
    for (std::size_t i = 0; i < lineCount; ++i)
        putCounted(lines[i]);
    return writer.FinishPacket();
}

// The three bytes after the flag come as an array of fixed size, so the packet length cannot vary
// with the caller's data.
PacketSpan BuildWarModePacket(const PacketBuffer buffer, const uint8_t warFlag,
                              const std::array<uint8_t, 3> followingBytes)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x72);
    writer.PutPacketByte(warFlag);
    writer.PutPacketBytes(followingBytes);
    return writer.FinishPacket();
}

PacketSpan BuildPingPacket(const PacketBuffer buffer, const uint8_t value)
{
    return BuildBytePacket(buffer, 0x73, value);
}

// The name uses the same field width as in the creation and play packets, so a change to
// kCharacterNameField alters all three layouts.
PacketSpan BuildRenameRequestPacket(const PacketBuffer buffer, const uint32_t serial,
                                    const std::string_view name)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x75);
    writer.PutPacketLong(serial);
    writer.PutPacketText(name, kCharacterNameField);
    return writer.FinishPacket();
}

PacketSpan BuildMenuResponsePacket(const PacketBuffer buffer, const uint32_t menuSerial,
                                   const uint16_t menuId, const uint16_t chosenIndex, const uint16_t graphic,
                                   const uint16_t hue)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x7D);
    writer.PutPacketLong(menuSerial);
    writer.PutPacketShort(menuId);
    writer.PutPacketShort(chosenIndex);
    writer.PutPacketShort(graphic);
    writer.PutPacketShort(hue);
    return writer.FinishPacket();
}

// Account and password use the same field width, and the game server login uses it for both as
// well. Account comes first in each; the two parameters have the same type, so swapping them
// compiles.
PacketSpan BuildAccountLoginPacket(const PacketBuffer buffer, const std::string_view account,
                                   const std::string_view password, const uint8_t nextLoginKey)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x80);
    writer.PutPacketText(account, kAccountField);
    writer.PutPacketText(password, kAccountField);
    writer.PutPacketByte(nextLoginKey);
    return writer.FinishPacket();
}

PacketSpan BuildDeleteCharacterPacket(const PacketBuffer buffer, const std::string_view password,
                                      const uint32_t slot, const uint32_t localAddress)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x83);
    writer.PutPacketText(password, kAccountField);
    writer.PutPacketLong(slot);
    writer.PutPacketLong(localAddress);
    return writer.FinishPacket();
}

// Unlike the account login, the seed comes before the two names, and no key byte follows them.
PacketSpan BuildGameServerLoginPacket(const PacketBuffer buffer, const uint32_t connectionSeed,
                                      const std::string_view account, const std::string_view password)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x91);
    writer.PutPacketLong(connectionSeed);
    writer.PutPacketText(account, kAccountField);
    writer.PutPacketText(password, kAccountField);
    return writer.FinishPacket();
}

// Title and author get fields of 60 and 30 and carry no counts. BuildBookHeaderExPacket sends the
// same data with counts, for text that does not fit these widths.
PacketSpan BuildBookHeaderPacket(const PacketBuffer buffer, const uint32_t bookSerial,
                                 const std::string_view title, const std::string_view author)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x93);
    writer.PutPacketLong(bookSerial);
    writer.PutPacketByte(0);
    writer.PutPacketByte(0);
    writer.PutPacketShort(0);
    writer.PutPacketText(title, 60);
    writer.PutPacketText(author, 30);
    return writer.FinishPacket();
}

PacketSpan BuildDyeResponsePacket(const PacketBuffer buffer, const uint32_t serial, const uint16_t value,
                                  const uint16_t chosenHue)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x95);
    writer.PutPacketLong(serial);
    writer.PutPacketShort(value);
    writer.PutPacketShort(chosenHue);
    return writer.FinishPacket();
}

PacketSpan BuildMobileNameRequestPacket(const PacketBuffer buffer, const uint32_t serial)
{
    return BuildSerialPacket(buffer, 0x98, serial);
}

// The serial, prompt id and type are passed through unchanged, so the caller must supply the
// values belonging to the prompt it answers. An empty reply still sends its terminator.
PacketSpan BuildTextPromptReplyPacket(const PacketBuffer buffer, const uint32_t serial,
                                      const uint32_t promptId, const uint32_t type,
                                      const std::string_view reply)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x9A);
    writer.PutPacketLong(serial);
    writer.PutPacketLong(promptId);
    writer.PutPacketLong(type);
    PutCString(writer, reply);
    return writer.FinishPacket();
}

// The help text goes into a field of given width, not a terminated string like the text command,
// so no count or separate terminator is put here.
PacketSpan BuildHelpRequestPacket(const PacketBuffer buffer, const uint8_t requestType,
                                  const std::string_view text)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x9B);
    writer.PutPacketByte(requestType);
    writer.PutPacketText(text, kHelpTextField);
    return writer.FinishPacket();
}

PacketSpan BuildSellItemsPacket(const PacketBuffer buffer, const uint32_t vendorSerial,
                                const std::span<const SellItemEntry> items)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0x9F);
    writer.PutPacketLong(vendorSerial);
    // Unlike the buy packet, this one announces its entries. The count and the loop share one
    // limit, so a list of more than 65535 items is shortened and the count still matches.
    const std::size_t count = std::min<std::size_t>(items.size(), 0xFFFF);
    writer.PutPacketShort(static_cast<uint16_t>(count));
    for (std::size_t i = 0; i < count; ++i)
    {
        writer.PutPacketLong(items[i].serial);
        writer.PutPacketShort(items[i].amount);
    }
    return writer.FinishPacket();
}

PacketSpan BuildSelectServerPacket(const PacketBuffer buffer, const uint16_t serverIndex)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xA0);
    writer.PutPacketShort(serverIndex);
    return writer.FinishPacket();
}

PacketSpan BuildTipRequestPacket(const PacketBuffer buffer, const uint16_t tipNumber, const uint8_t flag)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xA7);
    writer.PutPacketShort(tipNumber);
    writer.PutPacketByte(flag);
    return writer.FinishPacket();
}

PacketSpan BuildTextEntryReplyPacket(const PacketBuffer buffer, const uint32_t serial, const uint16_t entryId,
                                     const uint8_t button, const std::string_view text)
{
    // Cut before the count is computed: 0xFFFE bytes plus the terminator make 0xFFFF, the most the
    // 16-bit count holds. A text of three bytes is announced as 4.
    const std::string_view body = UpToNul(text).substr(0, 0xFFFE);
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xAC);
    writer.PutPacketLong(serial);
    writer.PutPacketShort(entryId);
    writer.PutPacketByte(button);
    writer.PutPacketShort(static_cast<uint16_t>(body.size() + 1));
    PutCString(writer, body);
    return writer.FinishPacket();
}

PacketSpan BuildHelpTextRequestPacket(const PacketBuffer buffer, const uint32_t serial, const uint8_t value,
                                      const std::string_view languageCode)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xB6);
    writer.PutPacketLong(serial);
    writer.PutPacketByte(value);
    // The language code takes a field of 3 here but 4 in the unicode prompt reply, so the two
    // widths are not interchangeable.
    writer.PutPacketText(languageCode, 3);
    return writer.FinishPacket();
}

// Begins like the plain prompt reply, then adds a language code. The reply is UTF-16 and goes to
// the writer directly, since PutCString handles only byte text.
PacketSpan BuildUnicodePromptReplyPacket(const PacketBuffer buffer, const uint32_t serial,
                                         const uint32_t promptId, const uint32_t type,
                                         const std::string_view languageCode, const std::u16string_view reply)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xC2);
    writer.PutPacketLong(serial);
    writer.PutPacketLong(promptId);
    writer.PutPacketLong(type);
    writer.PutPacketText(languageCode, 4);
    writer.PutPacketUnicode(reply);
    return writer.FinishPacket();
}

PacketSpan BuildMapBlockReportPacket(const PacketBuffer buffer, const uint32_t blockNumber,
                                     const uint16_t value, const std::span<const uint8_t> block)
{
    std::array<uint8_t, kMapBlockSize> bytes{};
    // The packet carries exactly kMapBlockSize bytes whatever the caller passes: a shorter block
    // is followed by the zeros the array starts with, and a longer one is cut off.
    std::copy_n(block.begin(), std::min(block.size(), bytes.size()), bytes.begin());
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xC5);
    writer.PutPacketLong(blockNumber);
    writer.PutPacketShort(value);
    writer.PutPacketBytes(bytes);
    return writer.FinishPacket();
}

PacketSpan BuildViewRangePacket(const PacketBuffer buffer, const uint8_t range)
{
    return BuildBytePacket(buffer, 0xC8, range);
}

PacketSpan BuildBookHeaderExPacket(const PacketBuffer buffer, const uint32_t bookSerial,
                                   const std::string_view title, const std::string_view author)
{
    // Each text has its own 16-bit count that includes the terminator, so each is limited to
    // 0xFFFE bytes. Cutting at the NUL here keeps the count equal to what PutCString writes.
    const std::string_view titleBody = UpToNul(title).substr(0, 0xFFFE);
    const std::string_view authorBody = UpToNul(author).substr(0, 0xFFFE);
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xD4);
    writer.PutPacketLong(bookSerial);
    writer.PutPacketByte(0);
    writer.PutPacketByte(0);
    writer.PutPacketShort(0);
    writer.PutPacketShort(static_cast<uint16_t>(titleBody.size() + 1));
    PutCString(writer, titleBody);
    writer.PutPacketShort(static_cast<uint16_t>(authorBody.size() + 1));
    PutCString(writer, authorBody);
    return writer.FinishPacket();
}

// The serials follow one another with no count in front, four bytes each, so ten serials add 40
// bytes. An empty list produces a packet without serials; duplicates are sent as given.
PacketSpan BuildPropertyListRequestPacket(const PacketBuffer buffer, const std::span<const uint32_t> serials)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xD6);
    for (const uint32_t serial : serials)
        writer.PutPacketLong(serial);
    return writer.FinishPacket();
}

// Asks about one serial through a sub-command of 0xBF, whereas the list request above has its own
// id and takes several.
PacketSpan BuildPropertyRequestPacket(const PacketBuffer buffer, const uint32_t serial)
{
    return BuildGeneralInfoSerialPacket(buffer, 0x10, serial);
}

PacketSpan BuildContextMenuRequestPacket(const PacketBuffer buffer, const uint32_t serial)
{
    return BuildGeneralInfoSerialPacket(buffer, 0x13, serial);
}

PacketSpan BuildQuestArrowClickPacket(const PacketBuffer buffer, const uint8_t button)
{
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xBF);
    // Written out by hand because this sub-command carries a single byte, while the shared helper
    // always adds a 32-bit serial.
    writer.PutPacketShort(0x07);
    writer.PutPacketByte(button);
    return writer.FinishPacket();
}
