/*
 * Drives the login from the account screen to the choice of a character, and the way back to the
 * main menu. The account step connects to a login server and sends the account; the answers arrive
 * as packets, whose handlers fill the shared server list, character slots and start cities and
 * open the next screen. A relay packet then leads to the game server, which gets the account and
 * password kept in the globals a second time. The login boxes replace one another as the steps go
 * by, and a refusal clears the session flags and closes the connection.
 */
#include "net/LoginFlow.h"

#include "app/ClientFrame.h"
#include "app/ClientState.h"
#include "app/ConfigFile.h"
#include "app/GameServices.h"
#include "app/MainWindow.h"
#include "core/ClientConfig.h"
#include "core/ConfigText.h"
#include "core/Log.h"
#include "core/UserWordLists.h"
#include "core/WideString.h"
#include "data/Cliloc.h"
#include "gump/DesktopLayout.h"
#include "gump/GumpManager.h"
#include "gump/WaitingGump.h"
#include "net/GameConnection.h"
#include "net/HardwareReport.h"
#include "net/PacketBuilders.h"
#include "net/PacketReader.h"
#include "net/PingClient.h"
#include "net/ShardSession.h"
#include "net/SpeechThrottle.h"
#include "net/TcpConnection.h"
#include "net/screens/CharacterCreation.h"
#include "net/screens/LoginGump.h"
#include "net/screens/MainMenuGump.h"
#include "net/screens/StartMapGump.h"
#include "platform/Clock.h"
#include "platform/Exit.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"
#include "render/BackBuffer.h"
#include "render/MapGump.h"
#include "world/DataRepository.h"
#include "world/Facets.h"
#include "world/ObjectStore.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <random>

// The name and password outlive the account step, because the game server login sends both again.
std::string g_accountName;
std::string g_accountPassword;
std::string g_currentShardName;
std::string g_currentCharacterName;
bool g_gameLoginSent = false;
bool g_doNotRememberPassword = false;
// Comes with the server list packet and goes out with the next account login.
uint8_t g_nextLoginKey = 0;
std::vector<ServerListEntry> g_serverList;
std::array<CharacterSlot, kCharacterSlotCount> g_characterSlots;
// The count byte as the server sent it. It can be lower than the number of entries in the packet,
// which is at least five.
int32_t g_announcedCharacterCount = 0;
std::vector<StartCity> g_startCities;

