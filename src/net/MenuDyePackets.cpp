/*
 * Turns the server's item-menu and dye requests into windows handed to the gump manager. The menu
 * handler first gathers the entries into parallel lists, because the kind of window depends on the
 * first entry's graphic. The dye handler looks for a window already open for the serial before it
 * builds one. Nothing is sent from here.
 */
#include "net/MenuDyePackets.h"

#include "core/Log.h"
#include "gump/GumpManager.h"
#include "gump/HueGump.h"
#include "gump/html/ObjectPickerGump.h"
#include "gump/html/StringPickerGump.h"
#include "net/PacketReader.h"

#include <string>
#include <string_view>
#include <vector>

namespace
{

// Static art ids run from 0x4000 to 0xFFFF.
constexpr uint32_t kStaticArtGraphics = 0x10000 - 0x4000;

std::string ReadByteCountedText(CPacketReader& reader)
{
    const uint8_t length = reader.ReadByte();
    const std::span<const uint8_t> bytes = reader.GetPacketBytes(length);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    // Without a zero byte find returns npos, and substr then keeps the whole field.
    return std::string(text.substr(0, text.find('\0')));
}

} // namespace

void HandleItemListMenuPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    const uint16_t menuId = reader.ReadShort();
    const std::string title = ReadByteCountedText(reader);
    const uint8_t count = reader.ReadByte();
    std::vector<uint16_t> graphics;
    std::vector<uint16_t> hues;
    std::vector<std::string> texts;
    for (uint8_t i = 0; i < count; ++i)
    {
        const uint16_t graphic = reader.ReadShort();
        const uint16_t hue = reader.ReadShort();
        std::string text = ReadByteCountedText(reader);
        // Tested after the whole entry is read and before anything is stored, so a cut-off entry
        // is dropped whole and the three lists keep equal lengths.
        if (reader.RanPastEnd())
        {
            LogError("ItemListMenu: the packet holds %zu of its %u entries; the rest are dropped",
                     graphics.size(), count);
            break;
        }
        graphics.push_back(graphic);
        hues.push_back(hue);
        texts.push_back(std::move(text));
    }
    // A menu without entries is asked as a question: the player can only cancel it.
    CGump* picker = nullptr;
    // The empty test must come first, since graphics[0] needs an entry. A first graphic of 0 gives
    // the question window even when later entries have pictures.
    if (!graphics.empty() && graphics[0] != 0)
        picker = new CObjectPickerGump(0, 0, title, serial, menuId, graphics, hues, texts);
    else
        picker = new CStringPickerGump(title, serial, menuId, graphics, texts);
    AddGump(picker, nullptr);
}

void HandleDyeWindowPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    const uint16_t echoValue = reader.ReadShort();
    const uint16_t graphic = reader.ReadShort();
    // A repeated request for the same serial keeps the open window; the new echo value and graphic
    // are not used.
    if (CHueGump* const open = FindDyeHueGump(serial))
    {
        open->ClampToScreen();
        return;
    }
    // The limit works out to 0xC000. A graphic past it is logged but still passed to the window.
    if (graphic >= kStaticArtGraphics)
        LogError("DyeWindow: graphic 0x%04X is past the art table; the picker shows art 0", graphic);
    AddGump(new CHueGump(serial, echoValue, graphic), nullptr);
}
