/*
 * Opens the game's data files, maps them into memory and hands out pointers to single records. A
 * lookup in an index row yields an offset and length, which are checked against the data row's
 * view before a pointer into it is returned. Records replaced at run time are held in memory as
 * overlays that win over the mapped files, until both files have been rewritten and mapped again.
 * InitDataFiles comes first, then OpenDataFiles, then lookups and writes, with CloseDataFiles at
 * the end. Patch lists are separate: their counts must be set before LoadPatchLists reads them.
 */
#include "data/DataFiles.h"

#include "core/DataDirectory.h"
#include "core/ExitStarted.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "data/DataFileCheck.h"
#include "platform/Exit.h"
#include "render/ImageFormats.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <vector>

// clang-format off
std::array<DataFileEntry, kDataFileCount> g_dataFiles = {
    DataFileEntry{0, kMapBlockSize, "map0.mul", 1, 0},
    DataFileEntry{1, kIndexEntrySize, "staidx0.mul", 1, 0},
    DataFileEntry{2, kVariableRecords, "statics0.mul", 1, 0},
    DataFileEntry{3, kIndexEntrySize, "artidx.mul", 1, 0},
    DataFileEntry{4, kVariableRecords, "art.mul", 1, 0},
    DataFileEntry{5, kIndexEntrySize, "anim.idx", 1, 0},
    DataFileEntry{6, kVariableRecords, "anim.mul", 1, 0},
    DataFileEntry{7, kIndexEntrySize, "soundidx.mul", 1, 0},
    DataFileEntry{8, kVariableRecords, "sound.mul", 1, 0},
    DataFileEntry{9, kIndexEntrySize, "texidx.mul", 1, 0},
    DataFileEntry{10, kVariableRecords, "texmaps.mul", 1, 0},
    DataFileEntry{11, kIndexEntrySize, "gumpidx.mul", 1, 0},
    DataFileEntry{12, kVariableRecords, "gumpart.mul", 1, 0},
    DataFileEntry{13, kIndexEntrySize, "multi.idx", 1, 0},
    DataFileEntry{14, kVariableRecords, "multi.mul", 1, 0},
    DataFileEntry{15, kIndexEntrySize, "skills.idx", 1, 0},
    DataFileEntry{16, kVariableRecords, "skills.mul", 1, 0},
    DataFileEntry{17, kIndexEntrySize, "stadifi0.mul", 0, 0},
    DataFileEntry{18, kVariableRecords, "stadif0.mul", 0, 0},
    DataFileEntry{19, kIndexEntrySize, "stadifi1.mul", 0, 0},
    DataFileEntry{20, kVariableRecords, "stadif1.mul", 0, 0},
    DataFileEntry{21, kIndexEntrySize, "stadifi2.mul", 0, 0},
    DataFileEntry{22, kVariableRecords, "stadif2.mul", 0, 0},
    DataFileEntry{23, kIndexEntrySize, "stadifi3.mul", 0, 0},
    DataFileEntry{24, kVariableRecords, "stadif3.mul", 0, 0},
    DataFileEntry{25, kIndexEntrySize, "stadifi4.mul", 0, 0},
    DataFileEntry{26, kVariableRecords, "stadif4.mul", 0, 0},
    DataFileEntry{27, kMapBlockSize, "mapdif0.mul", 0, 0},
    DataFileEntry{28, kMapBlockSize, "mapdif1.mul", 0, 0},
    DataFileEntry{29, kMapBlockSize, "mapdif2.mul", 0, 0},
    DataFileEntry{30, kMapBlockSize, "mapdif3.mul", 0, 0},
    DataFileEntry{31, kMapBlockSize, "mapdif4.mul", 0, 0},
    DataFileEntry{32, kMapBlockSize, "map2.mul", 0, 0},
    DataFileEntry{33, kIndexEntrySize, "staidx2.mul", 0, 0},
    DataFileEntry{34, kVariableRecords, "statics2.mul", 0, 0},
    DataFileEntry{35, kIndexEntrySize, "anim2.idx", 0, 0},
    DataFileEntry{36, kVariableRecords, "anim2.mul", 0, 0},
    DataFileEntry{37, kIndexEntrySize, "anim3.idx", 0, 0},
    DataFileEntry{38, kVariableRecords, "anim3.mul", 0, 0},
    DataFileEntry{39, kMapBlockSize, "map3.mul", 0, 0},
    DataFileEntry{40, kIndexEntrySize, "staidx3.mul", 0, 0},
    DataFileEntry{41, kVariableRecords, "statics3.mul", 0, 0},
    DataFileEntry{42, kIndexEntrySize, "anim4.idx", 0, 0},
    DataFileEntry{43, kVariableRecords, "anim4.mul", 0, 0},
    DataFileEntry{44, kMapBlockSize, "map4.mul", 0, 0},
    DataFileEntry{45, kIndexEntrySize, "staidx4.mul", 0, 0},
    DataFileEntry{46, kVariableRecords, "statics4.mul", 0, 0},
    DataFileEntry{47, kIndexEntrySize, "anim5.idx", 0, 0},
    DataFileEntry{48, kVariableRecords, "anim5.mul", 0, 0},
};
// clang-format on