namespace
{

// Null until SetLoginScreens is called. The flow then still works through its packets, but opens
// no screens.
ILoginScreens* g_loginScreens = nullptr;

constexpr const char* kCouldNotConnect =
    "Couldn't connect to Vantor Online.  Please try again in a few moments.";
constexpr const char* kServersDown =
    "The Vantor Online servers are currently down.  Please try again in a few moments.";
constexpr const char* kCouldNotAttach =
    "The client could not attach to the game server. It must have been taken "
    "down, please wait a few minutes and try again.";
constexpr int kRelayAttempts = 3;
constexpr size_t kSlotFieldBytes = 30;
constexpr size_t kCityFieldBytes = 31;

// Null when no screens are installed; a message box is then shown without an owner.
CGump* AccountLoginOwner()
{
    return g_loginScreens != nullptr ? g_loginScreens->AccountLoginScreen() : nullptr;
}

CGump* SelectionOwner()
{
    return g_loginScreens != nullptr ? g_loginScreens->CharacterSelectionScreen() : nullptr;
}

// The box of a step under way ("Connecting... ", "Verifying Account... ", ...), which a lost connection
// replaces: it would go on claiming progress that has stopped.
CGump* g_progressBox = nullptr;

void DeleteLoginMessageBox()
{
    // The box may have been destroyed elsewhere in the meantime, so Destroy is called only on one
    // that is still live.
    if (g_loginMessageBox != nullptr && IsLiveObject(g_loginMessageBox))
        g_loginMessageBox->Destroy(1);
    g_loginMessageBox = nullptr;
    // Cleared together with the box, or a later box could be mistaken for a progress box and be
    // replaced by "Connection lost".
    g_progressBox = nullptr;
}

// Opening a new box first deletes the old one.
void ShowLoginMessage(std::string_view text, CGump* owner, bool large, bool logoutOnOk)
{
    DeleteLoginMessageBox();
    g_loginMessageBox = ShowMessageBox(text, owner, large, logoutOnOk);
}

void ShowProgressMessage(std::string_view text, CGump* owner)
{
    ShowLoginMessage(text, owner, false, false);
    // Marked only after the call, because opening a box clears the mark.
    g_progressBox = g_loginMessageBox;
}

void ShowLoginMessage(std::u16string_view text, CGump* owner, bool large, bool logoutOnOk)
{
    DeleteLoginMessageBox();
    g_loginMessageBox = ShowMessageBox(text, owner, large, logoutOnOk);
}

// Each write replaces the file and waits for the disk: a key that already holds the value is left alone.
void WriteConfigIfChanged(const ConfigKeyId id, const std::string_view value)
{
    const std::optional<std::string> stored = ReadConfigValue(id);
    // A missing key counts as equal to an empty value, so clearing a key that was never stored
    // writes nothing.
    if ((stored && *stored == value) || (!stored && value.empty()))
        return;
    (void)SetConfigValue(id, value, false);
}

std::u16string ClilocText(const int32_t number)
{
    return GetClilocText(number, false);
}

// The password leaves memory as soon as the flow is back at the main menu.
void WipePassword()
{
    // The characters are overwritten first, because clear() only shortens the string and can leave
    // the text in its buffer.
    std::fill(g_accountPassword.begin(), g_accountPassword.end(), '\0');
    g_accountPassword.clear();
}

// Account "anna" with the last name "B" gives "anna B", and "anna B (East)" once the login to the
// shard East has been sent.
void SetLoginWindowTitle()
{
    std::string title = g_accountName;
    title += ' ';
    if (const std::optional<std::string> lastName = ReadConfigValue(ConfigKeyId::AcctLastName))
        title += *lastName;
    if (g_gameLoginSent)
        title += " (" + g_currentShardName + ")";
    const std::u16string wide(title.begin(), title.end());
    SetWindowTitle(wide.c_str());
}

// The address of the next login-server attempt: the EditServer when configured, else the chosen entry,
// resolved when it is a host name.
std::optional<ServerAddress> GetLoginServerAddress(const std::vector<ServerAddress>& servers,
                                                   const size_t chosen)
{
    // ConnectToGameServer leaves the connection in the game phase with seed mode 1, so both are
    // set back before each login-server attempt.
    g_inWorld = false;
    SetConnectionGamePhase(false);
    SetConnectionSeedMode(0);
    // An address or a host name alone is enough for the EditServer to count as configured. It then
    // wins on every attempt, whatever entry is chosen.
    if (g_clientConfig.editServer.address != 0 || !g_clientConfig.editServer.host.empty())
        return g_clientConfig.editServer.host.empty()
                   ? g_clientConfig.editServer
                   : ResolveServerAddress(g_clientConfig.editServer.host + "," +
                                          std::to_string(g_clientConfig.editServer.port));
    // This also catches the empty list, where chosen is 0 and so is the size.
    if (chosen >= servers.size())
        return std::nullopt;
    const ServerAddress& entry = servers[chosen];
    if (entry.host.empty())
        return entry;
    return ResolveServerAddress(entry.host);
}

// The backups follow the main servers in one list. ConnectToLoginServer draws its starting point
// from the whole of it, so a backup can be the first one tried.
std::vector<ServerAddress> ConfiguredLoginServers()
{
    std::vector<ServerAddress> servers = g_clientConfig.loginServers;
    servers.insert(servers.end(), g_clientConfig.backupLoginServers.begin(),
                   g_clientConfig.backupLoginServers.end());
    return servers;
}

// The count is raised before it is used, so the login record includes the login under way, and it
// is stored at once so that the next start goes on from it.
uint32_t NextLoginCounter()
{
    ++g_clientConfig.clientLogin;
    (void)SetConfigValue(ConfigKeyId::ClientLogin, std::to_string(g_clientConfig.clientLogin), false);
    return static_cast<uint32_t>(g_clientConfig.clientLogin);
}

// The slots of a CharacterList or CharacterListUpdate; false when the entries run past the packet.
bool ReadCharacterSlots(CPacketReader& reader, const uint8_t count)
{
    // Emptied before the length check, so a short packet leaves empty slots and not those of an
    // earlier list.
    g_characterSlots = {};
    // The packet holds at least five entries, however few are announced. Each takes 2 * 30 = 60
    // bytes, so a count of 2 still needs 300 bytes and a count of 6 needs 360.
    const size_t entries = std::max<size_t>(count, 5);
    if (reader.Remaining() < entries * 2 * kSlotFieldBytes)
        return false;
    for (size_t i = 0; i < entries; ++i)
    {
        const std::string name(reader.GetPacketFixedText(kSlotFieldBytes));
        const std::string password(reader.GetPacketFixedText(kSlotFieldBytes));
        // Entries without a slot have been read all the same, because the city list starts only
        // after the last of them.
        if (i >= kCharacterSlotCount)
        {
            if (!name.empty())
                LogMessage("login: a character past the sixth slot is not shown");
            continue;
        }
        // An empty entry keeps its place: entry 3 goes to slot 3 even when entry 2 has no name.
        if (name.empty())
            continue;
        g_characterSlots[i].slot = static_cast<int32_t>(i);
        // Keeps at most 29 characters, one fewer than the field is wide.
        g_characterSlots[i].name = name.substr(0, kSlotFieldBytes - 1);
        g_characterSlots[i].password = password.substr(0, kSlotFieldBytes - 1);
    }
    return true;
}

// The common end of a logout and of login refusal 254. Without installed screens, ShowMainMenu
// takes the place of the screens' own menu.
void ReturnToFreshMainMenu()
{
    CloseAllGumpsExceptGameArea();
    ShowGameArea(false);
    SetWindowTitle(nullptr);
    g_currentShardName.clear();
    g_currentCharacterName.clear();
    if (g_loginScreens != nullptr)
        g_loginScreens->OpenMainMenu();
    else
        ShowMainMenu();
}

} // namespace

