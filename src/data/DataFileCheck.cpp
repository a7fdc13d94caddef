/*
 * Walks through all mapped data files once and reports what is absent or damaged. Each row is
 * first tested for presence and a usable view, then for whole records, then for its contents: map
 * rows cell by cell, index rows entry by entry against the data file in the following row.
 * Findings go to the log, and those of required files are also gathered into a single message box.
 * It reads the presence flags and views that OpenDataFiles sets, so it has to run after all rows
 * are mapped. Nothing is repaired or disabled here.
 */
#include "data/DataFileCheck.h"

#include "core/Log.h"
#include "data/DataFiles.h"
#include "platform/MessageBox.h"
#include "render/ImageFormats.h"

#include <cstring>
#include <span>
#include <string>

namespace
{

constexpr int32_t kStaticRecordSize = 7;
constexpr int32_t kCellsPerBlock = 64;
constexpr uint16_t kLastLandGraphic = 0x3FFF;
// Art entries below this number are land tiles and the rest are statics; the two have different
// record formats.
constexpr int32_t kFirstStaticArt = 0x4000;

// What the client does without each optional row (the required rows end start-up when missing).
// clang-format off
constexpr const char* kWithout[kDataFileCount] = {
    "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "", "",
    "facet 0 shows its statics as stored", "facet 0 shows its statics as stored",
    "facet 1 shows its statics as stored", "facet 1 shows its statics as stored",
    "facet 2 shows its statics as stored", "facet 2 shows its statics as stored",
    "facet 3 shows its statics as stored", "facet 3 shows its statics as stored",
    "facet 4 shows its statics as stored", "facet 4 shows its statics as stored",
    "facet 0 shows its land as stored", "facet 1 shows its land as stored", "facet 2 shows its land as stored",
    "facet 3 shows its land as stored", "facet 4 shows its land as stored",
    "facet 2 has no land", "facet 2 has no statics", "facet 2 has no statics",
    "bodies of the second animation files fall back on anim.mul",
    "bodies of the second animation files fall back on anim.mul",
    "bodies of the third animation files fall back on anim.mul",
    "bodies of the third animation files fall back on anim.mul",
    "facet 3 has no land", "facet 3 has no statics", "facet 3 has no statics",
    "bodies of the fourth animation files fall back on anim.mul",
    "bodies of the fourth animation files fall back on anim.mul",
    "facet 4 has no land", "facet 4 has no statics", "facet 4 has no statics",
    "bodies of the fifth animation files fall back on anim.mul",
    "bodies of the fifth animation files fall back on anim.mul",
};
// clang-format on

std::span<const uint8_t> RowBytes(int row)
{
    // An unmapped row becomes an empty span, so the size checks below see zero bytes instead of a
    // null pointer.
    if (g_dataFileViews[row] == nullptr)
        return {};
    return {g_dataFileViews[row], static_cast<size_t>(g_dataFileMaps[row].GetSize())};
}

// Copies the entry out, so its position in the file needs no alignment. There is no bounds check:
// n must be below the number of whole entries.
IndexEntry EntryAt(std::span<const uint8_t> index, size_t n)
{
    IndexEntry entry{};
    std::memcpy(&entry, index.data() + n * kIndexEntrySize, sizeof entry);
    return entry;
}

// Rows 33, 40 and 45 are staidx2 to staidx4 in g_dataFiles. In the stadif block index and data
// rows alternate, with the indexes on the odd rows. Reordering that table breaks these numbers.
bool IsStaticsPair(int indexRow)
{
    return indexRow == datarow::kStaticsIndex0 || indexRow == 33 || indexRow == 40 || indexRow == 45 ||
           (indexRow >= datarow::kStaticsDiffIndex0 && indexRow < datarow::kMapDiff0 && indexRow % 2 == 1);
}

// Rows 32, 39 and 44 are map2 to map4; the mapdif files stand in one run, one for each facet.
bool IsMapRow(int row)
{
    return row == datarow::kMap0 || row == 32 || row == 39 || row == 44 ||
           (row >= datarow::kMapDiff0 && row < datarow::kMapDiff0 + kFacetCount);
}

// A block is 8 by 8 cells, so the two position bytes must lie in 0 to 7. A record of 14 bytes
// holds two statics, while one of 15 is rejected outright.
bool IsStaticsRecordSound(std::span<const uint8_t> record)
{
    if (record.size() % kStaticRecordSize != 0)
        return false;
    for (size_t at = 0; at < record.size(); at += kStaticRecordSize)
        if (record[at + 2] > 7 || record[at + 3] > 7)
            return false;
    return true;
}

// Whether the record an entry points at is sound in the terms of its file's format.
bool IsRecordSound(int indexRow, int32_t n, std::span<const uint8_t> record, uint32_t extra)
{
    if (IsStaticsPair(indexRow))
        return IsStaticsRecordSound(record);
    // Land art has a fixed size, so its length is the whole test; static art has inner structure
    // that must be walked.
    if (indexRow == datarow::kArtIndex)
        return n < kFirstStaticArt ? record.size() >= size_t{kLandPixelCount} * 2
                                   : IsReadableStaticArt(record);
    if (indexRow == datarow::kGumpIndex)
        return IsReadableGumpArt(record, extra);
    // The remaining pairs have no structure test here, so true only means that nothing was
    // examined.
    return true;
}

// Returns a short account of the damage, or an empty text when the row is sound.
std::string CheckRow(int row)
{
    const DataFileEntry& entry = g_dataFiles[row];
    const std::span<const uint8_t> bytes = RowBytes(row);
    // Holds one finding at a time: a later check overwrites an earlier one. The message box
    // therefore names the last kind of damage, while the log has a line for each.
    std::string damage;
    if (entry.recordSize > 0 && bytes.size() % static_cast<size_t>(entry.recordSize) != 0)
    {
        LogError("%s: %zu bytes, not a whole number of %d-byte records; the last %zu bytes are not read",
                 entry.name, bytes.size(), entry.recordSize,
                 bytes.size() % static_cast<size_t>(entry.recordSize));
        damage = "it ends inside a record";
    }
    if (IsMapRow(row))
    {
        const size_t blocks = bytes.size() / kMapBlockSize;
        size_t bad = 0;
        for (size_t block = 0; block < blocks; ++block)
        {
            // A block is 4 bytes of header followed by 64 cells of 3 bytes, 196 in all.
            const uint8_t* cells = bytes.data() + block * kMapBlockSize + 4;
            for (int32_t cell = 0; cell < kCellsPerBlock; ++cell)
            {
                // The graphic is the first two bytes of a cell, low byte first: 0x00 0x40 reads as
                // 0x4000, one past the last land graphic.
                if ((cells[cell * 3] | (cells[cell * 3 + 1] << 8)) > kLastLandGraphic)
                {
                    ++bad;
                    // One bad cell is enough; the count is of blocks, not of cells.
                    break;
                }
            }
        }
        if (bad > 0)
        {
            LogError("%s: %zu of its %zu blocks name land graphics past 0x3FFF; those cells show no land",
                     entry.name, bad, blocks);
            damage = std::to_string(bad) + " blocks name land graphics that do not exist";
        }
    }
    // Relies on the table order, in which each index row is followed directly by its data row.
    const int dataRow = row + 1;
    if (entry.recordSize != kIndexEntrySize || IsMapRow(row) || dataRow >= kDataFileCount ||
        g_dataFileViews[dataRow] == nullptr)
        return damage;
    const std::span<const uint8_t> data = RowBytes(dataRow);
    const size_t count = bytes.size() / kIndexEntrySize;
    size_t outside = 0;
    size_t broken = 0;
    for (size_t n = 0; n < count; ++n)
    {
        const IndexEntry index = EntryAt(bytes, n);
        // A negative offset or zero length marks an unused entry, which is no damage.
        // GetIndexedRecord draws the same line.
        if (index.offset < 0 || index.length == 0)
            continue;
        // The negative length is ruled out before the cast, which would make it huge. The sum is
        // taken in 64 bits because offset 2000000000 plus length 500000000 does not fit in an
        // int32_t.
        if (index.length < 0 ||
            static_cast<uint64_t>(index.offset) + static_cast<uint64_t>(index.length) > data.size())
            ++outside;
        else if (!IsRecordSound(
                     row, static_cast<int32_t>(n),
                     data.subspan(static_cast<size_t>(index.offset), static_cast<size_t>(index.length)),
                     index.extra))
            ++broken;
    }
    if (outside > 0)
    {
        LogError("%s: %zu of its %zu entries point past the end of %s (%zu bytes); they serve no record",
                 entry.name, outside, count, g_dataFiles[dataRow].name, data.size());
        damage = std::to_string(outside) + " entries point past the end of " + g_dataFiles[dataRow].name;
    }
    if (broken > 0)
    {
        LogError("%s: %zu of the records its entries point at cannot be read; they are not drawn",
                 g_dataFiles[dataRow].name, broken);
        damage = std::to_string(broken) + " records of " + g_dataFiles[dataRow].name + " cannot be read";
    }
    return damage;
}

} // namespace

void CheckDataFiles()
{
    std::string report;
    for (int row = 0; row < kDataFileCount; ++row)
    {
        const DataFileEntry& entry = g_dataFiles[row];
        if (!entry.required && !entry.present)
        {
            LogMessage("%s: not found; %s", entry.name, kWithout[row]);
            continue;
        }
        // An optional file of zero bytes still counts as present in OpenDataFiles, so it gets here
        // with no view.
        if (!entry.required && g_dataFileViews[row] == nullptr)
        {
            LogError("%s: empty or unreadable; %s", entry.name, kWithout[row]);
            continue;
        }
        const std::string damage = CheckRow(row);
        // Broken data records are found while checking the index row, so the box lists them under
        // the index file's name and mentions the data file in the text.
        if (entry.required && !damage.empty())
            report += std::string("\n") + entry.name + ": " + damage + ".";
    }
    // Shown once after the loop, so several damaged files share one box.
    if (!report.empty())
        platform::ShowMessageBox("File Error",
                                 "Some game data files are damaged; what they hold is drawn in part or not "
                                 "at all:" +
                                     report,
                                 platform::MessageBoxIcon::Warning);
}
