/*
 * Runs the screen on which the player picks a game server. The constructor chooses a preselected
 * server, sorts the entries and builds the list and buttons; a picked row, Enter or a connect
 * button then leads to SelectServer, which sends the choice and destroys the screen. m_rowOrder
 * holds positions in g_serverList, while the rows and the selection methods use each entry's own
 * index. Ping results come from another thread and only raise an atomic flag, which Draw turns
 * into a rebuild of the rows. The free callbacks reach the screen through g_serverListGump and
 * must cope with null.
 */
#include "net/screens/ServerListGump.h"

#include "app/ConfigFile.h"
#include "app/MainWindow.h"
#include "core/ClientConfig.h"
#include "core/WideString.h"
#include "data/Cliloc.h"
#include "gump/GumpManager.h"
#include "gump/WaitingGump.h"
#include "gump/controls/ButtonGump.h"
#include "gump/controls/InputControlGump.h"
#include "gump/controls/ScrollChoiceGump.h"
#include "net/GameConnection.h"
#include "net/LoginFlow.h"
#include "net/PacketBuilders.h"
#include "net/ShardSession.h"
#include "net/screens/CharacterCreationRecord.h"
#include "net/screens/LoginScreenParts.h"
#include "net/screens/MainMenuGump.h"
#include "net/screens/ServerPingFigures.h"

#include <algorithm>
#include <array>
#include <cstdio>