void ShowConnectionLostBox()
{
    // A live box that reports a result, such as a refusal, stays, because it tells the user more
    // than the lost connection does. A progress box, a dead box or none at all gives way to the
    // new one.
    if (g_loginMessageBox != nullptr && IsLiveObject(g_loginMessageBox) && g_loginMessageBox != g_progressBox)
        return;
    ShowLoginMessage("Connection lost", nullptr, false, true);
}

void SetLoginScreens(ILoginScreens* const screens)
{
    g_loginScreens = screens;
}

ILoginScreens* GetLoginScreens()
{
    return g_loginScreens;
}

// The shorter way between two zones on the 24-hour circle. Server 10 and local -10 are 20 hours
// apart directly but -10 + 24 - 10 = 4 the other way round, so the answer is 4.
uint8_t TimeZoneDistance(const int32_t serverZone, const int32_t localHours)
{
    const int32_t direct = serverZone > localHours ? serverZone - localHours : localHours - serverZone;
    const int32_t around = serverZone > 0 ? localHours + 24 - serverZone : serverZone + 24 - localHours;
    const int32_t distance = std::min(direct, around);
    // The way round can fall below zero for zones more than 24 hours apart: 13 and -12 give -12 +
    // 24 - 13 = -1, which becomes 0.
    return static_cast<uint8_t>(std::clamp(distance, 0, 255));
}

void OnAccountLoginOk(const AccountLoginFields& fields)
{
    WriteConfigIfChanged(ConfigKeyId::AcctLastName, "");
    g_accountName = std::string(fields.account);
    // The old password is overwritten before the assignment, which may take over another buffer
    // and leave the old text behind in the one it frees.
    WipePassword();
    g_accountPassword = std::string(fields.password);

    bool remember = !g_doNotRememberPassword && fields.hasRememberBox && fields.rememberChecked;
    g_doNotRememberPassword = !remember;
    WriteConfigIfChanged(ConfigKeyId::GlobalQueue, "off");

    // An open connection is used as it is. Otherwise the connect comes first, and when it fails
    // the step ends before the account is sent or its name stored.
    if (!HasOpenConnection())
    {
        if (g_loginScreens != nullptr)
            g_loginScreens->HideAccountLoginScreen();
        ShowProgressMessage("Connecting... ", nullptr);
        // The connect blocks: the box must be on screen before it.
        RedrawWholeView();
        DrawClientFrame();
        if (ConnectToLoginServer() == 0)
        {
            DeleteLoginMessageBox();
            ShowLoginMessage(kCouldNotConnect, AccountLoginOwner(), true, false);
            return;
        }
        DeleteLoginMessageBox();
    }
    ShowVerifyingAccount(g_accountName, g_accountPassword, g_nextLoginKey);

    // Stored only once the login has been handed on, so a failed connect leaves the remembered
    // account name as it was.
    WriteConfigIfChanged(ConfigKeyId::AcctID, g_accountName);
    if (remember)
    {
        // There is no protected store for it: the password is never written, in the clear or otherwise.
        LogMessage("login: the password is not remembered (no protected store)");
        remember = false;
    }
    WriteConfigIfChanged(ConfigKeyId::RememberAcctPW, "no");
    WriteConfigIfChanged(ConfigKeyId::AcctPassword, "");
    if (fields.hasRememberBox)
        g_doNotRememberPassword = !fields.rememberChecked;
}

