/*
 * Decodes the server's text messages and passes them on for display by two routes. The 8-bit
 * handler copies name and text into writable, NUL-terminated buffers and calls RouteAsciiMessage,
 * which filters the text and picks the system column or a bark over an object. The two localised
 * handlers look up a numbered text, fill in its arguments and go through Show to the wide speech
 * route. Each handler checks the packet's length against its fixed fields before it reads any of
 * them.
 */
#include "net/MessagePackets.h"

#include "app/OptionTables.h"
#include "comm/SystemMessages.h"
#include "core/Log.h"
#include "core/TextFilters.h"
#include "core/UserWordLists.h"
#include "core/WideString.h"
#include "data/Cliloc.h"
#include "data/Language.h"
#include "gump/GumpManager.h"
#include "net/PacketReader.h"
#include "render/BackBuffer.h"
#include "windows/character/BarkGump.h"
#include "world/Item.h"
#include "world/ObjectStore.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace
{

// Id, length, serial, graphic, type, hue, font.
constexpr size_t kMessageCommon = 1 + 2 + 4 + 2 + 1 + 2 + 2;
constexpr size_t kNameField = 30;
// The common part is 14 bytes, so the three headers come to 44, 48 and 49 bytes, id and length
// included.
constexpr size_t kAsciiMessageHeader = kMessageCommon + kNameField;
constexpr size_t kClilocMessageHeader = kMessageCommon + 4 + kNameField;
constexpr size_t kAffixMessageHeader = kMessageCommon + 4 + 1 + kNameField;
constexpr uint32_t kSystemSerial = 0xFFFFFFFF;
constexpr size_t kShortAsciiText = 256; // with its NUL
constexpr int32_t kSystemTextCliloc = 3000265;

struct MessageCommon
{
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint8_t type = 0;
    uint16_t hue = 0;
    uint16_t font = 0;
};

// Fills the caller's record: returned by value, the record came back in registers that GCC built from
// narrow stores on the stack and read with wide loads, which waited for them.
void ReadCommon(CPacketReader& reader, MessageCommon& common)
{
    // The reads follow the order of the fields in the packet, so they can't be rearranged. The
    // name is left to the callers, because the localised packets put more fields before it.
    common.serial = reader.ReadLong();
    common.graphic = reader.ReadShort();
    common.type = reader.ReadByte();
    common.hue = reader.ReadShort();
    common.font = reader.ReadShort();
}

bool IsLongEnough(std::span<const uint8_t> packet, size_t header, const char* name)
{
    // A packet of exactly the fixed size passes; its variable text is then empty.
    if (packet.size() >= header)
        return true;
    LogError("%s packet of %zu bytes is shorter than its %zu fixed bytes; ignored", name, packet.size(),
             header);
    return false;
}

// UTF-16 units up to the first zero unit, the end of the bytes or the limit.
std::u16string ReadUnits(std::span<const uint8_t> bytes, bool bigEndian, size_t limit)
{
    std::u16string units;
    // Testing index + 1 keeps a pair from reading past the end, so an odd last byte is dropped:
    // the little-endian bytes 41 00 42 give just "A".
    for (size_t index = 0; index + 1 < bytes.size() && units.size() < limit; index += 2)
    {
        const auto unit = bigEndian ? static_cast<char16_t>(bytes[index] << 8 | bytes[index + 1])
                                    : static_cast<char16_t>(bytes[index + 1] << 8 | bytes[index]);
        if (unit == 0)
            break;
        units.push_back(unit);
    }
    return units;
}

std::u16string LocalisedText(int32_t number, const std::u16string& arguments)
{
    CWideString text;
    GetClilocString(text, number, false);
    // With no arguments the text stays as GetClilocString left it.
    if (!arguments.empty())
        ApplyClilocArguments(text, arguments.c_str(), number, false, false);
    // A null text becomes an empty string here, so callers can add to the result without a test.
    std::u16string result = text.GetText() != nullptr ? text.GetText() : u"";
    if (result.size() > kMaxClilocMessageUnits)
        result.resize(kMaxClilocMessageUnits);
    return result;
}

// The serial is a separate parameter because the affix handler passes 0 in place of the packet's
// own for some flags.
void Show(const MessageCommon& common, uint32_t serial, const std::string& name, std::u16string text)
{
    IncomingSpeech speech;
    speech.serial = serial;
    speech.graphic = common.graphic;
    speech.type = common.type;
    speech.hue = common.hue;
    speech.font = common.font;
    speech.language = GetLanguageCode() != nullptr ? GetLanguageCode() : "";
    speech.name = name;
    speech.text = std::move(text);
    ShowIncomingSpeechW(speech);
}

} // namespace