std::array<CMappedFile, kDataFileCount> g_dataFileMaps;
// Null while a row is not mapped. MapRow and UnmapRow keep this in step with g_dataFileMaps, so a
// null test here is enough before reading a row.
std::array<const uint8_t*, kDataFileCount> g_dataFileViews{};
// 0 stands for anim.idx and anim.mul, and 1 to 4 for the anim2 to anim5 pairs. It is used up by
// the next animation lookup that finds its pair installed.
uint8_t g_altAnimFileSelector = 0;
// Upper limits on how many entries ReadPatchList takes from each list file; with 0 the facet has
// no patches even if the file exists.
std::array<int32_t, kFacetCount> g_mapPatchCounts{};
std::array<int32_t, kFacetCount> g_staticsPatchCounts{};
// Maps a block number to its position in the facet's list file.
std::array<std::map<int32_t, int32_t>, kFacetCount> g_mapPatchLists;
std::array<std::map<int32_t, int32_t>, kFacetCount> g_staticsPatchLists;

namespace
{

constexpr const char* kMissingRequiredFile =
    "Failed to open '%s' from HD using a maximum install. Either this file is not readable, your system "
    "needs "
    "to be rebooted, or the file does not exist and you either need to reinstall or switch to a non-maximum "
    "install.\n";
constexpr const char* kCacheFileName = "cache0.zq";

// Server replacements that are not (yet) on disk, served in place of the index entry for this session.
struct OverlayRecord
{
    // An overlay is served only to lookups that name the same data row.
    int dataRow = -1;
    uint32_t extra = 0;
    // Empty means that the record was removed: the lookup then returns null and does not fall back
    // on the file.
    std::vector<uint8_t> bytes;
};

struct State
{
    bool opened = false;
    std::string cacheFilePath;
    // One map for each index row, keyed by entry number.
    std::array<std::map<int32_t, OverlayRecord>, kDataFileCount> overlays;
    // Each overlay set, dropped or cleared (their bytes may be rewritten in place or freed).
    uint64_t overlayChanges = 0;
    // Corrupt entries already reported, so that a picture drawn every frame is reported once.
    std::set<uint64_t> reported;
    // The last answer of LookupMapPatch. It must be reset whenever the patch lists change, or it
    // would repeat an answer from the old lists.
    struct
    {
        int32_t facet = -1;
        int32_t block = -1;
        int32_t result = -1;
    } mapPatchCache;
};

// Created on first use, so it does not depend on the order in which globals of different files are
// initialised.
State& S()
{
    static State state;
    return state;
}

bool IsRow(int row)
{
    return row >= 0 && row < kDataFileCount;
}

// Assembled from unsigned bytes, low byte first, so the result does not depend on the machine's
// byte order. Four bytes of 0xFF give -1.
int32_t ReadInt32(const uint8_t* p)
{
    return static_cast<int32_t>(uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) |
                                (uint32_t{p[3]} << 24));
}

