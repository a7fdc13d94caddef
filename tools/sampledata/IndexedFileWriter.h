#pragma once

#include "sampledata/ByteWriter.h"

#include <cstdint>
#include <span>

namespace sampledata
{

// Builds an index file of 12-byte entries {offset, length, extra} and its data file. Entries that are
// never set are written as {-1, 0, 0}, "no record".
class CIndexedFileWriter
{
public:
    // Appends the record's bytes to the data file and points entry n at them.
    void Put(uint32_t n, std::span<const uint8_t> record, uint32_t extra = 0);
    // Makes the index at least this many entries long (trailing holes included).
    void Reserve(uint32_t entryCount);

    [[nodiscard]] Bytes IndexBytes() const;
    [[nodiscard]] const Bytes& DataBytes() const { return m_data; }

private:
    struct Entry
    {
        int32_t offset = -1;
        int32_t length = 0;
        uint32_t extra = 0;
    };
    std::vector<Entry> m_entries;
    Bytes m_data;
};

} // namespace sampledata