void RouteAsciiMessage(uint32_t serial, uint16_t, uint8_t type, uint16_t hue, uint16_t font, const char* name,
                       char* text)
{
    // While the death fade runs, 8-bit messages are dropped, not kept for later.
    if (g_backBuffer.GetDeathFadeStep() != 0)
        return;
    // Filtering comes before the switch so that the system column and the barks both get the
    // filtered text.
    if (IsObscenityFilterOn())
        FilterObscenity(text);
    switch (type)
    {
    case 1:
    {
        // For the system serial the text becomes the argument of a localised line, and the name is
        // not used.
        if (serial == kSystemSerial)
        {
            std::u16string argument;
            // The step through uint8_t stops sign extension where char is signed: byte 0xE9
            // becomes unit 0x00E9, not 0xFFE9.
            for (const char byte : std::string_view(text))
                argument.push_back(static_cast<char16_t>(static_cast<uint8_t>(byte)));
            const std::u16string line = LocalisedText(kSystemTextCliloc, argument);
            ShowSystemMessageW(hue, font, line.c_str(), GetLanguageCode());
        }
        else
        {
            const std::string line = std::string(name) + ": " + text;
            ShowSystemMessage(hue, font, line.c_str());
        }
        return;
    }
    case 0:
    case 2:
    case 3:
    case 4:
    case 6:
    case 7:
    case 8:
    case 9:
    case 10:
        break;
    default:
        return; // 5, 11 and above are not shown
    }
    CItem* const object = FindObjectBySerial(serial);
    // With no object to carry the text, it goes to the system column without the speaker's name.
    if (object == nullptr)
    {
        ShowSystemMessage(hue, font, text);
        return;
    }
    if (IsIgnoredSerial(serial))
        return;
    // The speaker name and prefix mode are globals, set before the bark is made further down; type
    // 6 selects the "you see" prefix.
    SetBarkSpeakerName(name);
    g_barkPrefixMode = type == 6 ? kBarkPrefixYouSee : kBarkPrefixSpeaker;
    CGump* related = nullptr;
    // Just type 6 on an object with an owner looks for a window to tie the label to; otherwise
    // related stays null.
    if (type == 6 && object->GetOwner() != nullptr)
        related = FindGumpForObject(object->GetOwner(), object->IsWorn(), false, g_topGump, false);
    // Type 7 replaces the object's bark, the other types add one, and type 10 sets AddBark's last
    // argument.
    if (type == 7)
        object->ReplaceBark(text, hue, font, related, false);
    else
        object->AddBark(text, hue, font, related, type == 10);
}

void HandleAsciiMessagePacket(std::span<const uint8_t> packet)
{
    if (!IsLongEnough(packet, kAsciiMessageHeader, "ascii message"))
        return;
    CPacketReader reader(packet);
    MessageCommon common;
    ReadCommon(reader, common);
    // Both texts are copied out of the packet with a NUL after them; most messages fit the stack, which
    // saves an allocation per message.
    const std::string_view nameField = reader.GetPacketFixedText(kNameField);
    // One byte longer than the field and zeroed, so a name that fills all 30 bytes still ends with
    // a NUL.
    std::array<char, kNameField + 1> name{};
    std::copy(nameField.begin(), nameField.end(), name.begin());
    const std::string_view textField = reader.GetPacketString();
    std::array<char, kShortAsciiText> shortText;
    std::string longText;
    char* text = shortText.data();
    // The strict comparison leaves room for the NUL: 255 characters fit the stack buffer, 256 go
    // to the string. Both buffers live until the route returns, and both are writable, as the
    // filter needs.
    if (textField.size() < shortText.size())
    {
        std::copy(textField.begin(), textField.end(), shortText.begin());
        shortText[textField.size()] = '\0';
    }
    else
    {
        longText.assign(textField);
        text = longText.data();
    }
    RouteAsciiMessage(common.serial, common.graphic, common.type, common.hue, common.font, name.data(), text);
}

void HandleClilocMessagePacket(std::span<const uint8_t> packet)
{
    if (!IsLongEnough(packet, kClilocMessageHeader, "cliloc message"))
        return;
    CPacketReader reader(packet);
    MessageCommon common;
    ReadCommon(reader, common);
    const auto number = static_cast<int32_t>(reader.ReadLong());
    const std::string name(reader.GetPacketFixedText(kNameField));
    // The arguments are the packet's one little-endian field.
    const std::u16string arguments =
        ReadUnits(packet.subspan(kClilocMessageHeader), false, kMaxClilocMessageUnits);
    Show(common, common.serial, name, LocalisedText(number, arguments));
}

void HandleClilocMessageAffixPacket(std::span<const uint8_t> packet)
{
    if (!IsLongEnough(packet, kAffixMessageHeader, "cliloc affix message"))
        return;
    CPacketReader reader(packet);
    MessageCommon common;
    ReadCommon(reader, common);
    const auto number = static_cast<int32_t>(reader.ReadLong());
    const uint8_t flags = reader.ReadByte();
    const std::string name(reader.GetPacketFixedText(kNameField));
    const std::string affix(reader.GetPacketString());
    // The reader counts from the end of the id and length.
    const size_t argumentsAt = std::min(3 + reader.Offset(), packet.size());
    const std::u16string arguments = ReadUnits(packet.subspan(argumentsAt), true, kMaxAffixArgumentUnits);
    std::u16string text = LocalisedText(number, arguments);
    std::u16string wideAffix;
    for (const char byte : affix)
        wideAffix.push_back(static_cast<char16_t>(static_cast<uint8_t>(byte)));
    // Odd flags up to 5 put the affix in front, even ones behind.
    if (flags == 1 || flags == 3 || flags == 5)
        text = wideAffix + text;
    else if (flags == 0 || flags == 2 || flags == 4)
        text += wideAffix;
    // LocalisedText has already cut its result, but the affix can push it over again: 1020 units
    // and an affix of 10 make 1030, cut to 1023. The end is lost, so after a prefix it is the
    // localised text that gets shorter.
    if (text.size() > kMaxClilocMessageUnits)
        text.resize(kMaxClilocMessageUnits);
    // Flags 2 and 3 show the text under serial 0 instead of the speaker's. Flags above 5 show
    // nothing.
    if (flags == 0 || flags == 1 || flags == 4 || flags == 5)
        Show(common, common.serial, name, std::move(text));
    else if (flags == 2 || flags == 3)
        Show(common, 0, name, std::move(text));
}