// Answers 1 when a connection is open, be it an earlier one or a new one, and 0 when no attempt
// succeeded.
int ConnectToLoginServer()
{
    g_sessionActive = true;
    if (HasOpenConnection())
        return 1;
    const std::vector<ServerAddress> servers = ConfiguredLoginServers();
    size_t chosen = 0;
    if (!servers.empty())
    {
        // Seeding from the clock varies the starting entry, which spreads the clients over the
        // servers.
        std::minstd_rand random(platform::Ticks());
        chosen = random() % servers.size();
    }
    // The new connection replaces the current one, which goes at the next pump.
    QueueConnectionForDeletion(GetCurrentConnection());
    CGameConnection* const connection = NewGameConnection();
    SetCurrentConnection(connection);
    // One attempt more than there are servers: with three of them and a start at 2, the order is
    // 2, 0, 1 and 2 again. The extra one also gives an EditServer its attempt when the list is
    // empty.
    const size_t attempts = servers.size() + 1;
    bool connected = false;
    for (size_t attempt = 0; attempt < attempts && !connected; ++attempt)
    {
        const std::optional<ServerAddress> address = GetLoginServerAddress(servers, chosen);
        // A name that does not resolve, or an address of 0, counts as a failed attempt, and the
        // next entry has its turn.
        if (address && address->address != 0 && connection->Connect(address->address, address->port))
            connected = true;
        else if (!servers.empty())
            chosen = (chosen + 1) % servers.size();
        if (!address && servers.empty())
            break;
    }
    if (!connected)
    {
        LogMessage("login: no login server answered");
        return 0;
    }
    // The session is made only after a server has answered, so a failed connect leaves none
    // behind.
    CShardSession* const session = CreateShardSession(connection);
    SetProcessedSession(session);
    SetCurrentConnection(connection);
    return 1;
}

void ShowVerifyingAccount(const std::string_view account, const std::string_view password,
                          const uint8_t keyByte)
{
    ShowProgressMessage("Verifying Account... ", AccountLoginOwner());
    SendAccountLogin(EnsureGameConnection(), account, password, keyByte);
}

void SendAccountLogin(CGameConnection* const connection, const std::string_view account,
                      const std::string_view password, const uint8_t keyByte)
{
    std::array<uint8_t, 62> buffer{};
    const PacketSpan packet = BuildAccountLoginPacket(buffer, account, password, keyByte);
    if (connection != nullptr)
        (void)connection->QueuePacket(packet);
    // The packet carries the password, so this copy of it is overwritten before the function
    // returns.
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
}

void HandleLoginRefusedPacket(const std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint8_t reason = reader.ReadByte();
    DeleteLoginMessageBox();
    g_sessionActive = false;
    g_gameLoginSent = false;
    // Reason 254 goes back to the main menu without a word; any other reason puts a box over the
    // account screen.
    if (reason == 254)
        ReturnToFreshMainMenu();
    else
    {
        // The text for reasons that are not listed below.
        int32_t number = 3000037;
        // Decides what the OK button does. Reasons 1, 2, 3 and 9 keep it true, so the user stays
        // and can try again; reason 0 and the unlisted ones clear it, and OK then logs out.
        bool ownText = true;
        switch (reason)
        {
        case 0:
            number = 3000033;
            ownText = false;
            break;
        case 1:
            number = 3000034;
            break;
        case 2:
            number = 3000035;
            break;
        case 3:
            number = 3000036;
            break;
        case 9:
            number = 1062849;
            break;
        default:
            ownText = false;
            break;
        }
        ShowLoginMessage(ClilocText(number), AccountLoginOwner(), true, !ownText);
    }
    CloseGameConnection();
}

