/*
 * Applies the server's packets about the player's own character to the player mobile, the view
 * centre, the walk and the shared map area. A login confirmation creates or reuses the player
 * mobile, places it in a reset world and then announces the client to the server; the login
 * completion loads the settings and the desktop. Fields are read in wire order, so one that is not
 * used must still be read to reach the next. The login confirmation and the general-info commands
 * look up the shard session first, and leave the player alone when its connection is not the
 * current one.
 */
#include "net/WorldEntryPackets.h"

#include "app/ClientState.h"
#include "app/ConfigFile.h"
#include "app/MainWindow.h"
#include "app/OptionTables.h"
#include "comm/SpeechEntry.h"
#include "comm/SystemMessages.h"
#include "core/ClientVersion.h"
#include "core/Log.h"
#include "data/Language.h"
#include "gump/DesktopLayout.h"
#include "gump/GumpManager.h"
#include "media/Music.h"
#include "media/SoundEffects.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "net/PacketReader.h"
#include "net/PacketWriter.h"
#include "net/ShardSession.h"
#include "net/WorldObjectPackets.h"
#include "render/BackBuffer.h"
#include "render/MapGump.h"
#include "render/Weather.h"
#include "windows/character/CharacterServices.h"
#include "world/Facets.h"
#include "world/Item.h"
#include "world/ItemPropsGump.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/PropertyLists.h"
#include "world/Terrain.h"
#include "world/TerrainSource.h"
#include "world/Walking.h"

#include <array>
#include <charconv>
#include <cstring>
#include <string>

namespace
{

constexpr uint8_t kGeneralInfoId = 0xBF;
constexpr uint16_t kScreenSizeCommand = 0x05;
constexpr uint16_t kLanguageCommand = 0x0B;
constexpr uint16_t kInstalledMapsCommand = 0x0F;
constexpr uint8_t kStatusRequestPlayer = 5;

// Replaced as a whole by a login confirmation or a server change; a player update changes the key
// alone.
MapArea g_mapArea;

// The session being processed wins; otherwise the one that owns the current connection is searched
// for. The null test keeps a session without a connection from matching when there is no current
// connection either. Null means that no shard session is involved.
CShardSession* SessionOfPacket()
{
    if (CShardSession* const session = GetProcessedSession())
        return session;
    for (CShardSession* const session : ShardSessions())
        if (session->connection != nullptr && session->connection == GetCurrentConnection())
            return session;
    return nullptr;
}

// Drops an empty span, so the result of a packet builder can be passed in unchecked.
void Send(std::span<const uint8_t> packet)
{
    if (!packet.empty())
        (void)SendPacket(packet);
}

// "WIDTHxHEIGHT" as two decimal numbers; 640 x 480 when the text says otherwise.
void ParseWindowSize(const std::string& text, uint32_t& width, uint32_t& height)
{
    // Set first, so that every early exit and failed parse leaves the default.
    width = 640;
    height = 480;
    const size_t cross = text.find_first_of("xX");
    if (cross == std::string::npos)
        return;
    uint32_t w = 0;
    uint32_t h = 0;
    // "800x600" splits at index 3 into 800 and 600. Both halves must parse before either is used:
    // "800x" has an empty second half, which from_chars rejects, so the result stays 640 x 480.
    const auto first = std::from_chars(text.data(), text.data() + cross, w);
    const auto second = std::from_chars(text.data() + cross + 1, text.data() + text.size(), h);
    if (first.ec == std::errc{} && second.ec == std::errc{})
    {
        width = w;
        height = h;
    }
}

void SendScreenSize()
{
    uint32_t width = 0;
    uint32_t height = 0;
    ParseWindowSize(GetStringOption(u"GamePlayWindowSize"), width, height);
    std::array<uint8_t, 16> buffer{};
    CPacketWriter writer(buffer);
    writer.BeginPacket(kGeneralInfoId);
    writer.PutPacketShort(kScreenSizeCommand);
    writer.PutPacketLong(width);
    writer.PutPacketLong(height);
    Send(writer.FinishPacket());
}

void SendClientLanguage()
{
    const char* const code = GetLanguageCode();
    // Four bytes on the wire: at most three letters, and the last byte stays zero. A null code
    // sends four zeros.
    std::array<uint8_t, 4> field{};
    for (size_t i = 0; i < 3 && code != nullptr && code[i] != '\0'; ++i)
        field[i] = static_cast<uint8_t>(code[i]);
    std::array<uint8_t, 16> buffer{};
    CPacketWriter writer(buffer);
    writer.BeginPacket(kGeneralInfoId);
    writer.PutPacketShort(kLanguageCommand);
    writer.PutPacketBytes(field);
    Send(writer.FinishPacket());
}

// Bit i for each facet whose map data the client has.
void SendInstalledMaps()
{
    std::array<uint8_t, 16> buffer{};
    CPacketWriter writer(buffer);
    writer.BeginPacket(kGeneralInfoId);
    writer.PutPacketShort(kInstalledMapsCommand);
    writer.PutPacketByte(0x0A);
    writer.PutPacketLong(g_mapFileMask);
    Send(writer.FinishPacket());
}

// Each char becomes one UTF-16 unit; no multi-byte encoding is decoded.
std::u16string Widen(const std::string& text)
{
    return std::u16string(text.begin(), text.end());
}

} // namespace

