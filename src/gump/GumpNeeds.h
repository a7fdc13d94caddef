#pragma once

// What the gump framework asks of the other subsystems, in the terms the gumps use: gump art and fonts from
// the game data (with a record source and font hooks that tests replace), gump texts, and questions about
// world objects and input. Where the answering code is not built yet (the tooltip gump, name plates), the
// function says so and answers as if none existed.

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

class CGump;
class CWideString;
class CWorldObject;
struct PixelBlock;

// Game data: the gump-art record with its index entry's extra value (width << 16 | height); nothing for a
// number that has no record.
struct GumpArtRecord
{
    std::span<const uint8_t> bytes;
    uint32_t extra = 0;
};
[[nodiscard]] std::optional<GumpArtRecord> FetchGumpArtRecord(uint32_t artId);
// Tests and tools: where FetchGumpArtRecord finds records instead of the game data (an empty function: the
// game data's gump art). The records must
// stay valid until the source is replaced; replacing it forgets every decoded image.
using GumpArtRecordSource = std::function<std::optional<GumpArtRecord>(uint32_t artId)>;
void SetGumpArtRecordSource(GumpArtRecordSource source);

// Fonts: the 8-bit font engine (AsciiFont.h) for gump pictures; the hooks stand in for it in tests. Measure
// answers false for an unknown font.
struct AsciiTextMetrics
{
    int32_t width = 0;
    int32_t height = 0;
    int32_t ascent = 0;
};
[[nodiscard]] bool MeasureAsciiText(int32_t font, const char* text, AsciiTextMetrics& metrics);
// Draws the text with its pen at (x, y) (y on the base line: the top plus the ascent) into the block,
// clipped to it.
void DrawAsciiText(int32_t font, uint16_t hue, const char* text, PixelBlock& block, int32_t x, int32_t y);
struct AsciiFontHooks
{
    std::function<bool(int32_t, const char*, AsciiTextMetrics&)> measure;
    std::function<void(int32_t, uint16_t, const char*, PixelBlock&, int32_t, int32_t)> draw;
};
void SetAsciiFontHooks(AsciiFontHooks hooks);

// Gump texts (tooltips): the text of a gump text id from the gump string tables or, from 500000 up, the
// cliloc; false when there is none.
[[nodiscard]] bool GetGumpText(int32_t textId, CWideString& out);

// World model.
[[nodiscard]] bool IsPlayerObject(const CWorldObject* object);
[[nodiscard]] bool IsMobileObject(const CWorldObject* object);
[[nodiscard]] bool IsContainerObject(const CWorldObject* object);
[[nodiscard]] bool IsCorpseObject(const CWorldObject* object);
[[nodiscard]] uint32_t GetObjectSerial(const CWorldObject* object);
// Clears the object's pointer to its gump, and a container's pointer to its container gump, where they
// point at this gump (a gump that is going away).
void DetachObjectGump(CWorldObject* object, const CGump* gump);
// A single click: true for the objects that answer with the property popup rather than packet 0x09 (movable
// items, mobiles, corpses and the kinds that show properties on hover); ShowClickProperties shows the popup
// in "Single Click" mode when the object's property list has lines or is pending.
[[nodiscard]] bool IsClickPropertyObject(const CWorldObject* object);
void ShowClickProperties(CWorldObject* object);
// Creates name plates for at most maxCount labelled objects on screen (Ctrl+Shift labels) and registers each
// with RegisterNamePlate.
void CreateNameLabels(int32_t maxCount);

// Shell and input.
[[nodiscard]] bool IsInGameWorld(); // the connection's in-world flag
[[nodiscard]] bool AreCtrlAndShiftHeld();