void HandleServerListPacket(const std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    SetLoginWindowTitle();
    g_nextLoginKey = reader.ReadByte();
    g_clientConfig.nextLoginKey = g_nextLoginKey;
    WriteConfigIfChanged(ConfigKeyId::NextLoginKey, std::to_string(g_nextLoginKey));
    SendHardwareInfoIfDue();

    // Only the low byte of the 16-bit count is used, and as a signed number: 0x0003 is 3, while
    // 0x0080 is -128 and is handled like an empty list. No more than 127 entries are ever read.
    const auto count = static_cast<int8_t>(static_cast<uint8_t>(reader.ReadShort()));
    constexpr size_t kEntryBytes = 2 + 32 + 1 + 1 + 4;
    // An entry takes 40 bytes, so three need 120. Checking the whole list here means that the loop
    // below cannot run out of bytes halfway and leave a partly filled list.
    if (count > 0 && reader.Remaining() < static_cast<size_t>(count) * kEntryBytes)
    {
        LogError("login: the server list's entries run past the packet");
        DeleteLoginMessageBox();
        ShowLoginMessage(kCouldNotConnect, AccountLoginOwner(), true, true);
        g_sessionActive = false;
        CloseGameConnection();
        return;
    }
    if (count <= 0)
    {
        DeleteLoginMessageBox();
        // With screens installed but no account screen among them, the session ends without a box.
        if (AccountLoginOwner() != nullptr || g_loginScreens == nullptr)
            ShowLoginMessage(kServersDown, AccountLoginOwner(), true, false);
        g_sessionActive = false;
        CloseGameConnection();
        return;
    }

    g_serverList.clear();
    CPingClient* const ping = ResetPingClient();
    const int32_t localHours = GetTimeZoneHours();
    for (int i = 0; i < count; ++i)
    {
        ServerListEntry entry;
        entry.index = reader.ReadShort();
        entry.name = std::string(reader.GetPacketFixedText(32)).substr(0, kServerNameChars);
        entry.loadPercent = reader.ReadByte();
        // The zone is a signed byte: 0xFB stands for -5.
        entry.timeZone = static_cast<int8_t>(reader.ReadByte());
        // The last of the four bytes becomes the highest: 04 03 02 01 gives 0x01020304.
        const std::span<const uint8_t> octets = reader.GetPacketBytes(4);
        if (octets.size() == 4)
            entry.address = (uint32_t{octets[3]} << 24) | (uint32_t{octets[2]} << 16) |
                            (uint32_t{octets[1]} << 8) | uint32_t{octets[0]};
        // Tested only after all fields have been read, so that skipping a nameless entry leaves
        // the reader at the start of the next one. Such an entry is not pinged either.
        if (entry.name.empty())
            continue;
        entry.timeZoneDistance = TimeZoneDistance(entry.timeZone, localHours);
        // Without a ping client the list is still built; its entries just get no ping target.
        if (ping != nullptr)
            (void)ping->AddTarget(entry.address);
        g_serverList.push_back(std::move(entry));
    }

    DeleteLoginMessageBox();
    if (g_loginScreens != nullptr)
    {
        g_loginScreens->DeleteCharacterSelectionScreen();
        g_loginScreens->HideAccountLoginScreen();
        g_loginScreens->OpenServerListScreen();
    }
}

void HandleServerRelayPacket(const std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint32_t address = reader.ReadLong();
    const uint16_t port = reader.ReadShort();
    const uint32_t key = reader.ReadLong();
    // One test after the three reads is enough, and it comes before anything is changed: a short
    // packet touches neither the seed nor the connection.
    if (reader.RanPastEnd())
    {
        LogError("login: a short server relay is ignored");
        return;
    }
    // The relay key becomes the connection seed, which ConnectToGameServer also puts into its
    // login packet, so it has to be in place before the connect is requested.
    SetConnectionSeed(key);
    RequestRelayConnect(address, port);
}

