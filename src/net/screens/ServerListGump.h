#pragma once

#include "gump/Gump.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

class CButtonGump;
class CScrollChoiceGump;
struct ServerListEntry;

// The game servers of the last ServerList, one row each with its ping and loss; the player picks one and
// SelectServer goes out. It lies transparent over the main menu.
class CServerListGump : public CGump
{
public:
    CServerListGump();
    ~CServerListGump() override;

    // Commits a choice: SelectServer for the index, the shard name, LastServerID; the screen goes.
    void SelectServer(int32_t serverIndex);
    void SelectHighlightedServer();
    void SelectPreselectedServer();
    // The rows from the entries in the list's order, with the ping client's figures.
    void FormatRowStatus();
    // Another order of the rows (time-zone distance, then the sort buttons' keys) and the rows again.
    void SortRows(const std::vector<uint8_t>& order);

    void Draw(const Rectangle& clip) override;
    [[nodiscard]] bool IsPointInside(int32_t x, int32_t y) override;
    void OnMouseUp(int32_t x, int32_t y) override;
    void HandleKey(uint32_t code) override;
    void OnChildEnter() override;
    [[nodiscard]] bool IsGameAreaRelative() const override { return true; }

    [[nodiscard]] int32_t PreselectedIndex() const { return m_preselectedIndex; }
    [[nodiscard]] int32_t HighlightedIndex() const { return m_highlightedIndex; }
    [[nodiscard]] const std::vector<uint8_t>& RowOrder() const { return m_rowOrder; }
    [[nodiscard]] CScrollChoiceGump* List() const { return m_list; }

    std::atomic<uint8_t> m_refresh{0};

private:
    int32_t m_preselectedIndex = 0;
    std::string m_preselectedName;
    int32_t m_highlightedIndex = 0;
    CScrollChoiceGump* m_list = nullptr;
    std::vector<uint8_t> m_rowOrder;
};

// The screen in the server-list pointer, or null.
[[nodiscard]] CServerListGump* GetServerListGump();
// The ping client's callback (its own thread): the screen rebuilds its rows at its next draw.
void MarkServerListForRefresh(int argument);

// The rows' order by time-zone distance: the smallest first, the earliest of equal ones first, entries whose
// time-zone byte is 50 after all others.
[[nodiscard]] std::vector<uint8_t> SortServerList(std::span<const ServerListEntry> entries);

// A row's ping and loss texts from a server's probe figures ("-" while there are none).
struct PingFigures
{
    uint32_t probesSent = 0;
    uint32_t repliesReceived = 0;
    uint32_t averageMs = 0;
};
void FormatPingTexts(const PingFigures* figures, std::string& ping, std::string& loss);

// The buttons' callbacks.
void ConnectToPreselectedServer(CGump* screen);
void ConnectToHighlightedServer(CGump* screen);
void BackFromServerList(CGump* screen);
