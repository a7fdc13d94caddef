/*
 * Shows the start cities on a map, tracks the chosen, highlighted and hovered one, and ends
 * character creation with the choice. The constructor puts the map in g_startMapGump, through
 * which the button callbacks check that they were handed the current map. Mouse handlers turn a
 * point into a city with CityAt; a new choice or hover then repaints the whole frame in DrawMap. A
 * release accepted by m_press, or the OK arrow, runs CommitCreation, which passes the city, used
 * slots and name to CommitCreationChoices.
 */
#include "net/screens/StartMapGump.h"

#include "app/ClientState.h"
#include "core/Log.h"
#include "core/WideString.h"
#include "data/Cliloc.h"
#include "gump/GumpArt.h"
#include "gump/GumpDrawing.h"
#include "gump/GumpManager.h"
#include "gump/GumpNeeds.h"
#include "gump/WaitingGump.h"
#include "gump/controls/ButtonGump.h"
#include "gump/html/HtmlGump.h"
#include "net/LoginFlow.h"
#include "net/screens/CharCreationGump.h"
#include "net/screens/CharacterCreation.h"
#include "net/screens/CreationStatsGump.h"
#include "net/screens/LoginGump.h"
#include "net/screens/LoginScreenParts.h"
#include "render/SpanRoutines.h"

#include <algorithm>
#include <vector>

namespace
{

constexpr int32_t kCityFont = 3;
constexpr uint16_t kHighlightedHue = 1153;
constexpr uint16_t kHoverHue = 153;
constexpr uint16_t kCityHue = 88;
constexpr int32_t kMarkerArt = 1209;
constexpr int32_t kHighlightedMarkerArt = 1210;
constexpr int32_t kFrameArt = 5536;
constexpr int32_t kDescriptionCliloc = 1075072;
constexpr int32_t kNoDescriptionCliloc = 1074235;
constexpr size_t kCityNameChars = 64;

CLiveRef<CStartMapGump> g_startMapGump;

// Compares addresses with the current map instead of casting, so another gump, or null, gives null
// and the callbacks do nothing.
CStartMapGump* MapOf(CGump* gump)
{
    CStartMapGump* const map = GetStartMapGump();
    return map != nullptr && map == gump ? map : nullptr;
}

bool LabelMetrics(const int32_t city, AsciiTextMetrics& metrics)
{
    return MeasureAsciiText(kCityFont, kStartMapCities[static_cast<size_t>(city)].name, metrics);
}

} // namespace

CStartMapGump* GetStartMapGump()
{
    return g_startMapGump.Get();
}

std::u16string GetCityDescription(const int32_t index)
{
    return GetClilocText(index >= 0 && index <= 8 ? kDescriptionCliloc + index : kNoDescriptionCliloc, true);
}

int32_t RandomStartCity()
{
    uint32_t count = kStartMapCityCount;
    // A server list of 4 lowers the bound to 4. One longer than the table leaves it unchanged,
    // which keeps the result a valid table index.
    if (!g_startCities.empty())
        count = std::min<uint32_t>(count, static_cast<uint32_t>(g_startCities.size()));
    return static_cast<int32_t>(RandomBelow(count));
}

CStartMapGump::CStartMapGump(CGump* page, const int32_t art) : m_page(page)
{
    m_debugName = "map gump";
    m_artId = art;
    SetSize(640, 480);
    SetFrameCount(1);
    MakeFrame(0, 640, 480);
    g_startMapGump = CLiveRef<CStartMapGump>(this);
    const CCharCreationGump* const appearance = GetCharCreationGump();
    // CommitCreation copies the page's choices into the record, so until then an open page is the
    // fresher source for the race.
    const int32_t race = appearance != nullptr ? appearance->Race() : g_characterCreationRecord.race;
    const int32_t start = race == 1 ? 0 : 2;
    m_chosenCity = start;
    m_highlightedCity = start;
    m_hoverCity = start;
    m_chosenName = kStartMapCities[static_cast<size_t>(start)].name;
    m_okArrow = AddLoginButton(this, 610, 435, 5540, 5542, 5541, 0, CommitCreation);
    m_backArrow = AddLoginButton(this, 586, 435, 5537, 5539, 5538, 0, BackFromStartMap);
    ShowDescription(start);
    DrawMap();
}