// The reverse of ReadInt32: 0x01020304 is stored as 04 03 02 01.
void WriteLe32(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

std::string FormatMissingRequiredFile(const char* name)
{
    char text[512];
    std::snprintf(text, sizeof text, kMissingRequiredFile, name);
    return text;
}

std::string DataFilePath(const char* name)
{
    return std::string(FileManager::GetBaseDir()) + name;
}

void ReportCorruptEntry(int indexRow, int32_t n, const IndexEntry& entry, const char* why)
{
    // Row in the upper half, entry number in the lower: row 3, entry 5 becomes 0x0000000300000005.
    // The cast to uint32_t keeps a negative n from spreading into the row's half.
    const uint64_t key = (uint64_t{static_cast<uint32_t>(indexRow)} << 32) | static_cast<uint32_t>(n);
    if (!S().reported.insert(key).second)
        return;
    LogError("%s: entry %d {offset %d, length %d} %s; no record", g_dataFiles[indexRow].name, n, entry.offset,
             entry.length, why);
}

// The row's path must have been set through Init before this.
void MapRow(int row)
{
    g_dataFileViews[row] = g_dataFileMaps[row].Open(g_dataFiles[row].required != 0);
}

// Pointers handed out earlier from this row's view must not be used after this.
void UnmapRow(int row)
{
    g_dataFileMaps[row].Close();
    g_dataFileViews[row] = nullptr;
}

// The pair an armed selector asks for, in place of "anim.idx"/"anim.mul".
bool AlternateAnimRows(uint8_t selector, int& indexRow, int& dataRow)
{
    static constexpr int kPairs[4][2] = {{datarow::kAnim2Index, datarow::kAnim2},
                                         {datarow::kAnim3Index, datarow::kAnim3},
                                         {datarow::kAnim4Index, datarow::kAnim4},
                                         {datarow::kAnim5Index, datarow::kAnim5}};
    // Callers rely on false leaving both row numbers untouched. Selector 2 takes kPairs[1], the
    // anim3 pair.
    if (selector < 1 || selector > 4)
        return false;
    indexRow = kPairs[selector - 1][0];
    dataRow = kPairs[selector - 1][1];
    return true;
}

void ReadPatchList(const char* format, int facet, int32_t count, std::map<int32_t, int32_t>& list)
{
    // Emptied before the file is opened, so a missing list file means no patches and not those of
    // an earlier load.
    list.clear();
    char name[32];
    std::snprintf(name, sizeof name, format, facet);
    FILE* file = FileManager::OpenPath(DataFilePath(name).c_str(), "rb");
    if (file == nullptr)
        return;
    uint8_t bytes[4];
    // Stops at the count or at the first incomplete entry, whichever comes first. A block listed
    // twice keeps its later position: the list 10, 20, 10 gives 10 -> 2 and 20 -> 1.
    for (int32_t i = 0; i < count && FileManager::Read(bytes, 1, 4, file) == 4; ++i)
        list[ReadInt32(bytes)] = i;
    FileManager::Close(file);
}

// Called before a facet is used as an array index.
void CheckFacet(int facet)
{
    if (facet < 0 || facet >= kFacetCount)
        LogFatal("Facet %d is not a valid facet.\n", facet);
}

} // namespace

void InitDataFiles()
{
    for (int row = 0; row < kDataFileCount; ++row)
    {
        g_dataFileMaps[row].Destroy();
        g_dataFileViews[row] = nullptr;
    }
    // CloseDataFiles uses this path to delete the file; without this call it would find the path
    // empty and delete nothing.
    S().cacheFilePath = DataFilePath(kCacheFileName);
    if (GetRunningInstanceCount() > 0)
    {
        LogError("InitDataFiles(): another client is running");
        platform::ExitProcessNow(3);
    }
}