// A reference to the shared area, so the caller sees what later packets write into it.
const MapArea& GetMapArea()
{
    return g_mapArea;
}

void SendClientVersion()
{
    const char* const version = GetClientVersionText();
    std::array<uint8_t, 64> buffer{};
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xBD);
    // The length includes the terminating zero, which is sent with the text.
    writer.PutPacketBytes({reinterpret_cast<const uint8_t*>(version), std::strlen(version) + 1});
    Send(writer.FinishPacket());
}

void SendVersionEcho(uint32_t value)
{
    const char* const version = GetClientVersionText();
    std::array<uint8_t, 64> buffer{};
    CPacketWriter writer(buffer);
    writer.BeginPacket(0xBE);
    // The server's value goes in front of the version text, unchanged.
    writer.PutPacketLong(value);
    writer.PutPacketBytes({reinterpret_cast<const uint8_t*>(version), std::strlen(version) + 1});
    Send(writer.FinishPacket());
}

void HandleLoginConfirmPacket(std::span<const uint8_t> packet)
{
    CShardSession* const session = SessionOfPacket();
    CPacketReader reader(packet);
    const uint32_t serial = reader.ReadLong();
    (void)reader.ReadLong();
    const uint16_t body = reader.ReadShort();
    const uint16_t x = reader.ReadShort();
    const uint16_t y = reader.ReadShort();
    const uint16_t z = reader.ReadShort();
    const uint8_t direction = reader.ReadByte();
    const uint8_t key = reader.ReadByte();
    (void)reader.ReadLong();
    MapArea area;
    area.x = reader.ReadShort();
    area.y = reader.ReadShort();
    area.width = reader.ReadShort();
    area.height = reader.ReadShort();
    area.key = key;

    // The session keeps its own record of the player, with z still in its 16-bit wire form,
    // whether or not it is the one in view.
    if (session != nullptr)
    {
        const std::u16string title = Widen(session->characterName + " (" + session->shardName + ")");
        SetWindowTitle(title.c_str());
        ShowSystemMessage(55, 3, ("Login confirm on " + session->shardName).c_str());
        session->playerSerial = serial;
        session->playerX = x;
        session->playerY = y;
        session->playerZ = z;
        session->direction = direction;
        if (session->connection != nullptr)
            session->connection->m_loggedIn = true;
        // Another session's login ends here: the world, the player mobile and the map area belong
        // to the current connection.
        if (session->connection != GetCurrentConnection())
            return;
    }

    g_mapArea = area;
    // The renderer's marks are switched to those of the session now in view.
    if (session != nullptr)
        ShowMarkedSerials(*session);
    g_playerSerial = serial;
    // A player mobile left from an earlier login is reused under the new serial, so the stats and
    // speed mode it may still hold are cleared below.
    CPlayerMobile* player = g_playerMobile;
    if (player == nullptr)
        player = CreatePlayerMobile(serial, body);
    player->SetSerial(serial);
    player->m_lastKnownStats = {-1, -1, -1};
    player->SetGraphic(body, 0);
    player->m_speedMode = 0;

    // Comes before the placement below, so the player is put into the world that has already been
    // reset.
    ResetWorldForLogin();
    g_backBuffer.RedrawWholeView();

    // Only the low byte of z counts, read as signed: 0xFFFB gives 0xFB, which is -5.
    const int8_t playerZ = static_cast<int8_t>(z & 0xFF);
    // The low three bits hold the direction: 0x83 becomes 3.
    player->SetDirection(static_cast<uint8_t>(direction & 7));
    player->m_drawnZ = playerZ;
    player->PlaceInWorld(x, y, playerZ);
    SetViewCentre(x, y, playerZ);
    // -1 stands where a move rejection passes the number of the refused step; no single step is
    // meant here.
    ResetPlayerPosition(-1, 0, 0, 0);

    ShowSystemMessage(0, 3, "Welcome to Vantor Online!");
    g_inWorld = true;
    g_backBuffer.RedrawWholeView();

    std::array<uint8_t, 16> buffer{};
    if (GetToggleOption(u"ShowTips") != 0)
        Send(BuildTipRequestPacket(buffer, static_cast<uint16_t>(GetNumberOption(u"LastTip")), 1));
    Send(BuildStatusRequestPacket(buffer, kStatusRequestPlayer, serial));
    // The announcements follow in a fixed order: version, screen size, language, installed maps.
    SendClientVersion();
    SendScreenSize();
    SendClientLanguage();
    SendInstalledMaps();
    ClearPropertyCache();
}