namespace
{

constexpr int32_t kListArt = 3500;
constexpr uint8_t kUnsortedZone = 50; // the time-zone byte '2'
constexpr uint16_t kNameHue = 1153;
constexpr uint16_t kTitleHue = 0;
constexpr uint32_t kEnterKey = 13;

// Set by the constructor and cleared by the destructor.
CLiveRef<CServerListGump> g_serverListGump;
// Set from the ping thread; the screen only reads it, so nothing there can race with the screen going.
std::atomic<bool> g_pingResultsArrived{false};

// Searches by the entry's index, not by its position in the list. An entry with an empty name
// counts as not found, so it can be neither preselected nor selected.
const ServerListEntry* FindNamedEntry(int32_t serverIndex)
{
    for (const ServerListEntry& entry : g_serverList)
        if (entry.index == serverIndex)
            return entry.name.empty() ? nullptr : &entry;
    return nullptr;
}

std::string TrimTrailingBlanks(std::string text)
{
    while (!text.empty() && text.back() == ' ')
        text.pop_back();
    return text;
}

// A cliloc text for an 8-bit caption: Latin-1 units kept, others as '?'.
std::string ClilocCaption(int32_t number, const char* fallback)
{
    CWideString text;
    GetClilocString(text, number, true);
    if (text.IsEmpty())
        return fallback;
    std::string caption;
    for (int32_t i = 0; i < text.GetLength(); ++i)
    {
        const char16_t unit = *text.CharAt(static_cast<uint32_t>(i));
        caption.push_back(unit < 256 ? static_cast<char>(unit) : '?');
    }
    return caption;
}

// The text is stored first so that a name is set even when no screen is left. SelectServer may
// replace it with the entry's name and destroys the screen, so the screen must not be used after
// that call.
void ServerPicked(int32_t id, const std::string& text)
{
    g_currentShardName = text;
    if (CServerListGump* const screen = GetServerListGump())
        screen->SelectServer(id);
    g_currentShardName = TrimTrailingBlanks(g_currentShardName);
}

// The list goes with the screen: back to the main menu when no server was chosen, else the wait for the
// relay.
void ServerListClosed(bool cancelled)
{
    if (cancelled)
    {
        // A main menu that is still open is used again, so there are never two because of this.
        if (GetMainMenu() == nullptr)
            OpenNewMainMenu();
        CloseGameConnection();
        SetWindowTitle(nullptr);
        return;
    }
    CWaitingGump* const box = ShowMessageBox("Connecting... ", GetMainMenu(), false, false);
    // The box's buttons are hidden, so the player has none to press while the connection is being
    // made.
    if (box != nullptr)
        for (CGump* child = box->m_firstChild; child != nullptr; child = child->m_next)
            if (child->IsButtonGump())
                child->m_visible = 0;
    g_loginMessageBox = box;
}

// Selection sort over entry positions; g_serverList itself stays in place. Entries of zone 50 are
// never chosen and so sink to the end. With the keys 30, (zone 50), 10 the order 0 1 2 becomes 2 1
// 0 and then 2 0 1.
void SortByKey(CServerListGump* screen, uint32_t (*key)(size_t entry))
{
    std::vector<uint8_t> order(g_serverList.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint8_t>(i);
    for (size_t i = 0; i + 1 < order.size(); ++i)
    {
        // The size serves as "none found yet". If it is still there after the scan, only zone 50
        // entries remain and nothing is swapped.
        size_t best = order.size();
        for (size_t j = i; j < order.size(); ++j)
        {
            if (g_serverList[order[j]].timeZone == kUnsortedZone)
                continue;
            if (best == order.size() || key(order[j]) < key(order[best]))
                best = j;
        }
        if (best != order.size() && best != i)
            std::swap(order[i], order[best]);
    }
    screen->SortRows(order);
}

void SortByLoadCallback(CGump*)
{
    if (CServerListGump* const screen = GetServerListGump())
        SortByKey(screen, [](size_t entry) -> uint32_t { return g_serverList[entry].loadPercent; });
}

void SortByZoneCallback(CGump*)
{
    if (CServerListGump* const screen = GetServerListGump())
        SortByKey(screen, [](size_t entry) -> uint32_t { return g_serverList[entry].timeZoneDistance; });
}

void SortByPingCallback(CGump*)
{
    if (CServerListGump* const screen = GetServerListGump())
        SortByKey(screen,
                  [](size_t entry) -> uint32_t
                  {
                      PingFigures figures;
                      // A server without an answer gets a key far above usual ping times, so it
                      // comes after the measured ones.
                      return GetServerPingFigures(entry, figures) && figures.repliesReceived > 0
                                 ? figures.averageMs
                                 : 999999;
                  });
}

} // namespace

CServerListGump* GetServerListGump()
{
    return g_serverListGump.Get();
}

void MarkServerListForRefresh(int)
{
    g_pingResultsArrived.store(true);
}

// The same selection as in SortByKey, but it works on the given entries and returns the order
// instead of applying it, so the constructor can use it before the list has rows.
std::vector<uint8_t> SortServerList(std::span<const ServerListEntry> entries)
{
    std::vector<uint8_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i)
        order[i] = static_cast<uint8_t>(i);
    for (size_t i = 0; i + 1 < order.size(); ++i)
    {
        size_t best = order.size();
        for (size_t j = i; j < order.size(); ++j)
        {
            const ServerListEntry& candidate = entries[order[j]];
            if (static_cast<uint8_t>(candidate.timeZone) == kUnsortedZone)
                continue;
            if (best == order.size() || candidate.timeZoneDistance < entries[order[best]].timeZoneDistance)
                best = j;
        }
        if (best != order.size() && best != i)
            std::swap(order[i], order[best]);
    }
    return order;
}

// Each text stays "-" until there is something to show. With 4 probes, 3 replies and an average of
// 7 ms the texts are "  7ms" and " 25%".
void FormatPingTexts(const PingFigures* figures, std::string& ping, std::string& loss)
{
    ping = "-";
    loss = "-";
    if (figures == nullptr)
        return;
    char buffer[32];
    if (figures->repliesReceived > 0)
    {
        std::snprintf(buffer, sizeof buffer, "%3.1dms", static_cast<int>(figures->averageMs));
        ping = buffer;
    }
    if (figures->probesSent > 0)
    {
        // Echoes are unchecked datagrams: more answers than probes must not show a negative loss.
        double percent = 100.0 - static_cast<double>(figures->repliesReceived) / figures->probesSent * 100.0;
        percent = std::clamp(percent, 0.0, 100.0);
        // A loss of 100 percent means that nothing has come back yet, and it keeps the "-".
        if (percent < 100.0)
        {
            std::snprintf(buffer, sizeof buffer, "%3.0f%%", percent);
            loss = buffer;
        }
    }
}