// Swaps the login server for the game server and logs in there with the account and password typed
// earlier. A failure after the last attempt ends the session, and OK in its box logs out.
void ConnectToGameServer(const uint32_t ipv4, const uint16_t port)
{
    if (ipv4 == 0)
    {
        ShowLoginMessage(ClilocText(3000015), AccountLoginOwner(), true, false);
        CloseGameConnection();
        return;
    }
    SetWindowTitle(u"Connecting...");
    CShardSession* const session = GetProcessedSession();
    // When the game server has this machine's own address, the current connection is kept and the
    // login goes out on it.
    if (ipv4 != GetLocalIPv4Address())
    {
        CGameConnection* const current = GetCurrentConnection();
        // Both flags have to outlast the close below, so they are read before it and written back
        // to the same object after it.
        const bool multiShard = current != nullptr && current->m_multiShard;
        const bool loggedIn = current != nullptr && current->m_loggedIn;
        CloseGameConnection();
        if (current != nullptr)
        {
            current->m_multiShard = multiShard;
            current->m_loggedIn = loggedIn;
        }
        bool connected = false;
        for (int attempt = 0; attempt < kRelayAttempts && !connected; ++attempt)
        {
            SetConnectionSeedMode(1);
            connected = ConnectGameConnection(ipv4, port);
        }
        if (!connected)
        {
            LogMessage("login: the game server did not answer");
            ShowLoginMessage(kCouldNotAttach, AccountLoginOwner(), true, true);
            CloseGameConnection();
            g_sessionActive = false;
            g_gameLoginSent = false;
            return;
        }
        // The session was fetched before the old connection was closed, so it is checked again
        // before it is pointed at the new one.
        if (session != nullptr && IsLiveShardSession(session))
            session->connection = GetCurrentConnection();
        SetConnectionGamePhase(true);
    }
    SetConnectionSeedMode(1);
    std::array<uint8_t, 65> buffer{};
    const PacketSpan login =
        BuildGameServerLoginPacket(buffer, GetConnectionSeed(), g_accountName, g_accountPassword);
    (void)SendPacket(login);
    std::fill(buffer.begin(), buffer.end(), uint8_t{0});
    // From here on, the window title includes the shard name.
    g_gameLoginSent = true;
    SetConnectionGamePhase(true);
}

void HandleCharacterListPacket(const std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    g_characterSlots = {};
    SetLoginWindowTitle();
    const uint8_t count = reader.ReadByte();
    g_announcedCharacterCount = count;
    if (!ReadCharacterSlots(reader, count))
    {
        LogError("login: the character list's entries run past the packet");
        ShowLoginMessage(kCouldNotConnect, AccountLoginOwner(), true, true);
        // Returns before the cities and the flags, because without the whole slot block their
        // place in the packet is unknown.
        return;
    }
    g_startCities.clear();
    const uint8_t cities = reader.ReadByte();
    // The flag word follows the cities: past a short city list there is none to read.
    uint32_t flags = 0;
    // A city takes 1 + 2 * 31 = 63 bytes. When the announced cities do not fit, the city list
    // stays empty and the flags stay 0, but the selection screen opens all the same, since the
    // characters were read in full.
    if (reader.Remaining() < size_t{cities} * (1 + 2 * kCityFieldBytes))
        LogError("login: the character list's cities run past the packet");
    else
    {
        for (uint8_t i = 0; i < cities; ++i)
        {
            StartCity city;
            city.index = reader.ReadByte();
            const std::string name(reader.GetPacketFixedText(kCityFieldBytes));
            const std::string area(reader.GetPacketFixedText(kCityFieldBytes));
            city.text = name + ": " + area;
            g_startCities.push_back(std::move(city));
        }
        flags = reader.ReadLong();
    }
    ApplyCharacterListFlags(flags);

    DeleteLoginMessageBox();
    if (g_loginScreens != nullptr)
    {
        g_loginScreens->HideAccountLoginScreen();
        g_loginScreens->OpenCharacterSelectionScreen();
    }
}

