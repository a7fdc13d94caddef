/*
 * Builds the packets with which the shard puts a prompt, sign, query, menu, dye picker, web
 * address or map check to the client, and turns the client's answers into lines of text. The two
 * directions share no state: a request is looked up by name and its body written through CBody,
 * while an answer is recognised by its id byte alone and its fields are read at fixed offsets. An
 * answer is therefore not matched to a request sent earlier; its line carries the serials and ids
 * the client returned, for the reader to compare.
 */
#include "testshard/ServerRequests.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace testshard
{

namespace
{

// Item art of the sample data shown by the item menu, and the shirt the dye picker colours.
constexpr uint16_t kApple = 2512;
constexpr uint16_t kLantern = 2594;
constexpr uint16_t kDagger = 3921;
constexpr uint16_t kShirt = 5399;

// A body written field by field, big-endian.
struct CBody
{
    Bytes bytes;

    // Keeps the low 8 bits only, which Word and Long rely on: Word(0x1234) passes 0x12 and then
    // 0x1234, and the second is stored as 0x34.
    CBody& Byte(uint32_t value)
    {
        bytes.push_back(static_cast<uint8_t>(value));
        return *this;
    }
    CBody& Word(uint32_t value) { return Byte(value >> 8).Byte(value); }
    CBody& Long(uint32_t value) { return Word(value >> 16).Word(value); }
    // The text's bytes with nothing after them.
    CBody& Chars(std::string_view text)
    {
        bytes.insert(bytes.end(), text.begin(), text.end());
        return *this;
    }
    // A 16-bit count of the text and its NUL, then both.
    CBody& WordCounted(std::string_view text)
    {
        // "Notice" goes out as 00 07, its six letters and 00.
        return Word(static_cast<uint32_t>(text.size() + 1)).Chars(text).Byte(0);
    }
    // No NUL follows, and the count is one byte, so a text must stay within 255 characters or the
    // count no longer matches what is written.
    CBody& ByteCounted(std::string_view text) { return Byte(static_cast<uint32_t>(text.size())).Chars(text); }
    [[nodiscard]] Bytes Packet(uint8_t id) const { return MakePacket(id, bytes); }
};

// Big-endian fields of a client packet; 0 past its end.
uint32_t At(const Bytes& packet, size_t offset, size_t size)
{
    uint32_t value = 0;
    // Missing bytes count as zeros in their own places: a 2-byte field of which only 0x12 arrived
    // reads as 0x1200. Sizes above 4 would shift the first bytes out.
    for (size_t i = 0; i < size; ++i)
        value = value << 8 | (offset + i < packet.size() ? packet[offset + i] : 0u);
    return value;
}

// Replaces each byte outside 0x20 to 0x7E with '?', one for one, so that a line break or control
// code typed in the client cannot split the log line.
std::string Printable(std::string_view text)
{
    std::string out;
    for (const char c : text)
        out.push_back(static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) >= 0x7F ? '?'
                                                                                                    : c);
    return out;
}

// An 8-bit text from the offset to its NUL or the packet's end.
std::string TextFrom(const Bytes& packet, size_t offset)
{
    std::string text;
    for (size_t i = offset; i < packet.size() && packet[i] != 0; ++i)
        text.push_back(static_cast<char>(packet[i]));
    return Printable(text);
}

std::string Hex(uint32_t value)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

} // namespace

// These names must match the branches of ServerRequestPackets: one listed here without a branch
// there would pass IsServerRequestName and yield no packets.
const std::vector<std::string>& ServerRequestNames()
{
    static const std::vector<std::string> names = {"prompt",   "uprompt", "sign", "query",  "number",  "menu",
                                                   "textmenu", "dye",     "url",  "badurl", "mapcheck"};
    return names;
}

bool IsServerRequestName(const std::string& name)
{
    const std::vector<std::string>& names = ServerRequestNames();
    return std::find(names.begin(), names.end(), name) != names.end();
}

