/*
 * Decodes a Unicode speech packet into an IncomingSpeech and hands it on for display. The fixed
 * fields are read in packet order through the reader, the text straight from the bytes behind
 * them.
 */
#include "net/SpeechPackets.h"

#include "comm/SystemMessages.h"
#include "core/Log.h"
#include "net/PacketReader.h"

namespace
{

// Id, length, serial, body, type, hue, font, language and name.
constexpr std::size_t kUnicodeMessageHeader = 1 + 2 + 4 + 2 + 1 + 2 + 2 + 4 + 30;

} // namespace

void HandleUnicodeMessagePacket(std::span<const uint8_t> packet)
{
    // The fixed part is 48 bytes, so a packet of exactly 48 passes with an empty text.
    if (packet.size() < kUnicodeMessageHeader)
    {
        LogError("unicode message packet of %zu bytes is shorter than its %zu fixed bytes; ignored",
                 packet.size(), kUnicodeMessageHeader);
        return;
    }
    CPacketReader reader(packet);
    IncomingSpeech speech;
    speech.serial = reader.ReadLong();
    speech.graphic = reader.ReadShort();
    speech.type = reader.ReadByte();
    speech.hue = reader.ReadShort();
    speech.font = reader.ReadShort();
    speech.language = std::string(reader.GetPacketFixedText(4));
    speech.name = std::string(reader.GetPacketFixedText(30));
    const std::span<const uint8_t> rest = packet.subspan(kUnicodeMessageHeader);
    // An odd last byte is left out: 5 bytes hold 2 units.
    const std::size_t available = rest.size() / 2;
    for (std::size_t index = 0; index < available && index < kMaxSpeechUnits; ++index)
    {
        // The high byte comes first: 0x04 0x10 gives 0x0410.
        const auto unit = static_cast<char16_t>(rest[2 * index] << 8 | rest[2 * index + 1]);
        if (unit == 0)
            break;
        speech.text.push_back(unit);
    }
    ShowIncomingSpeechW(speech);
}