void HandleLoginCompletePacket(std::span<const uint8_t> /*packet*/)
{
    ApplyWorldEntrySettings();
}

// The options are read only after the config file has been loaded, so the order of the first steps
// matters.
void ApplyWorldEntrySettings()
{
    // Set before the load, so that a size read from the file can replace it.
    SetStringOption(u"GamePlayWindowSize", u"640x480");
    (void)LoadConfigFile("zq.cfg", true);
    SetMusicEnabled(GetToggleOption(u"Music") != 0);
    const bool sound = GetToggleOption(u"Sound") != 0;
    SetSoundEnabled(sound);
    // The volume is touched only while sound is on.
    if (sound)
        SetSoundVolume(GetNumberOption(u"SoundVol"));
    LoadMacros();
    ShowGameArea(true);
    // Set after the load, so that resizing is allowed whatever the file says.
    SetToggleOption(u"AllowWindowResize", 1);
    g_playing = true;
    RedrawSpeechEntry();
    const bool fullScreen = GetToggleOption(u"FullScreen") != 0;
    SetFullScreen(fullScreen);
    // Closing has to come before the desktop is loaded, or the gumps just restored would be closed
    // again.
    CloseAllGumpsExceptGameArea();
    LoadDesktop();
    if (g_playerMobile != nullptr)
        g_playerMobile->UpdateDrawnZ();
    if (GetToggleOption(u"RuntimeDebugMsg") != 0)
        ShowSystemMessage(33, 3, fullScreen ? "Using Full Screen Mode..." : "Using Windowed Mode...");
    g_backBuffer.RedrawWholeView();
    EnsureItemPropsPopup();
}

// Ignored when there is no player mobile yet or the serial names someone else.
void ApplyPlayerUpdate(const PlayerUpdateFields& f)
{
    CPlayerMobile* const player = g_playerMobile;
    if (player == nullptr || !IsPlayerSerial(f.serial))
        return;
    // The player leaves the grid before its position changes and returns afterwards, so no entry
    // stays behind at the old place. A player that was not in the grid is not put there.
    const bool inGrid = player->IsInGrid();
    if (inGrid)
        player->RemoveFromGrid();
    player->SetPosition(f.x, f.y, f.z);
    player->SetGraphic(f.body, 0);
    player->SetDirection(static_cast<uint8_t>(f.direction & 7));
    player->UpdateDrawnZ();
    if (inGrid)
        player->InsertIntoGrid();
    SetViewCentre(f.x, f.y, f.z);
    // The rectangle of the area stays as the last login confirmation or server change set it.
    g_mapArea.key = f.mapAreaKey;
    player->SetHue(NormalizeHue(f.hue));
    player->SetStatusFlags(f.statusFlags);
    // As at login, no refused step is named; the walk starts afresh from the position just set.
    ResetPlayerPosition(-1, 0, 0, 0);
    ClearWeather();
    ClearResyncRequested();
}

void HandlePlayerUpdatePacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    PlayerUpdateFields f;
    f.serial = reader.ReadLong();
    f.body = reader.ReadShort();
    (void)reader.ReadByte();
    f.hue = reader.ReadShort();
    f.statusFlags = reader.ReadByte();
    f.x = reader.ReadShort();
    f.y = reader.ReadShort();
    f.mapAreaKey = reader.ReadShort();
    f.direction = reader.ReadByte();
    // The wire byte is signed: 0xF6 is -10.
    f.z = static_cast<int8_t>(reader.ReadByte());
    ApplyPlayerUpdate(f);
}

void HandleServerChangePacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    // These have to be read to reach the area behind them.
    for (int i = 0; i < 3; ++i)
        (void)reader.ReadShort(); // x, y, z: the centre stays
    MapArea area;
    area.key = reader.ReadByte();
    area.x = reader.ReadShort();
    area.y = reader.ReadShort();
    area.width = reader.ReadShort();
    area.height = reader.ReadShort();
    // Key and rectangle are replaced together, unlike in a player update.
    g_mapArea = area;
    SetViewCentre(-1, 0, 0);
    g_inWorld = true;
}

void HandleMoveRejectPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint8_t sequence = reader.ReadByte();
    const uint16_t x = reader.ReadShort();
    const uint16_t y = reader.ReadShort();
    const uint8_t direction = reader.ReadByte();
    const int8_t z = static_cast<int8_t>(reader.ReadByte());
    // The sequence number names the refused step, and the player goes back to the position the
    // server gives. The direction is set separately because this call does not take it.
    ResetPlayerPosition(sequence, x, y, z);
    if (g_playerMobile != nullptr)
        g_playerMobile->SetDirection(static_cast<uint8_t>(direction & 7));
}

void HandleMoveAckPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint8_t sequence = reader.ReadByte();
    const uint8_t notoriety = reader.ReadByte();
    if (g_playerMobile != nullptr)
        g_playerMobile->SetNotoriety(notoriety);
    // The step is acknowledged even without a player mobile, so the walk's count of steps does not
    // depend on one.
    AcknowledgeWalkStep(sequence);
}

void HandleClientVersionPacket(std::span<const uint8_t> /*packet*/)
{
    SendClientVersion();
}

void HandleVersionEchoPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    SendVersionEcho(reader.ReadLong());
}

void HandleMovePlayerPacket(std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    // The byte is passed on unmasked, with any bits above the direction.
    ForcePlayerStep(reader.ReadByte());
}

void HandleGeneralInfoPacket(std::span<const uint8_t> packet)
{
    constexpr uint16_t kWalkKeys = 0x01;
    constexpr uint16_t kAddWalkKey = 0x02;
    constexpr uint16_t kFacetChange = 0x08;
    constexpr uint16_t kMovementSpeed = 0x26;
    CPacketReader reader(packet);
    const uint16_t command = reader.ReadShort();
    CShardSession* const session = SessionOfPacket();
    // Without a shard session there is just one player to address, so the packet counts as
    // current.
    const bool current = session == nullptr || session->connection == GetCurrentConnection();
    if (command == kWalkKeys)
    {
        // The packet carries a key for each slot. They go to the player mobile, or into the
        // session record when another connection is in view or the player mobile does not exist
        // yet; with neither, they are read and dropped.
        for (int32_t slot = 0; slot < CPlayerMobile::kWalkKeyCount; ++slot)
        {
            const uint32_t key = reader.ReadLong();
            if (current && g_playerMobile != nullptr)
                g_playerMobile->SetWalkKey(key, slot);
            else if (session != nullptr)
                session->walkKeys[static_cast<size_t>(slot)] = key;
        }
    }
    else if (command == kAddWalkKey)
    {
        const uint32_t key = reader.ReadLong();
        if (current && g_playerMobile != nullptr)
            g_playerMobile->PushWalkKey(key);
        else if (session != nullptr)
            for (uint32_t& slot : session->walkKeys)
                if (slot == 0)
                {
                    // Zero marks a free slot, and the first one takes the key: 5, 0, 7 becomes 5,
                    // 9, 7 when 9 arrives. With no free slot the key is dropped.
                    slot = key;
                    break;
                }
    }
    else if (command == kFacetChange)
    {
        const uint8_t facet = reader.ReadByte();
        // Checked before anything is stored, so neither the current facet nor a session record can
        // hold an invalid one.
        if (!IsValidFacet(facet))
        {
            LogError("facet change to %u: no such facet; ignored", facet);
            return;
        }
        if (current)
            g_currentFacet = facet;
        else
            session->facet = facet;
        // For another session g_currentFacet has not changed, so this applies the facet already in
        // view.
        SetFacet(g_currentFacet);
    }
    else if (command == kMovementSpeed)
    {
        const uint8_t flags = reader.ReadByte();
        // The speed mode has no place in the session record: for a connection not in view it is
        // dropped.
        if (current && g_playerMobile != nullptr)
            g_playerMobile->m_speedMode = flags;
    }
}