void OpenDataFiles()
{
    State& state = S();
    // CloseDataFiles leaves this flag set, so opening again after a close does nothing.
    // ResetDataFilesForTests is what clears it.
    if (state.opened)
        return;
    state.opened = true;
    for (DataFileEntry& entry : g_dataFiles)
    {
        FILE* file = FileManager::OpenPath(DataFilePath(entry.name).c_str(), "rb");
        // An empty required file serves no record and cannot be mapped: it counts as missing.
        const bool opened = file != nullptr;
        const int32_t size = opened ? FileManager::GetFileSize(file) : 0;
        FileManager::Close(file);
        // An empty optional file does count as present. It ends up without a view, and
        // CheckDataFiles then reports it as empty.
        if (opened && (size > 0 || !entry.required))
            entry.present = 1;
        else if (entry.required)
            LogFatal("%s\n%s", FormatMissingRequiredFile(entry.name).c_str(),
                     DataDirectoryFacts(entry.name).c_str());
    }
    for (int row = 0; row < kDataFileCount; ++row)
    {
        // Absent rows get their path too, but only present ones are mapped.
        g_dataFileMaps[row].Init(DataFilePath(g_dataFiles[row].name).c_str());
        if (g_dataFiles[row].present)
            MapRow(row);
    }
    // Runs after the whole loop, because checking an index row also reads the view of the data row
    // behind it.
    CheckDataFiles();
}

void CloseDataFiles()
{
    State& state = S();
    for (int row = 0; row < kDataFileCount; ++row)
    {
        g_dataFileMaps[row].Destroy();
        g_dataFileViews[row] = nullptr;
    }
    for (auto& overlay : state.overlays)
        overlay.clear();
    // The overlay bytes were just freed, so anything remembered from them has to be seen as
    // outdated.
    ++state.overlayChanges;
    if (!state.cacheFilePath.empty())
        std::remove(FileManager::ResolvePath(state.cacheFilePath).c_str());
    state.cacheFilePath.clear();
}

// Resets flags, counts and lists but neither unmaps files nor drops overlays; CloseDataFiles does
// that.
void ResetDataFilesForTests()
{
    State& state = S();
    state.opened = false;
    state.reported.clear();
    state.mapPatchCache = {};
    for (DataFileEntry& entry : g_dataFiles)
        entry.present = 0;
    g_altAnimFileSelector = 0;
    g_mapPatchCounts = {};
    g_staticsPatchCounts = {};
    for (int facet = 0; facet < kFacetCount; ++facet)
    {
        g_mapPatchLists[facet].clear();
        g_staticsPatchLists[facet].clear();
    }
}

int32_t GetDataFileSize(int row)
{
    if (!IsRow(row) || g_dataFileViews[row] == nullptr)
        return 0;
    return g_dataFileMaps[row].GetSize();
}

const uint8_t* GetFixedRecord(int row, int32_t n)
{
    if (!IsRow(row) || !g_dataFiles[row].present || g_dataFileViews[row] == nullptr || n < 0)
        return nullptr;
    const int64_t recordSize = g_dataFiles[row].recordSize;
    // The end of the record must lie inside the file. With 12-byte records in a file of 30 bytes,
    // record 1 ends at 24 and is served, while record 2 would end at 36 and gives null. Files of
    // variable records have no fixed size to multiply by and are refused.
    if (recordSize <= 0 || (int64_t{n} + 1) * recordSize > GetDataFileSize(row))
        return nullptr;
    return g_dataFileViews[row] + int64_t{n} * recordSize;
}

// Reads the mapped file and ignores overlays. On false, entry is left unchanged.
bool ReadIndexEntry(int indexRow, int32_t n, IndexEntry& entry)
{
    if (!IsRow(indexRow) || g_dataFiles[indexRow].recordSize != kIndexEntrySize)
        return false;
    const uint8_t* record = GetFixedRecord(indexRow, n);
    if (record == nullptr)
        return false;
    entry.offset = ReadInt32(record);
    entry.length = ReadInt32(record + 4);
    entry.extra = static_cast<uint32_t>(ReadInt32(record + 8));
    return true;
}

