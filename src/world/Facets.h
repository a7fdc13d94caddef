#pragma once

#include "data/DataFiles.h"

#include <cstdint>

// The facets: separate maps, each with its size, its wrap band (inside which the world wraps around) and the
// rows of the data-file table its map and statics come from.
struct FacetInfo
{
    const char* name;
    int32_t width;
    int32_t height;
    int32_t wrapWidth;
    int32_t wrapHeight;
    int32_t staticsDataRow;
    int32_t staticsIndexRow;
    int32_t mapDiffRow;
    int32_t staticsDiffDataRow;
    int32_t staticsDiffIndexRow;
    int32_t mapRow;
    int32_t flag;
};

// Facets 0..4 (kFacetCount, shared with the data-file table's difference lists) and the "Unknown" record 5.
extern const FacetInfo g_facets[kFacetCount + 1];

// The facet every lookup uses.
extern uint8_t g_currentFacet;
// Every facet counts as flagged (the character list's flag word says so).
extern bool g_allFacetsFlagged;
// The character list's flag word.
void ApplyCharacterListFlags(uint32_t flags);
// Whether the current facet is flagged: attacking an innocent there asks first.
[[nodiscard]] int32_t GetCurrentFacetFlag();

[[nodiscard]] constexpr bool IsValidFacet(int32_t facet)
{
    return facet >= 0 && facet < kFacetCount;
}
// A facet outside 0..4 logs an error and answers with the "Unknown" record (all zero), so a bad number from
// the server cannot end the program.
[[nodiscard]] const FacetInfo& GetFacetInfo(int32_t facet);
[[nodiscard]] int32_t GetFacetWidth(int32_t facet);
[[nodiscard]] int32_t GetFacetHeight(int32_t facet);
[[nodiscard]] int32_t GetFacetWrapWidth(int32_t facet);
[[nodiscard]] int32_t GetFacetWrapHeight(int32_t facet);
[[nodiscard]] int32_t GetFacetStaticsDataRow(int32_t facet);
[[nodiscard]] int32_t GetFacetStaticsIndexRow(int32_t facet);
[[nodiscard]] int32_t GetFacetMapDiffRow(int32_t facet);
[[nodiscard]] int32_t GetFacetStaticsDiffDataRow(int32_t facet);
[[nodiscard]] int32_t GetFacetStaticsDiffIndexRow(int32_t facet);
[[nodiscard]] int32_t GetFacetMapRow(int32_t facet);
// The name of facets 0..4, else "Unknown".
[[nodiscard]] const char* GetFacetName(int32_t facet);
// The first facet 0..4 whose name occurs in the text, else 5.
[[nodiscard]] int32_t FindFacetNameInText(const char* text);