CServerListGump::CServerListGump()
{
    g_serverListGump = CLiveRef<CServerListGump>(this);
    RegisterServerListRefresh(MarkServerListForRefresh);
    // Drops a signal left from an earlier screen. Nothing is lost by it, since the rows formatted
    // below read the current figures.
    g_pingResultsArrived.store(false);
    m_refresh.store(0);
    SetKeyboardFocus(this);

    // The last used server wins if it is still listed with a name, otherwise the first entry, or 0
    // for an empty list. With the last id 7 and a list of 3 and 5 the result is 3, which also
    // replaces the 7 in the configuration.
    m_preselectedIndex = g_serverList.empty() ? 0 : g_serverList.front().index;
    if (FindNamedEntry(g_clientConfig.lastServerId) != nullptr)
        m_preselectedIndex = g_clientConfig.lastServerId;
    g_clientConfig.lastServerId = m_preselectedIndex;
    m_highlightedIndex = m_preselectedIndex;
    if (const ServerListEntry* const entry = FindNamedEntry(m_preselectedIndex))
        m_preselectedName = entry->name;

    SetSize(640, 480);
    SetFrameCount(1);
    static_cast<void>(MakeFrame(0, 640, 480));

    m_list = new CScrollChoiceGump(this, kListArt, 150, 90, 400, 316, nullptr, true, false);
    m_list->m_closeOnRightClick = 0;
    m_list->m_pickCallback = ServerPicked;
    m_list->m_closedCallback = ServerListClosed;
    // The order has to be set before FormatRowStatus, which does nothing while it is empty.
    m_rowOrder = SortServerList(g_serverList);
    FormatRowStatus();
    AddGump(m_list, this);
    // The sort buttons under the list: load, time zone, ping.
    AddLoginButton(m_list, 80, 316 - 40, 2363, 2364, 2365, 100060, SortByLoadCallback)->m_mode =
        CButtonGump::kRepeatWhileHeld;
    // The sort buttons are children of the list, so their positions count from its corner and not
    // from the screen's.
    AddLoginButton(m_list, 188, 316 - 40, 2366, 2367, 2368, 100059, SortByZoneCallback)->m_mode =
        CButtonGump::kRepeatWhileHeld;
    AddLoginButton(m_list, 296, 316 - 40, 2369, 2370, 2371, 100058, SortByPingCallback)->m_mode =
        CButtonGump::kRepeatWhileHeld;

    // With one art for all three states and no callback this is only a picture. It is added before
    // the connect button that overlaps it.
    AddLoginButton(this, 150, 390, 1417, 1417, 1417, -1, nullptr);
    AddLoginButton(this, 160, 400, 5608, 5610, 5609, 100015, ConnectToHighlightedServer);
    // Cut to 16 characters for the label; the full name stays in m_preselectedName.
    AddLoginLabel(this, 240, 418, 160, 30, 9, kNameHue, m_preselectedName.substr(0, 16));
    AddLoginButton(this, 610, 435, 5540, 5542, 5541, 100019, ConnectToPreselectedServer);
    AddLoginButton(this, 586, 435, 5537, 5539, 5538, 100018, BackFromServerList);
    AddLoginLabel(this, 155, 70, 300, 30, 1, kTitleHue, ClilocCaption(1044579, "Server"));
    AddLoginLabel(this, 400, 70, 300, 30, 1, kTitleHue, ClilocCaption(1044577, "Ping"));
    AddLoginLabel(this, 470, 70, 300, 30, 9, kTitleHue, ClilocCaption(1044578, "Loss"));
}

CServerListGump::~CServerListGump()
{
    // Must come before the pings are stopped: unregistering goes through the ping client, which
    // StopServerPings destroys.
    RegisterServerListRefresh(nullptr);
    StopServerPings();
    // Compared with this, so that a newer screen already stored there keeps its reference.
    if (g_serverListGump.Address() == this)
        g_serverListGump = {};
    // The focus pointer would otherwise point to a destroyed gump.
    if (g_focusGump == this)
        g_focusGump = nullptr;
}