void HandleCharacterListUpdatePacket(const std::span<const uint8_t> packet)
{
    // Without a selection screen there is nothing to refresh. A screen found here also proves that
    // g_loginScreens is set, which the last line of the function relies on.
    if (SelectionOwner() == nullptr)
        return;
    CPacketReader reader(packet);
    const uint8_t count = reader.ReadByte();
    // The slots have been emptied even when this fails, so the refresh below still has to run for
    // the screen to match them.
    if (!ReadCharacterSlots(reader, count))
        LogError("login: the character list update runs past the packet");
    DeleteLoginMessageBox();
    g_loginScreens->RefreshCharacterSelectionScreen();
}

void HandleDeleteCharacterRefusedPacket(const std::span<const uint8_t> packet)
{
    CGump* const owner = SelectionOwner();
    if (owner == nullptr)
        return;
    CPacketReader reader(packet);
    const uint8_t reason = reader.ReadByte();
    // The reason byte is the index: 0 is the invalid password and 4 the queued backup. From 5 on,
    // the general text is used.
    static constexpr std::array<const char*, 5> kTexts = {
        "That character password is invalid.",
        "That character does not exist.",
        "That character is being played right now.",
        "That character is not old enough to delete. The character must be 7 days old before it can be "
        "deleted.",
        "That character is currently queued for backup and cannot be deleted.",
    };
    ShowLoginMessage(reason < kTexts.size() ? kTexts[reason] : "Couldn't carry out your request.", owner,
                     true, false);
}

// The per-character word lists belong to the character just chosen (or created).
void LoadChosenCharacterWordLists()
{
    // LoadUserWordLists takes no arguments, so both names must be in the configuration before it
    // is called.
    g_clientConfig.shardName = g_currentShardName;
    g_clientConfig.playerName = g_currentCharacterName;
    LoadUserWordLists();
}

void HandleErrorMessagePacket(const std::span<const uint8_t> packet)
{
    CPacketReader reader(packet);
    const uint8_t code = reader.ReadByte();
    if (code == 7)
    {
        // A notice that stands beside whatever the flow has open.
        g_errorMessageBox = ShowMessageBox(ClilocText(3000005), SelectionOwner(), true, false);
        return;
    }
    // Any code but 7 ends the step under way, so its box and an open start map go before the new
    // message appears.
    DeleteLoginMessageBox();
    if (CStartMapGump* const map = GetStartMapGump(); map != nullptr && IsLiveObject(map))
        map->Destroy(1);
    CGump* const selection = SelectionOwner();
    switch (code)
    {
    case 0:
        // With the selection screen open the user returns to it; without it, OK logs out.
        ShowLoginMessage(ClilocText(selection != nullptr ? 3000007 : 3000008), selection, true,
                         selection == nullptr);
        break;
    case 1:
        // Without a selection screen there is no place to return to: the text is shown in a
        // platform message box, and the program ends.
        if (selection == nullptr)
        {
            platform::ShowMessageBox("Access Denied!", platform::Utf16ToUtf8(ClilocText(3000009)));
            QuitGame();
        }
        if (CLoginGump* const screen = GetLoginGump(); screen != nullptr)
            screen->RemoveCharacter(screen->SelectedSlot());
        // The default slot moves down by one, but not below 0, and is stored at once.
        g_clientConfig.defaultChar = std::max(0, g_clientConfig.defaultChar - 1);
        (void)SetConfigValue(ConfigKeyId::DefaultChar, std::to_string(g_clientConfig.defaultChar), false);
        ShowLoginMessage(ClilocText(3000009), selection, true, false);
        break;
    case 2:
        ShowLoginMessage(ClilocText(3000006), selection, true, false);
        break;
    case 5:
        g_sessionActive = false;
        g_gameLoginSent = false;
        CloseGameConnection();
        // The session is over, so the box belongs to the account screen and not to the character
        // selection.
        ShowLoginMessage(ClilocText(3000012), AccountLoginOwner(), true, false);
        break;
    case 6:
        ShowLoginMessage(ClilocText(3000013), selection, true, false);
        break;
    case 9:
    case 10:
        // Only code 9 saves the desktop, and it does so while the game area is still shown. The
        // rest of the way out is the same for 9 and 10, apart from the text.
        if (code == 9)
            SaveDesktop();
        g_inWorld = false;
        ShowGameArea(false);
        g_sessionActive = false;
        g_gameLoginSent = false;
        CloseGameConnection();
        ShowLoginMessage(ClilocText(code == 9 ? 1062848 : 3000611), selection, true, true);
        break;
    default:
        ShowLoginMessage(ClilocText(3000014), selection != nullptr ? selection : AccountLoginOwner(), true,
                         false);
        break;
    }
}

