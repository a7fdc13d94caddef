#pragma once

#include "core/MappedFile.h"

#include <array>
#include <cstdint>
#include <map>

// The game data files read by record. Each is a row of g_dataFiles, named by its row number; every row is
// mapped whole at start-up and stays mapped for the run. Records are served as pointers into those views.
// Main thread only.

inline constexpr int kDataFileCount = 49;
inline constexpr int kFacetCount = 5;
inline constexpr int32_t kIndexEntrySize = 12;
inline constexpr int32_t kMapBlockSize = 196;
inline constexpr int32_t kVariableRecords = -1;

// Rows the client names directly.
namespace datarow
{
inline constexpr int kMap0 = 0;
inline constexpr int kStaticsIndex0 = 1;
inline constexpr int kStatics0 = 2;
inline constexpr int kArtIndex = 3;
inline constexpr int kArt = 4;
inline constexpr int kAnimIndex = 5;
inline constexpr int kAnim = 6;
inline constexpr int kSoundIndex = 7;
inline constexpr int kSound = 8;
inline constexpr int kTextureIndex = 9;
inline constexpr int kTextures = 10;
inline constexpr int kGumpIndex = 11;
inline constexpr int kGumpArt = 12;
inline constexpr int kMultiIndex = 13;
inline constexpr int kMulti = 14;
inline constexpr int kSkillsIndex = 15;
inline constexpr int kSkills = 16;
// Statics difference index of facet f is row 17 + 2f, its data 18 + 2f; map differences 27 + f.
inline constexpr int kStaticsDiffIndex0 = 17;
inline constexpr int kStaticsDiff0 = 18;
inline constexpr int kMapDiff0 = 27;
inline constexpr int kAnim2Index = 35;
inline constexpr int kAnim2 = 36;
inline constexpr int kAnim3Index = 37;
inline constexpr int kAnim3 = 38;
inline constexpr int kAnim4Index = 42;
inline constexpr int kAnim4 = 43;
inline constexpr int kAnim5Index = 47;
inline constexpr int kAnim5 = 48;
} // namespace datarow

struct DataFileEntry
{
    int32_t row;
    int32_t recordSize; // 196 map blocks, 12 index files, -1 variable-size records
    char name[40];
    uint8_t required;
    uint8_t present; // set at start-up
};

extern std::array<DataFileEntry, kDataFileCount> g_dataFiles;
extern std::array<CMappedFile, kDataFileCount> g_dataFileMaps;
extern std::array<const uint8_t*, kDataFileCount> g_dataFileViews;

// The 12-byte record of every index file.
struct IndexEntry
{
    int32_t offset; // negative: no record
    int32_t length;
    uint32_t extra; // gump art: width << 16 | height
};

// 0: none; 1..4 send the next "anim.idx" lookup to "anim2" .. "anim5".
extern uint8_t g_altAnimFileSelector;

extern std::array<int32_t, kFacetCount> g_mapPatchCounts;
extern std::array<int32_t, kFacetCount> g_staticsPatchCounts;
extern std::array<std::map<int32_t, int32_t>, kFacetCount> g_mapPatchLists;
extern std::array<std::map<int32_t, int32_t>, kFacetCount> g_staticsPatchLists;

// Clears the tables and builds the cache file's path. Another running client ends the process (code 3).
// Start-up registers CloseDataFiles right after it.
void InitDataFiles();

// Maps every row once; a missing required file is fatal. Later calls return at once.
void OpenDataFiles();

// Exit list: unmaps every row, deletes the cache file and forgets the overlays.
void CloseDataFiles();

// The mapped size of a row (0 when it has no view).
[[nodiscard]] int32_t GetDataFileSize(int row);

// Fixed-size record n of a mapped row (map blocks, single index entries), or null.
[[nodiscard]] const uint8_t* GetFixedRecord(int row, int32_t n);

// Entry n of an index file, or false when the row has no such entry.
[[nodiscard]] bool ReadIndexEntry(int indexRow, int32_t n, IndexEntry& entry);

// The data of entry n; length and extra are filled (length 0 whenever the result is null). Entries
// that point outside the data file, or have a negative length, are refused with a log line.
[[nodiscard]] const uint8_t* GetIndexedRecord(int indexRow, int dataRow, int32_t n, int32_t* length,
                                              uint32_t* extra);

// Moves on whenever a served record may have changed: a row mapped or unmapped, a session record set or
// dropped. While it stays the same, the bytes at every record served meanwhile stay as they were.
[[nodiscard]] uint64_t GetDataFilesGeneration();

// Replaces record n of an index/data pair: at once for this session, and in both files on disk (each
// replaced atomically). True when both files were rewritten. Every pointer previously served from the
// pair is invalid afterwards. Entry numbers must already exist in the index.
[[nodiscard]] bool WriteIndexedRecord(int indexRow, int dataRow, int32_t n, uint32_t extra,
                                      const uint8_t* data, int32_t length);

// A server's art record: land ids below 0x4000 are 2048 bytes, static records size themselves from their
// header; available is the payload size the record must fit in. Length -1 deletes the record. The caller
// invalidates what shows the art. False when the record is refused or not written to disk.
[[nodiscard]] bool WriteArtRecord(const uint8_t* data, size_t available, int32_t artId, int32_t length,
                                  uint32_t extra);

void SelectAlternateAnimFile(uint8_t selector);
// The index row that the next "anim.idx" lookup reads: the armed alternate pair when it is installed.
[[nodiscard]] int GetAnimIndexRowForLookup();

// Rebuilds the difference lists from "stadifl%d.mul" and "mapdifl%d.mul" and the server's counts.
void LoadPatchLists();
// Record number of the facet's map difference file for the block, or -1.
[[nodiscard]] int32_t LookupMapPatch(int32_t block, int facet);
// Entry number of the facet's statics difference index for the block, or -1.
[[nodiscard]] int32_t LookupStaticsPatch(int32_t block, int facet);

// Tests: forget that the files were opened (CloseDataFiles must have run).
void ResetDataFilesForTests();