void CServerListGump::FormatRowStatus()
{
    if (m_list == nullptr || m_rowOrder.empty())
        return;
    m_list->ClearChoices();
    for (const uint8_t entryNumber : m_rowOrder)
    {
        // The order may be older than the server list; positions that no longer exist are skipped.
        if (entryNumber >= g_serverList.size())
            continue;
        const ServerListEntry& entry = g_serverList[entryNumber];
        PingFigures figures;
        // The figures are looked up by position, but the row is given entry.index, which is the id
        // SelectServer expects.
        const bool measured = GetServerPingFigures(entryNumber, figures);
        std::string ping;
        std::string loss;
        FormatPingTexts(measured ? &figures : nullptr, ping, loss);
        m_list->AddChoice(entry.index, entry.name, 0, ping, loss);
    }
    m_list->Render();
}

// An empty order leaves the old rows standing, because FormatRowStatus returns before it clears
// them.
void CServerListGump::SortRows(const std::vector<uint8_t>& order)
{
    m_rowOrder = order;
    FormatRowStatus();
}

void CServerListGump::Draw(const Rectangle& clip)
{
    if (g_pingResultsArrived.load())
        m_refresh.store(1);
    // Rebuilt before the base class draws, so the new figures already show in this frame. The rows
    // are changed here and not on the ping thread.
    if (m_refresh.load() != 0)
        FormatRowStatus();
    CGump::Draw(clip);
}

// Reaches beyond the screen's own size: with 640 by 480 it accepts x from 0 to 839 and y from 0 to
// 629.
bool CServerListGump::IsPointInside(int32_t x, int32_t y)
{
    return x >= 0 && y >= 0 && x <= m_width + 199 && y <= m_height + 149;
}

void CServerListGump::OnMouseUp(int32_t, int32_t)
{
    ReleaseCaptureGump(this);
}

void CServerListGump::HandleKey(uint32_t code)
{
    if (code == kEnterKey)
        OnChildEnter();
}

void CServerListGump::OnChildEnter()
{
    SelectHighlightedServer();
}

// The one place where a choice is committed. An unknown or unnamed index changes nothing and
// leaves the screen up.
void CServerListGump::SelectServer(int32_t serverIndex)
{
    const ServerListEntry* const entry = FindNamedEntry(serverIndex);
    if (entry == nullptr)
        return;
    g_currentShardName = entry->name;
    static_cast<void>(SetConfigValue(ConfigKeyId::LastServerID, std::to_string(serverIndex), false));
    // There may be no session yet. If there is one, it gets the name with its trailing blanks,
    // which are trimmed only from g_currentShardName below.
    if (CShardSession* const session = GetProcessedSession())
        session->shardName = entry->name;
    // The packet is built in this local buffer, so it has to be sent before the method ends. The
    // index goes out as 16 bits.
    std::array<uint8_t, 8> buffer{};
    const PacketSpan packet = BuildSelectServerPacket(buffer, static_cast<uint16_t>(serverIndex));
    if (!packet.empty())
        static_cast<void>(SendPacket(packet));
    g_clientConfig.lastServerId = serverIndex;
    g_characterCreationRecord.selectedServerIndex = serverIndex;
    // Must be cleared before Destroy: it tells ServerListClosed to show the connecting box instead
    // of closing the connection.
    if (m_list != nullptr)
        m_list->m_cancelled = 0;
    g_currentShardName = TrimTrailingBlanks(g_currentShardName);
    // Comes last, as nothing may use the screen afterwards.
    Destroy(1);
}

void CServerListGump::SelectHighlightedServer()
{
    if (FindNamedEntry(m_highlightedIndex) != nullptr)
        SelectServer(m_highlightedIndex);
}

void CServerListGump::SelectPreselectedServer()
{
    SelectServer(m_preselectedIndex);
}

// The argument is ignored and the screen looked up instead, so a call after it has gone does
// nothing.
void ConnectToPreselectedServer(CGump*)
{
    if (CServerListGump* const screen = GetServerListGump())
    {
        screen->m_visible = 0;
        screen->SelectPreselectedServer();
    }
}

void ConnectToHighlightedServer(CGump*)
{
    if (CServerListGump* const screen = GetServerListGump())
    {
        screen->m_visible = 0;
        screen->SelectHighlightedServer();
    }
}

// Unlike SelectServer this leaves the list's m_cancelled as it is. The main menu opens even when
// there is no screen left to destroy.
void BackFromServerList(CGump*)
{
    if (CServerListGump* const screen = GetServerListGump())
        screen->Destroy(1);
    OpenNewMainMenu();
}
