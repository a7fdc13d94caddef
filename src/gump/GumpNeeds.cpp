#include "gump/GumpNeeds.h"

#include "data/DataFiles.h"
#include "gump/GumpArt.h"

#include <limits>
#include <utility>

namespace
{

GumpArtRecordSource g_gumpArtSource;
AsciiFontHooks g_asciiFontHooks;

} // namespace

std::optional<GumpArtRecord> FetchGumpArtRecord(uint32_t artId)
{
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
    return g_asciiFontHooks.measure ? g_asciiFontHooks.measure(font, text, metrics) : false;
}

void DrawAsciiText(int32_t font, uint16_t hue, const char* text, PixelBlock& block, int32_t x, int32_t y)
{
    if (g_asciiFontHooks.draw)
        g_asciiFontHooks.draw(font, hue, text, block, x, y);
}

void SetAsciiFontHooks(AsciiFontHooks hooks)
{
    g_asciiFontHooks = std::move(hooks);
}

bool GetGumpText(int32_t, CWideString&)
{
    return false;
}

CGump* CreateToolTipGump(const CWideString&)
{
    return nullptr;
}

bool IsPlayerObject(const CWorldObject*)
{
    return false;
}

bool IsMobileObject(const CWorldObject*)
{
    return false;
}

bool IsContainerObject(const CWorldObject*)
{
    return false;
}

bool IsCorpseObject(const CWorldObject*)
{
    return false;
}

uint32_t GetObjectSerial(const CWorldObject*)
{
    return 0;
}

void DetachObjectGump(CWorldObject*, const CGump*) {}

bool IsClickPropertyObject(const CWorldObject*)
{
    return false;
}

void ShowClickProperties(CWorldObject*) {}

void HidePropertyPopup() {}

void TickObjectProperties() {}

void CreateNameLabels(int32_t) {}

void ResetCursor(int32_t) {}

void GetCursorImageSize(int32_t& width, int32_t& height)
{
    width = 0;
    height = 0;
}

bool IsInGameWorld()
{
    return false;
}

bool AreCtrlAndShiftHeld()
{
    return false;
}

