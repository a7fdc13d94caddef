/*
 * Connects the gump code with game data, fonts, strings and world objects. Art and ASCII text go
 * through replaceable hooks first and fall back to the real data when no hook is set. Text ids are
 * resolved through the cliloc or a list of string tables. The object helpers accept null and
 * answer false or 0, so most callers need no test of their own.
 */
#include "gump/GumpNeeds.h"

#include "core/WideString.h"
#include "data/AsciiFont.h"
#include "data/Cliloc.h"
#include "data/DataFiles.h"
#include "data/Language.h"
#include "data/StringTables.h"
#include "gump/GumpArt.h"
#include "gump/PixelBlock.h"
#include "net/GameConnection.h"
#include "platform/Backend.h"
#include "world/Item.h"
#include "world/ItemPropsGump.h"
#include "world/PropertyLists.h"

#include <limits>
#include <utility>

namespace
{

GumpArtRecordSource g_gumpArtSource;
AsciiFontHooks g_asciiFontHooks;

} // namespace

// The record's span only views the bytes and does not own them, so they must outlive its users.
std::optional<GumpArtRecord> FetchGumpArtRecord(uint32_t artId)
{
    // A source that is set replaces the game data fully: an id it does not know is not looked up
    // there.
    if (g_gumpArtSource)
        return g_gumpArtSource(artId);
    // The game data's gump art; its views stay mapped for the run.
    if (artId > static_cast<uint32_t>(std::numeric_limits<int32_t>::max()))
        return std::nullopt;
    int32_t length = 0;
    uint32_t extra = 0;
    const uint8_t* const data = GetIndexedRecord(datarow::kGumpIndex, datarow::kGumpArt,
                                                 static_cast<int32_t>(artId), &length, &extra);
    if (data == nullptr || length <= 0)
        return std::nullopt;
    return GumpArtRecord{std::span<const uint8_t>(data, static_cast<size_t>(length)), extra};
}

void SetGumpArtRecordSource(GumpArtRecordSource source)
{
    g_gumpArtSource = std::move(source);
    // Decoded images point into the old source's records.
    ClearGumpArtCache();
}

bool MeasureAsciiText(int32_t font, const char* text, AsciiTextMetrics& metrics)
{
    metrics = {};
    if (g_asciiFontHooks.measure)
        return g_asciiFontHooks.measure(font, text, metrics);
    // A measure hook receives a null text as it is; only the built-in path stops here, with the
    // metrics already reset.
    if (text == nullptr)
        return false;
    // The six arguments select the font module's overload, so this is not a recursive call.
    return MeasureAsciiText(static_cast<int>(font), text, metrics.width, metrics.height, metrics.ascent);
}

void DrawAsciiText(int32_t font, uint16_t hue, const char* text, PixelBlock& block, int32_t x, int32_t y)
{
    if (g_asciiFontHooks.draw)
    {
        g_asciiFontHooks.draw(font, hue, text, block, x, y);
        return;
    }
    if (text == nullptr || block.width == 0 || block.height == 0 || block.stride <= 0)
        return;
    const CDrawTarget target(block.pixels.data(), block.stride, block.height);
    // The clip uses the visible width and not the stride, so text stays out of any padding at the
    // end of a row.
    const Rectangle clip{0, 0, block.width, block.height};
    static_cast<void>(DrawAsciiText(x, y, static_cast<int>(font), hue, text, target, clip));
}

void SetAsciiFontHooks(AsciiFontHooks hooks)
{
    g_asciiFontHooks = std::move(hooks);
}

bool GetGumpText(int32_t textId, CWideString& out)
{
    if (textId < 0)
        return false;
    // Large ids belong to the cliloc, and an empty result counts as not found. Smaller ids use the
    // tables below, where a failed search leaves out unchanged.
    if (textId >= kFirstClilocNumber)
    {
        GetClilocString(out, textId, true);
        return out.GetLength() > 0;
    }
    struct GumpTextTable
    {
        const char* name;
        int32_t base;
    };
    // Tried in this order; an id past one table's end falls through to those with lower bases.
    static constexpr GumpTextTable kTables[] = {
        {"gt_5400", 5400}, {"gt_5000", 5000}, {"gt_4000", 4000}, {"gt_2400", 2400},    {"gt_2310", 2310},
        {"gt_2000", 2000}, {"gt_1010", 1010}, {"gt_0000", 0},    {"tooltips", 100000},
    };
    // Loaded once; a table that is missing is not asked for again.
    static bool s_loaded = false;
    if (!s_loaded)
    {
        s_loaded = true;
        for (const GumpTextTable& entry : kTables)
            static_cast<void>(GetStringTable(entry.name, GetLanguageCode(), nullptr, false, false, false));
    }
    // Id 2350 is tried in gt_2310 at index 40. If that table has 40 entries or fewer, it is tried
    // in gt_2000 at index 350, then in gt_1010 at 1340. Id 100005 reaches tooltips, at index 5,
    // only after the others have failed, since that table comes last despite its high base.
    for (const GumpTextTable& entry : kTables)
    {
        if (textId < entry.base)
            continue;
        CStringTable* const table = FindStringTable(entry.name, GetLanguageCode(), nullptr, false);
        if (table == nullptr || textId - entry.base >= table->GetCount())
            continue;
        if (const CWideString* const text = table->GetString(textId - entry.base))
        {
            out = *text;
            return true;
        }
    }
    return false;
}

namespace
{

// Gives null both for null and for an object that is not a CItem, so callers need one test.
const CItem* AsItem(const CWorldObject* object)
{
    return dynamic_cast<const CItem*>(object);
}

} // namespace

bool IsPlayerObject(const CWorldObject* object)
{
    return object != nullptr && object->IsPlayer();
}

bool IsMobileObject(const CWorldObject* object)
{
    return object != nullptr && object->IsMobile();
}

bool IsContainerObject(const CWorldObject* object)
{
    return object != nullptr && object->IsContainer();
}

bool IsCorpseObject(const CWorldObject* object)
{
    const CItem* const item = AsItem(object);
    return item != nullptr && item->IsCorpse();
}

// A result of 0 means that there is no object or that it is not a CItem.
uint32_t GetObjectSerial(const CWorldObject* object)
{
    const CItem* const item = AsItem(object);
    return item != nullptr ? item->GetSerial() : 0;
}

// World objects keep no pointer to their windows yet (the container and paperdoll windows are not built), so
// there is nothing to clear.
void DetachObjectGump(CWorldObject*, const CGump*) {}

bool IsClickPropertyObject(const CWorldObject* object)
{
    if (IsMobileObject(object) || HasHoverProperties(object))
        return true;
    const CItem* const item = AsItem(object);
    return item != nullptr && (item->IsCorpse() || item->IsMovable());
}

void ShowClickProperties(CWorldObject* object)
{
    if (GetItemPropsMode() != kItemPropsSingleClick)
        return;
    const uint32_t serial = GetObjectSerial(object);
    // A list still on its way is enough to open the popup, even with no entries yet.
    if (CountPropertyEntries(serial) > 0 || IsPropertyListPending(serial))
        ShowItemPropsPopup(serial, true, true);
}

// Name plates come with the character windows.
void CreateNameLabels(int32_t) {}

bool IsInGameWorld()
{
    return g_inWorld;
}

bool AreCtrlAndShiftHeld()
{
    const platform::ModifierState modifiers = platform::Backend().Input().Modifiers();
    return modifiers.ctrl && modifiers.shift;
}
