/*
 * Answers questions about a facet from one constant table, indexed by facet number. The getters go
 * through GetFacetInfo, which swaps an invalid number for the extra last row, so they need no
 * range check of their own. Two globals hold what changes at run time: the current facet and the
 * flag override set from the character list.
 */
#include "world/Facets.h"

#include "core/Log.h"

#include <cstring>

// Rows stand in facet order and values in the order of FacetInfo's fields; the names are also the
// search words of FindFacetNameInText.
const FacetInfo g_facets[kFacetCount + 1] = {
    {"Velmora", 7168, 4096, 5120, 4096, 2, 1, 27, 18, 17, 0, 1},
    {"Tessaly", 7168, 4096, 5120, 4096, 2, 1, 28, 20, 19, 0, 0},
    {"Ostrevane", 2304, 1600, 2304, 1600, 34, 33, 29, 22, 21, 32, 0},
    {"Quorin", 2560, 2048, 2560, 2048, 41, 40, 30, 24, 23, 39, 0},
    {"Sakkaro Islands", 1448, 1448, 1448, 1448, 46, 45, 31, 26, 25, 44, 0},
    {"Unknown", 0, 0, 0, 0, -1, -1, -1, -1, -1, -1, 0},
};

uint8_t g_currentFacet = 0;
bool g_allFacetsFlagged = false;

void ApplyCharacterListFlags(uint32_t flags)
{
    // Each call overwrites the earlier state: a word without bit 0x4 clears the override.
    g_allFacetsFlagged = (flags & 0x4) != 0;
}

int32_t GetCurrentFacetFlag()
{
    return g_allFacetsFlagged ? 1 : GetFacetInfo(g_currentFacet).flag;
}

const FacetInfo& GetFacetInfo(int32_t facet)
{
    if (!IsValidFacet(facet))
    {
        LogError("Unknown facet %d.", facet);
        return g_facets[kFacetCount];
    }
    return g_facets[facet];
}

int32_t GetFacetWidth(int32_t facet)
{
    return GetFacetInfo(facet).width;
}
int32_t GetFacetHeight(int32_t facet)
{
    return GetFacetInfo(facet).height;
}
int32_t GetFacetWrapWidth(int32_t facet)
{
    return GetFacetInfo(facet).wrapWidth;
}
int32_t GetFacetWrapHeight(int32_t facet)
{
    return GetFacetInfo(facet).wrapHeight;
}
int32_t GetFacetStaticsDataRow(int32_t facet)
{
    return GetFacetInfo(facet).staticsDataRow;
}
int32_t GetFacetStaticsIndexRow(int32_t facet)
{
    return GetFacetInfo(facet).staticsIndexRow;
}
int32_t GetFacetMapDiffRow(int32_t facet)
{
    return GetFacetInfo(facet).mapDiffRow;
}
int32_t GetFacetStaticsDiffDataRow(int32_t facet)
{
    return GetFacetInfo(facet).staticsDiffDataRow;
}
int32_t GetFacetStaticsDiffIndexRow(int32_t facet)
{
    return GetFacetInfo(facet).staticsDiffIndexRow;
}
int32_t GetFacetMapRow(int32_t facet)
{
    return GetFacetInfo(facet).mapRow;
}

const char* GetFacetName(int32_t facet)
{
    // Tests the number itself, so an invalid facet gives no log entry here.
    return IsValidFacet(facet) ? g_facets[facet].name : g_facets[kFacetCount].name;
}

int32_t FindFacetNameInText(const char* text)
{
    if (text == nullptr)
        return kFacetCount;
    // Table order decides, not position in the text: "Quorin or Tessaly" gives 1. The match is
    // case-sensitive.
    for (int32_t facet = 0; facet < kFacetCount; ++facet)
        if (std::strstr(text, g_facets[facet].name) != nullptr)
            return facet;
    return kFacetCount;
}