// Picks the file pair, then tries the overlay, then the mapped file. On null the length is 0, but
// extra may still be filled, as for an unused entry or a removed overlay. The pointer refers to
// overlay or mapped memory and not to a copy, so it lasts only until that entry is written again
// or the files are remapped or closed.
const uint8_t* GetIndexedRecord(int indexRow, int dataRow, int32_t n, int32_t* length, uint32_t* extra)
{
    int32_t ignoredLength = 0;
    uint32_t ignoredExtra = 0;
    if (length == nullptr)
        length = &ignoredLength;
    if (extra == nullptr)
        extra = &ignoredExtra;
    *length = 0;
    *extra = 0;
    if (!IsRow(indexRow) || !IsRow(dataRow) || !g_dataFiles[indexRow].present ||
        !g_dataFiles[dataRow].present)
        return nullptr;
    // The switch comes before the overlay search, so a replacement stored for anim.idx is not
    // served for an alternate pair.
    if (indexRow == datarow::kAnimIndex)
    {
        int altIndex = 0;
        int altData = 0;
        if (AlternateAnimRows(g_altAnimFileSelector, altIndex, altData) && g_dataFiles[altIndex].present &&
            g_dataFiles[altData].present)
        {
            indexRow = altIndex;
            dataRow = altData;
            // Used up by this one lookup, even if no record is found below. When the pair is not
            // installed, anim.idx serves the lookup and the selector stays armed.
            g_altAnimFileSelector = 0;
        }
    }
    if (g_exitStarted)
        return nullptr;

    const auto& overlays = S().overlays[indexRow];
    if (const auto found = overlays.find(n); found != overlays.end() && found->second.dataRow == dataRow)
    {
        *extra = found->second.extra;
        if (found->second.bytes.empty())
            return nullptr;
        *length = static_cast<int32_t>(found->second.bytes.size());
        return found->second.bytes.data();
    }

    IndexEntry entry{};
    if (!ReadIndexEntry(indexRow, n, entry))
        return nullptr;
    *extra = entry.extra;
    // An unused entry is normal and gives null silently; the two cases below are damage and are
    // logged once.
    if (entry.offset < 0 || entry.length == 0)
        return nullptr;
    if (entry.length < 0)
    {
        ReportCorruptEntry(indexRow, n, entry, "has a negative length");
        return nullptr;
    }
    // Added in 64 bits, because two int32_t values near their limit would overflow.
    if (g_dataFileViews[dataRow] == nullptr ||
        int64_t{entry.offset} + entry.length > int64_t{GetDataFileSize(dataRow)})
    {
        ReportCorruptEntry(indexRow, n, entry, "lies past the end of its data file");
        return nullptr;
    }
    *length = entry.length;
    return g_dataFileViews[dataRow] + entry.offset;
}

// Compare with a number kept from earlier: if it differs, pointers and anything built from records
// may be outdated. A write that reaches the disk moves it more than once, so only equality means
// anything.
uint64_t GetDataFilesGeneration()
{
    // Both counts only grow, so their sum moves whenever either does.
    return S().overlayChanges + CMappedFile::ViewChanges();
}

// Makes the same choice as GetIndexedRecord but leaves the selector armed, so it can be asked
// before the lookup itself.
int GetAnimIndexRowForLookup()
{
    int altIndex = 0;
    int altData = 0;
    if (AlternateAnimRows(g_altAnimFileSelector, altIndex, altData) && g_dataFiles[altIndex].present &&
        g_dataFiles[altData].present)
        return altIndex;
    return datarow::kAnimIndex;
}

