#include "net/ServerRequestPackets.h"

#include "app/MainWindow.h"
#include "core/Log.h"
#include "gump/GumpManager.h"
#include "gump/SignGump.h"
#include "gump/html/StringQueryGump.h"
#include "net/PacketReader.h"
#include "net/Prompts.h"
#include "platform/ShellOpen.h"
#include "windows/character/CharacterServices.h"
#include "windows/world/WorldWindowServices.h"
#include "world/MapBlockCheck.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"

#include <algorithm>
#include <string>
#include <string_view>

namespace
{

// The target candidate lists a dying mobile leaves (the categories of ClassifyTargetCandidate; 3 holds
// items).
constexpr int32_t kDeathTargetLists[] = {0, 1, 2, 4};

// A text given by a 16-bit length and its bytes: up to its first NUL, cut at the packet's end.
std::string ReadCountedText(CPacketReader& reader)
{
    const uint16_t length = reader.ReadShort();
    const std::span<const uint8_t> bytes = reader.GetPacketBytes(length);
    const std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return std::string(text.substr(0, text.find('\0')));
}

void SetPendingPrompt(CPacketReader& reader, const bool unicode)
{
    const uint32_t serial = reader.ReadLong();
    const uint32_t promptId = reader.ReadLong();
    static_cast<void>(reader.ReadLong()); // the type; the answer carries its own
    // The prompt's text is not shown: the next line the player types answers it.
    g_promptPending = true;
    g_promptIsUnicode = unicode;
    g_promptSerial = serial;
    g_promptId = promptId;
}

} // namespace

void HandleSignGumpPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    const uint16_t art = reader.ReadShort();
    const std::string caption = ReadCountedText(reader);
    const std::string text = ReadCountedText(reader);
    CItem* const object = serial != 0 ? FindObjectBySerial(serial) : nullptr;
    if (object != nullptr)
        for (CGump* gump = g_topGump; gump != nullptr && IsLiveObject(gump); gump = gump->m_next)
            if (gump->IsSignGump() && gump->m_owner == object)
                return;
    // The constructor's ignored word stands where the first text comes: the sign shows the second.
    static_cast<void>(caption);
    AddGump(new CSignGump(kSignGumpX, kSignGumpY, art, 0, text.c_str(), object), nullptr);
}

void HandleEnableMapBlockCheckPacket(std::span<const uint8_t>)
{
    EnableMapBlockCheck();
}

void HandleTextPromptPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    SetPendingPrompt(reader, false);
}

void HandleUnicodePromptPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    SetPendingPrompt(reader, true);
}

void HandleOpenUrlPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    // The whole payload is the address; a terminator that a server adds anyway ends it.
    const std::span<const uint8_t> bytes = reader.GetPacketBytes(reader.Remaining());
    std::string url(bytes.begin(), bytes.end());
    url.resize(std::min(url.size(), url.find('\0')));
    if (!platform::IsOpenableWebLink(url))
    {
        LogError("OpenUrl: link refused, only http and https links are opened: \"%s\"",
                 platform::PrintableWebLink(url).c_str());
        return;
    }
    LogMessage("OpenUrl: opening %s", platform::PrintableWebLink(url).c_str());
    LeaveFullScreen();
    OpenUrlInBrowser(url.c_str());
}

void HandleTextEntryGumpPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    const uint16_t id = reader.ReadShort();
    const std::string question = ReadCountedText(reader);
    const uint8_t cancelAllowed = reader.ReadByte();
    const uint8_t style = reader.ReadByte();
    const uint32_t maximum = reader.ReadLong();
    const std::string description = ReadCountedText(reader);
    AddGump(new CStringQueryGump(serial, id, question, cancelAllowed, style, maximum, description), nullptr);
}

void HandleDeathAnimationPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    const uint32_t corpseSerial = reader.ReadLong();
    const uint32_t value = reader.ReadLong();
    CItem* const object = FindObjectBySerial(serial);
    auto* const mobile = object != nullptr && object->IsMobile() ? dynamic_cast<CMobile*>(object) : nullptr;
    if (mobile == nullptr)
        return;
    // Its status bar is found while the mobile still has its serial: dying marks it.
    CGump* const status = FindGumpForObject(mobile, false, false, g_topGump, true);
    const CLiveRef<CGump> statusBar(status != nullptr && status->IsStatusGump() ? status : nullptr);
    mobile->StartDeath(corpseSerial, value == 0);
    if (CGump* const bar = statusBar.Get(); bar != nullptr && !FindPartyMember(serial))
        bar->Destroy(1);
    if (GetCurrentTargetSerial() == serial)
        ClearCurrentTarget();
    for (const int32_t list : kDeathTargetLists)
        RemoveTargetCandidate(serial, list);
}