CStartMapGump::~CStartMapGump()
{
    // Clears the reference only while it still names this map, so the end of an old map cannot
    // wipe out a newer one.
    if (g_startMapGump.Address() == this)
        g_startMapGump = {};
}

CGump* CStartMapGump::Page() const
{
    return m_page.Get();
}

void CStartMapGump::ShowDescription(const int32_t city)
{
    if (city == -1)
        return;
    // The pointer is a plain one and the text gump may already be gone, so it is checked before
    // being destroyed. A new gump is built for each description.
    if (IsLiveObject(m_description))
        m_description->Destroy(1);
    m_description = new CHtmlGump(this, 0, kHtmlReadOnly, 0, true);
    m_description->SetText(GetCityDescription(city), 0);
    m_description->SetRect(452, 60, 173, 367);
}

void CStartMapGump::ChooseCity(const int32_t city)
{
    // The city indexes kStartMapCities below, so an index outside the table is dropped and the old
    // choice stays.
    if (city < 0 || city >= static_cast<int32_t>(kStartMapCityCount))
        return;
    m_chosenCity = city;
    m_highlightedCity = city;
    m_chosenName = std::string(kStartMapCities[static_cast<size_t>(city)].name).substr(0, kCityNameChars);
    ShowDescription(city);
    DrawMap();
}

void CStartMapGump::DrawMap()
{
    PixelBlock* const block = Frame(0);
    if (block == nullptr)
        return;
    // Everything is drawn over what the frame holds, so without the clearing an earlier highlight
    // could show through. The map comes first, then its frame, then markers and names on top.
    std::fill(block->pixels.begin(), block->pixels.end(), uint16_t{0});
    const Rectangle clip{0, 0, block->width, block->height};
    DrawGumpArtToBlock(CopyRowTransparent, m_artId, clip, 57, 49, *block);
    DrawGumpArtToBlock(CopyRowTransparent, kFrameArt, clip, 0, 4, *block);
    for (int32_t city = 0; city < static_cast<int32_t>(kStartMapCityCount); ++city)
    {
        // CityAt makes the same test, so a city that is not drawn cannot be clicked either.
        if (!IsStartCityOffered(city, g_creationAdvancedMode))
            continue;
        const StartMapCity& entry = kStartMapCities[static_cast<size_t>(city)];
        // City 3 has its marker 60 pixels to the right of where its name starts.
        const int32_t markerX = entry.labelX + (city == 3 ? 60 : 0);
        DrawGumpArtToBlock(CopyRowTransparent, city == m_highlightedCity ? kHighlightedMarkerArt : kMarkerArt,
                           clip, markerX, entry.labelY, *block);
        // Highlighting wins over hovering when both fall on the same city.
        const uint16_t hue = city == m_highlightedCity ? kHighlightedHue
                             : city == m_hoverCity     ? kHoverHue
                                                       : kCityHue;
        DrawAsciiText(kCityFont, hue, entry.name, *block, entry.labelX, entry.labelY);
    }
}

int32_t CStartMapGump::CityAt(const int32_t x, const int32_t y) const
{
    for (int32_t city = 0; city < static_cast<int32_t>(kStartMapCityCount); ++city)
    {
        if (!IsStartCityOffered(city, g_creationAdvancedMode))
            continue;
        AsciiTextMetrics metrics;
        if (!LabelMetrics(city, metrics))
            continue;
        const StartMapCity& entry = kStartMapCities[static_cast<size_t>(city)];
        // The box reaches one text height above and below labelY, edges included: a label at y 100
        // with height 14 takes y 86 to 114.
        if (x >= entry.labelX && x <= entry.labelX + metrics.width && y >= entry.labelY - metrics.height &&
            y <= entry.labelY + metrics.height)
            return city;
    }
    return -1;
}