// Stores the record as an overlay, then rewrites both files as a whole and maps them again. False
// has two meanings: bad arguments change nothing, while a failure after the overlay is set leaves
// the new record in use for this session. A length of zero or less removes the record.
bool WriteIndexedRecord(int indexRow, int dataRow, int32_t n, uint32_t extra, const uint8_t* data,
                        int32_t length)
{
    if (!IsRow(indexRow) || !IsRow(dataRow) || g_dataFiles[indexRow].recordSize != kIndexEntrySize ||
        g_dataFiles[dataRow].recordSize != kVariableRecords || !g_dataFiles[indexRow].present ||
        !g_dataFiles[dataRow].present)
    {
        LogError("WriteIndexedRecord(): rows %d/%d are not an installed index and data pair", indexRow,
                 dataRow);
        return false;
    }
    IndexEntry old{};
    // The entry must already exist in the index file, which is never made longer here.
    if (!ReadIndexEntry(indexRow, n, old))
    {
        LogError("WriteIndexedRecord(): %s has no entry %d", g_dataFiles[indexRow].name, n);
        return false;
    }
    if (length > 0 && data == nullptr)
    {
        LogError("WriteIndexedRecord(): entry %d of %s: no data for %d bytes", n, g_dataFiles[indexRow].name,
                 length);
        return false;
    }

    // For this session at once, whatever happens on disk.
    OverlayRecord& overlay = S().overlays[indexRow][n];
    overlay.dataRow = dataRow;
    overlay.extra = extra;
    if (length > 0)
        overlay.bytes.assign(data, data + length);
    else
        overlay.bytes.clear();
    ++S().overlayChanges;

    const int32_t indexSize = GetDataFileSize(indexRow);
    const int32_t dataSize = GetDataFileSize(dataRow);
    // Both files are edited in memory copies, as the views are read-only and the files are
    // replaced as a whole.
    std::vector<uint8_t> index(g_dataFileViews[indexRow], g_dataFileViews[indexRow] + indexSize);
    std::vector<uint8_t> records;
    if (dataSize > 0)
        records.assign(g_dataFileViews[dataRow], g_dataFileViews[dataRow] + dataSize);

    // The room that the old record leaves for reuse; an unused or negative entry leaves none.
    int32_t oldLength = old.offset < 0 || old.length < 0 ? 0 : old.length;
    if (old.offset >= 0 && int64_t{old.offset} + oldLength > dataSize)
        oldLength = 0; // a corrupt entry has no room to reuse
    IndexEntry entry{};
    bool dataChanged = true;
    // With an old record of 100 bytes, a new one of 80 overwrites it in place, while one of 120
    // goes to the end of the file and the old bytes stay behind unreferenced.
    if (length > oldLength)
    {
        // Offsets in the index are signed 32-bit, so a record beyond that limit could not be
        // addressed.
        if (int64_t{dataSize} + length > INT32_MAX)
        {
            LogError("WriteIndexedRecord(): %s would grow past 2 GB; kept for this session only",
                     g_dataFiles[dataRow].name);
            return false;
        }
        entry = {dataSize, length, extra};
        records.insert(records.end(), data, data + length);
    }
    else if (length <= 0)
    {
        // Written in the form that lookups take for an unused entry. The data file needs no
        // change, so it is not rewritten.
        entry = {-1, 0, extra};
        dataChanged = false;
    }
    else
    {
        entry = {old.offset, length, extra};
        std::memcpy(records.data() + old.offset, data, static_cast<size_t>(length));
    }
    uint8_t* at = index.data() + int64_t{n} * kIndexEntrySize;
    WriteLe32(at, static_cast<uint32_t>(entry.offset));
    WriteLe32(at + 4, static_cast<uint32_t>(entry.length));
    WriteLe32(at + 8, entry.extra);

    // The data first: until the index is replaced, it still points at the old bytes, which stay.
    const std::string indexPath = FileManager::ResolvePath(g_dataFileMaps[indexRow].GetPath());
    const std::string dataPath = FileManager::ResolvePath(g_dataFileMaps[dataRow].GetPath());
    int errorCode = 0;
    // On failure the overlay is kept on purpose, so lookups go on serving the new record.
    if (dataChanged && !platform::ReplaceFileAtomically(dataPath, records, &errorCode))
    {
        LogError("WriteIndexedRecord(): cannot rewrite '%s' (%s); the record is kept for this session only",
                 dataPath.c_str(), std::strerror(errorCode));
        return false;
    }
    if (!platform::ReplaceFileAtomically(indexPath, index, &errorCode))
    {
        LogError("WriteIndexedRecord(): cannot rewrite '%s' (%s); the record is kept for this session only",
                 indexPath.c_str(), std::strerror(errorCode));
        return false;
    }
    // The old views still show the previous contents, so both rows have to be mapped afresh before
    // the overlay can go.
    UnmapRow(indexRow);
    UnmapRow(dataRow);
    MapRow(indexRow);
    MapRow(dataRow);
    // Dropped last: from here on the mapped files serve the record. A removed record likewise
    // comes from the index as an unused entry.
    S().overlays[indexRow].erase(n);
    ++S().overlayChanges;
    return true;
}

