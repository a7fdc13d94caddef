/*
 * Collects records in one growing data buffer and keeps an index entry for each number, so records
 * may be put in any order.
 */
#include "sampledata/IndexedFileWriter.h"

namespace sampledata
{

void CIndexedFileWriter::Put(uint32_t n, std::span<const uint8_t> record, uint32_t extra)
{
    // Putting the same number again points the entry at the new bytes; the old ones stay in the
    // data.
    Reserve(n + 1);
    Entry& entry = m_entries[n];
    entry.offset = static_cast<int32_t>(m_data.size());
    entry.length = static_cast<int32_t>(record.size());
    entry.extra = extra;
    m_data.insert(m_data.end(), record.begin(), record.end());
}

void CIndexedFileWriter::Reserve(uint32_t entryCount)
{
    // Only ever grows, so existing entries are kept.
    if (m_entries.size() < entryCount)
        m_entries.resize(entryCount);
}

Bytes CIndexedFileWriter::IndexBytes() const
{
    Bytes bytes;
    bytes.reserve(m_entries.size() * 12);
    CByteWriter writer(bytes);
    for (const Entry& entry : m_entries)
    {
        writer.Put32(static_cast<uint32_t>(entry.offset));
        writer.Put32(static_cast<uint32_t>(entry.length));
        writer.Put32(entry.extra);
    }
    return bytes;
}

} // namespace sampledata