void CStartMapGump::Draw(const Rectangle& clip)
{
    if (m_visible == 0)
        return;
    CGump::Draw(clip);
}

bool CStartMapGump::IsPointInside(const int32_t x, const int32_t y)
{
    // The area goes beyond the map's own size: at 640 by 480, x up to 838 and y up to 628 count as
    // inside.
    return x >= 0 && y >= 0 && x < m_width + 199 && y < m_height + 149;
}

void CStartMapGump::SelectCityAt(const int32_t x, const int32_t y)
{
    const int32_t city = CityAt(x, y);
    // Pressing the city already chosen does not rebuild its description.
    if (city != -1 && city != m_chosenCity)
        ChooseCity(city);
}

void CStartMapGump::OnMouseOver(const int32_t x, const int32_t y)
{
    const int32_t city = CityAt(x, y);
    // Off the labels the city is -1, which clears the hover colour. Repainting only on a change
    // spares a redraw for each mouse move.
    if (city != m_hoverCity)
    {
        m_hoverCity = city;
        DrawMap();
    }
}

void CStartMapGump::OnMouseDown(const int32_t x, const int32_t y)
{
    SelectCityAt(x, y);
    DrawMap();
    // Kept for OnHoverTick, which has no coordinates of its own and selects at the last press
    // point.
    m_dragAnchorX = x;
    m_dragAnchorY = y;
    BringToFront(1);
    m_press.Press();
}

void CStartMapGump::OnHoverTick()
{
    if (m_press.HoverTick())
        SelectCityAt(m_dragAnchorX, m_dragAnchorY);
}

void CStartMapGump::OnMouseUp(int32_t, int32_t)
{
    // The capture is given up first because CommitCreation can destroy this map; no member is used
    // after it.
    ReleaseCaptureGump(this);
    if (m_press.Release())
        CommitCreation(this);
}

void BackFromStartMap(CGump* owner)
{
    CStartMapGump* const map = MapOf(owner);
    if (map == nullptr)
        return;
    // The page may have been destroyed meanwhile; then only the map closes.
    if (CGump* const page = map->Page())
        page->m_visible = 1;
    map->m_visible = 0;
    map->Destroy(1);
}

void CommitCreation(CGump* owner)
{
    CStartMapGump* const map = MapOf(owner);
    if (map == nullptr)
        return;
    CCharCreationGump* const page = GetCharCreationGump();
    // Without an appearance page the record is used as it stands.
    if (page != nullptr)
        ApplyAppearance(g_characterCreationRecord, page->Choices());
    std::vector<int32_t> used;
    // Without a login gump the list stays empty, so no slot counts as used.
    if (const CLoginGump* const selection = GetLoginGump())
        used.assign(selection->RowSlots().begin(), selection->RowSlots().end());
    const std::string name = g_currentCharacterName;
    // The call below may end the map, so a live reference is kept to find out afterwards whether
    // the pointer still holds.
    const CLiveRef<CStartMapGump> self(map);
    const char* const refusal = CommitCreationChoices(map->ChosenCity(), used, name);
    // A null refusal means success. If the map is gone, there is nothing left to hide or to attach
    // the box to.
    if (refusal == nullptr || !IsLiveObject(self))
        return;
    // Nothing was sent: the map (or, when it was never shown, the appearance page) comes back with the box.
    const bool shown = map->m_visible != 0;
    // With a hidden map and no appearance page the owner is null, and the box is shown without
    // one.
    CGump* const boxOwner = shown ? static_cast<CGump*>(map) : page;
    if (boxOwner != nullptr)
        boxOwner->m_visible = 0;
    if (!shown)
        map->Destroy(1);
    static_cast<void>(ShowMessageBox(refusal, boxOwner, false, false));
}
