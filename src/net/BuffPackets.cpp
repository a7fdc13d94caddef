/*
 * Decodes a buff packet into records for g_dataRepository. After a common header, a zero count
 * sends one removal, and any other count sends one update per entry. Entries are applied as they
 * are read, so those before a truncated one stay in effect.
 */
#include "net/BuffPackets.h"

#include "core/Log.h"
#include "net/PacketReader.h"
#include "world/DataRepository.h"

#include <string>

namespace
{

// A counted UTF-16 text (little-endian units): the whole field is passed over, at most 100 units kept, cut
// at a zero unit.
std::u16string ReadBuffText(CPacketReader& reader)
{
    const uint16_t units = reader.ReadShort();
    // Reading all the units before cutting leaves the reader at the next field. A 150-unit text
    // with a zero at index 5 is cut to 100, then to 5.
    std::u16string text = reader.GetPacketUnicode(units);
    if (text.size() > BuffIconRecord::kTextUnits)
        text.resize(BuffIconRecord::kTextUnits);
    if (const size_t zero = text.find(u'\0'); zero != std::u16string::npos)
        text.resize(zero);
    return text;
}

} // namespace

void HandleBuffUpdatePacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    (void)reader.ReadLong(); // the player's serial
    const uint16_t type = reader.ReadShort();
    uint16_t count = reader.ReadShort();
    // Checked before the count is used, so that a short packet is not mistaken for a removal.
    if (reader.RanPastEnd())
    {
        LogError("buff packet of %zu bytes is shorter than its header; ignored", packet.size());
        return;
    }
    // Entries past the cap stay unread: a count of 25 handles the first 20.
    if (count > kMaxBuffEntries)
        count = static_cast<uint16_t>(kMaxBuffEntries);
    if (count == 0)
    {
        BuffUpdateEntry record;
        record.entryId = 0;
        record.abil = type;
        g_dataRepository.UpdateFromServer(record, CDataRepository::kActionRemove);
        return;
    }
    for (uint16_t index = 0; index < count; ++index)
    {
        BuffUpdateEntry record;
        record.abil = type;
        record.subAbil = reader.ReadShort();
        record.comp = reader.ReadShort();
        record.entryId = reader.ReadShort();
        record.durationValue = static_cast<float>(reader.ReadShort());
        record.byteValue = reader.ReadByte();
        for (uint8_t& flag : record.flags)
            flag = reader.ReadByte() != 0 ? 1 : 0;
        record.duration = reader.ReadShort();
        (void)reader.GetPacketBytes(3);
        record.firstNumber = static_cast<int32_t>(reader.ReadLong());
        record.secondNumber = static_cast<int32_t>(reader.ReadLong());
        record.thirdNumber = static_cast<int32_t>(reader.ReadLong());
        (void)ReadBuffText(reader);
        // Of the three texts only the second is kept, but the others must still be read to reach
        // the next entry.
        record.secondText = ReadBuffText(reader);
        (void)ReadBuffText(reader);
        // Tested once the whole entry is read, so a partly read record never reaches the
        // repository.
        if (reader.RanPastEnd())
        {
            LogError(
                "buff packet for type %u: entry %u of %u runs past the packet's end; the rest is ignored",
                type, index + 1u, static_cast<unsigned>(count));
            return;
        }
        g_dataRepository.UpdateFromServer(record, CDataRepository::kActionAddOrUpdate);
    }
}