// Checks a picture before it is stored. The record's size is worked out from the data, and length
// matters only as -1, which removes the entry.
bool WriteArtRecord(const uint8_t* data, size_t available, int32_t artId, int32_t length, uint32_t extra)
{
    if (artId < 0 || artId > 0xFFFF)
        return false;
    if (length == -1)
        return WriteIndexedRecord(datarow::kArtIndex, datarow::kArt, artId, extra, nullptr, 0);
    if (data == nullptr)
        return false;
    int64_t recordLength = 0;
    // Land pictures have a fixed size and no header.
    if (artId < 0x4000)
        recordLength = 2048;
    else
    {
        if (available < 8)
        {
            LogError("WriteArtRecord(): art %d: %zu bytes hold no header", artId, available);
            return false;
        }
        const int32_t header = ReadInt32(data);
        // Bytes 6 and 7 hold the height, low byte first. The size is the first field plus two
        // bytes for each row plus 8: with 1000 in the first field and a height of 44 that is 1000
        // + 88 + 8 = 1096.
        const int64_t height = data[6] | (data[7] << 8);
        recordLength = int64_t{header} + 2 * height + 8;
    }
    // The first field comes from the sender and may be negative or too large, so the sum is kept
    // in 64 bits and tested against both ends.
    if (recordLength <= 0 || recordLength > static_cast<int64_t>(available))
    {
        LogError("WriteArtRecord(): art %d: record of %lld bytes does not fit the %zu bytes sent", artId,
                 static_cast<long long>(recordLength), available);
        return false;
    }
    const std::span<const uint8_t> record(data, static_cast<size_t>(recordLength));
    // Decoded once as a trial, so that a picture that cannot be read does not replace a good one
    // on disk.
    if (artId < 0x4000 ? !ReadLandArt(record) : !ReadStaticArt(record))
    {
        LogError("WriteArtRecord(): art %d is not a valid picture; refused", artId);
        return false;
    }
    return WriteIndexedRecord(datarow::kArtIndex, datarow::kArt, artId, extra, data,
                              static_cast<int32_t>(recordLength));
}

void SelectAlternateAnimFile(uint8_t selector)
{
    // A selector outside 0 to 4, such as 7, falls back to the standard animation files.
    g_altAnimFileSelector = selector <= 4 ? selector : 0;
}

// Takes its limits from the two count arrays, so they have to be filled first, and it must be
// called again when they change.
void LoadPatchLists()
{
    for (int facet = 0; facet < kFacetCount; ++facet)
        ReadPatchList("stadifl%d.mul", facet, g_staticsPatchCounts[facet], g_staticsPatchLists[facet]);
    for (int facet = 0; facet < kFacetCount; ++facet)
        ReadPatchList("mapdifl%d.mul", facet, g_mapPatchCounts[facet], g_mapPatchLists[facet]);
    // The remembered answer belongs to the old lists.
    S().mapPatchCache = {};
}

// Gives the block's position in the list file, or -1 when the block has no patch. A facet out of
// range is fatal.
int32_t LookupStaticsPatch(int32_t block, int facet)
{
    CheckFacet(facet);
    const auto found = g_staticsPatchLists[facet].find(block);
    return found == g_staticsPatchLists[facet].end() ? -1 : found->second;
}

int32_t LookupMapPatch(int32_t block, int facet)
{
    auto& cache = S().mapPatchCache;
    // Repeated questions about one block skip the map search. "No patch" is remembered too, as -1.
    if (cache.facet == facet && cache.block == block)
        return cache.result;
    CheckFacet(facet);
    const auto found = g_mapPatchLists[facet].find(block);
    cache = {facet, block, found == g_mapPatchLists[facet].end() ? -1 : found->second};
    return cache.result;
}