std::vector<Bytes> ServerRequestPackets(const std::string& name)
{
    if (name == "prompt")
        return {
            CBody().Long(kPromptSerial).Long(kPromptId).Long(0).Chars("Name your new hound:").Packet(0x9A)};
    if (name == "uprompt")
    {
        // After the four bytes "ENU" and NUL the text is in 16-bit units, low byte first, unlike
        // the big-endian fields before it: 'N' is 4E 00. Widening byte by byte is right only for
        // ASCII text.
        CBody body;
        body.Long(kPromptSerial).Long(kPromptId + 1).Long(0).Chars("ENU").Byte(0);
        for (const char c : std::string_view("Name the boat:"))
            body.Byte(static_cast<uint8_t>(c)).Byte(0);
        return {body.Packet(0xC2)};
    }
    if (name == "sign")
        return {CBody()
                    .Long(0)
                    .Word(kSignArt)
                    .WordCounted("Notice")
                    .WordCounted("The old well is dry. Fetch water from the brook by the mill.")
                    .Packet(0x8B)};
    if (name == "query")
        return {CBody()
                    .Long(kQuerySerial)
                    .Word(kTextQueryId)
                    .WordCounted("What shall the banner say?")
                    .Byte(1)
                    .Byte(1)
                    .Long(20)
                    .WordCounted("Twenty letters at most.")
                    .Packet(0xAB)};
    // Same packet as "query", told apart by its id, the two bytes after the question and the
    // limit. The hint repeats the limit in words, so change 500 in both places.
    if (name == "number")
        return {CBody()
                    .Long(kQuerySerial)
                    .Word(kNumberQueryId)
                    .WordCounted("How many arrows?")
                    .Byte(0)
                    .Byte(2)
                    .Long(500)
                    .WordCounted("From 1 to 500.")
                    .Packet(0xAB)};
    if (name == "menu")
    {
        CBody body;
        // The closing 4 is the number of entries appended below and must change with them.
        body.Long(kMenuSerial).Word(kItemMenuId).ByteCounted("What will you make?").Byte(4);
        body.Word(kApple).Word(0).ByteCounted("a baked apple");
        body.Word(kLantern).Word(0).ByteCounted(""); // named from the tile data
        body.Word(kDagger).Word(0x0021).ByteCounted("a bright dagger");
        body.Word(kShirt).Word(0x0035).ByteCounted("a blue shirt");
        return {body.Packet(0x7C)};
    }
    if (name == "textmenu")
    {
        // Same layout as the item menu, but each entry starts with a small number instead of an
        // item art. The first pair is spelled out because the list's element type is deduced from
        // it.
        CBody body;
        body.Long(kMenuSerial).Word(kTextMenuId).ByteCounted("Which road will you take?").Byte(3);
        for (const auto& [id, text] : {std::pair<uint16_t, const char*>{0, "The north road, over the hills"},
                                       {1, "The river path"},
                                       {2, "Stay in town"}})
            body.Word(id).Word(0).ByteCounted(text);
        return {body.Packet(0x7C)};
    }
    if (name == "dye")
        return {CBody().Long(kDyeSerial).Word(kDyeEchoValue).Word(kShirt).Packet(0x95)};
    if (name == "url")
        return {CBody().Chars("https://vantor.example/news").Packet(0xA5)};
    if (name == "badurl")
        return {CBody().Chars("file:///tmp/vantor-notes.txt").Packet(0xA5)};
    // The id byte is the whole packet, so it is written directly instead of through CBody.
    if (name == "mapcheck")
        return {Bytes{0xC6}};
    return {};
}

// Offsets count from the id byte at 0. A packet cut short still gives a line, with zeros and empty
// text for what is missing; only an empty packet or an id without a case gives nullopt.
std::optional<std::string> DescribeRequestAnswer(const Bytes& packet)
{
    if (packet.empty())
        return std::nullopt;
    switch (packet[0])
    {
    case 0x9A:
        return "prompt answer " + Hex(At(packet, 3, 4)) + " id " + std::to_string(At(packet, 7, 4)) +
               " type " + std::to_string(At(packet, 11, 4)) + " \"" + TextFrom(packet, 15) + "\"";
    case 0xC2:
    {
        std::string text;
        // The text starts after three 4-byte fields from offset 3 and four more bytes: 3 + 12 + 4
        // = 19. Units are low byte first; one with a nonzero high byte becomes '?', and an odd
        // last byte is left out.
        for (size_t i = 19; i + 1 < packet.size(); i += 2)
            text.push_back(packet[i + 1] == 0 ? static_cast<char>(packet[i]) : '?');
        return "unicode prompt answer " + Hex(At(packet, 3, 4)) + " id " + std::to_string(At(packet, 7, 4)) +
               " type " + std::to_string(At(packet, 11, 4)) + " \"" + Printable(text) + "\"";
    }
    case 0x7D:
        // Numbers other than the serial are printed in decimal, so a hue of 0x0021 shows as 33.
        return "menu answer " + Hex(At(packet, 1, 4)) + " id " + std::to_string(At(packet, 5, 2)) +
               " index " + std::to_string(At(packet, 7, 2)) + " graphic " + std::to_string(At(packet, 9, 2)) +
               " hue " + std::to_string(At(packet, 11, 2));
    case 0xAC:
        // Bytes 10 and 11 are passed over; the text's end comes from its NUL or the end of the
        // packet.
        return "query answer " + Hex(At(packet, 3, 4)) + " id " + std::to_string(At(packet, 7, 2)) +
               " button " + std::to_string(At(packet, 9, 1)) + " \"" + TextFrom(packet, 12) + "\"";
    case 0x95:
        return "dye answer " + Hex(At(packet, 1, 4)) + " value " + std::to_string(At(packet, 5, 2)) +
               " hue " + std::to_string(At(packet, 7, 2));
    case 0xC5:
        return "map block report " + std::to_string(At(packet, 1, 4));
    default:
        return std::nullopt;
    }
}

} // namespace testshard