// The name is set first, because the word lists are loaded for it. A negative slot is sent as 0.
void StartPlayCharacter(const std::string_view name, const int32_t slot)
{
    g_currentCharacterName = std::string(name);
    LoadChosenCharacterWordLists();
    ShowProgressMessage("Entering Corvessa...", SelectionOwner());
    LoginRecordFields record;
    // Only the low 16 bits of the mask go into the record.
    record.installedMapsMask = static_cast<uint16_t>(g_mapFileMask);
    record.loginCounter = NextLoginCounter();
    std::array<uint8_t, 73> buffer{};
    (void)SendPacket(BuildPlayCharacterPacket(buffer, name, record, static_cast<uint32_t>(std::max(slot, 0)),
                                              GetLocalIPv4Address()));
}

// The new character's name must already be in g_currentCharacterName, from which both the word
// lists and the packet take it.
void StartCreateCharacter()
{
    CGump* const owner = g_loginScreens != nullptr ? g_loginScreens->CharacterCreationScreen() : nullptr;
    ShowProgressMessage("Creating character... ", owner);
    if (g_loginMessageBox != nullptr) // this box waits for the server: no button
        for (CGump* child = g_loginMessageBox->m_firstChild; child != nullptr; child = child->m_next)
            if (child->IsButtonGump())
                child->m_visible = 0;
    LoadChosenCharacterWordLists();
    LoginRecordFields record;
    record.installedMapsMask = static_cast<uint16_t>(g_mapFileMask);
    record.loginCounter = NextLoginCounter();
    const CreateCharacterFields fields = MakeCreateCharacterFields(
        g_characterCreationRecord, g_currentCharacterName, record, GetLocalIPv4Address());
    std::array<uint8_t, 104> buffer{};
    (void)SendPacket(BuildCreateCharacterPacket(buffer, fields));
}

// Ends every session, not just the current one, before the world is cleared and the main menu
// opened.
void LogoutToMainMenu()
{
    g_accountName.clear();
    WipePassword();
    std::array<uint8_t, 5> buffer{};
    const PacketSpan notice = BuildDisconnectNoticePacket(buffer);
    // The loop walks a copy, because RemoveShardSession takes entries out of the list meanwhile.
    const std::vector<CShardSession*> sessions = ShardSessions();
    for (CShardSession* const session : sessions)
    {
        CGameConnection* const connection = session->connection;
        if (connection != nullptr)
        {
            if (connection->IsOpen())
            {
                (void)connection->QueuePacket(notice);
                (void)connection->FlushOutput();
                // Comes after the flush, or the disconnect notice could be lost while still in the
                // queue.
                connection->Close();
            }
            // The current connection must not go on pointing at one that is about to be deleted.
            if (connection == GetCurrentConnection())
                SetCurrentConnection(nullptr);
            QueueConnectionForDeletion(connection);
        }
        RemoveShardSession(session);
    }
    // The processed session was among those just removed, so its pointer must not be kept.
    SetProcessedSession(nullptr);
    DestroyPingClient();

    // The next pump makes the fresh current connection.
    g_playing = false;
    g_sessionActive = false;
    g_gameLoginSent = false;
    g_inWorld = false;
    ClearWorld();
    // A window goes back to 640 by 480; in full screen the size is left alone.
    if (!IsFullScreen())
        SetWindowClientRect(0, 0, 640, 480);
    ClearGameViewArea();
    ReturnToFreshMainMenu();
}

void OnLogoutConfirmed(CGump* /*button*/)
{
    LogoutToMainMenu();
}

void QuitGame()
{
    // Saved before the gumps are closed, while there is still a desktop to record.
    SaveDesktop();
    DestroyPingClient();
    // ExitProgram ends the process, so the password is overwritten while that can still be done.
    WipePassword();
    ClearWorld();
    CloseAllGumpsExceptGameArea();
    g_dataRepository.Clear();
    platform::ExitProgram(0);
}
