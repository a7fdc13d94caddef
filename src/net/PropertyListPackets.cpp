/*
 * Reads property lists, their revisions and the server's view range, and passes the results to the
 * property cache and the range setting. Both revision handlers share ReadRevision and differ in
 * the request mode they set first. A list is stored line by line through AddPropertyEntry, and
 * OnPropertyListReceived is called once its lines are in.
 */
#include "net/PropertyListPackets.h"

#include "core/Log.h"
#include "net/PacketReader.h"
#include "world/PropertyLists.h"
#include "world/UpdateRange.h"

#include <algorithm>
#include <optional>
#include <string>

namespace
{

void ReadRevision(CPacketReader& reader, const char* name)
{
    const uint32_t serial = reader.ReadLong();
    const auto revision = static_cast<int32_t>(reader.ReadLong());
    // One check after both reads is enough, as the reader remembers that it ran out.
    if (reader.RanPastEnd())
    {
        LogError("%s is too short for its serial and revision; ignored", name);
        return;
    }
    OnPropertyRevision(serial, revision);
}

} // namespace

void HandlePropertyListPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint16_t kind = reader.ReadShort();
    if (kind > 1)
        return;
    const uint32_t serial = reader.ReadLong();
    (void)reader.GetPacketBytes(2);
    const auto revision = static_cast<int32_t>(reader.ReadLong());
    if (reader.RanPastEnd())
    {
        LogError("property list of %zu bytes is shorter than its header; ignored", packet.size());
        return;
    }
    // The old list goes only after the header has proved whole, so a short packet leaves the cache
    // as it was.
    DropPropertyList(serial);
    size_t line = 0;
    while (reader.Remaining() > 0)
    {
        ++line;
        const uint32_t cliloc = reader.ReadLong();
        if (cliloc == 0)
            break;
        const uint16_t length = reader.ReadShort();
        if (reader.RanPastEnd() || length > reader.Remaining())
        {
            LogError("property list of 0x%08X: line %zu (cliloc %u, %u bytes) runs past the packet's end; "
                     "the list ends there",
                     serial, line, cliloc, static_cast<unsigned>(length));
            break;
        }
        if (length == 0)
        {
            // A line without arguments is stored as nullopt, which keeps it apart from one whose
            // text is empty.
            AddPropertyEntry(serial, revision, cliloc, std::nullopt);
            continue;
        }
        // The length is in bytes and the text in 16-bit units: 7 bytes keep 3 units and skip 1
        // byte, 3000 bytes keep 512 units and skip 1976. The skip puts the reader on the next
        // line.
        const size_t kept = std::min<size_t>(length, kMaxPropertyArgumentBytes) / 2;
        std::u16string text = reader.GetPacketUnicode(kept);
        (void)reader.GetPacketBytes(length - kept * 2);
        if (const size_t zero = text.find(u'\0'); zero != std::u16string::npos)
            text.resize(zero);
        AddPropertyEntry(serial, revision, cliloc, std::u16string_view(text));
    }
    OnPropertyListReceived(serial);
}

void HandlePropertyRevisionPacket(std::span<const uint8_t> packet)
{
    // Set before the revision is handed on, so that a request made from there already uses this
    // mode.
    g_batchPropertyRequests = 1;
    CPacketReader reader(packet);
    ReadRevision(reader, "property revision packet");
}

void HandlePropertyRevisionSubcommand(CPacketReader& reader)
{
    g_batchPropertyRequests = 0;
    ReadRevision(reader, "property revision sub-command");
}

void HandleViewRangePacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    uint8_t range = 0;
    if (!reader.GetPacketByte(range))
        range = kDefaultUpdateRange;
    ApplyServerUpdateRange(range, true);
}
