/*
 * Walks nested IFF blocks in a byte buffer with one cursor and a stack of open blocks. Entering a
 * form or chunk checks its size against the block that holds it, pushes it and moves past its
 * header. Reads are limited to the innermost open block, and leaving a block moves the cursor to
 * its end however much was read. Callers must pair each successful enter with one exit, innermost
 * first.
 */
#include "data/IffReader.h"

#include "core/FileManager.h"
#include "core/Log.h"
#include "core/Memory.h"

#include <cstring>

namespace
{

constexpr uint32_t kFormTag = MakeIffTag("FORM");

std::string TagText(uint32_t tag)
{
    std::string text(4, ' ');
    for (int i = 0; i < 4; ++i)
    {
        const char c = static_cast<char>(tag >> (24 - 8 * i));
        // Unprintable bytes become '?', so a damaged tag cannot garble the log.
        text[static_cast<size_t>(i)] = (c >= 32 && c < 127) ? c : '?';
    }
    return text;
}

} // namespace

// The bytes are not copied: they must outlive the reader and the spans it returns.
CIffReader::CIffReader(std::span<const uint8_t> buffer) : m_buffer(buffer) {}

void CIffReader::SetName(const char* name)
{
    m_name = name != nullptr ? name : "";
}

size_t CIffReader::ContainerEnd() const
{
    if (m_depth == 0)
        return m_buffer.size();
    const OpenBlock& block = m_stack[static_cast<size_t>(m_depth - 1)];
    // The size leaves out the 8 bytes of tag and size, so a block at 12 with size 6 ends at 26.
    return block.start + 8 + block.size;
}

// Does no bounds check; callers test the range first.
uint32_t CIffReader::ReadBigEndian32(size_t at) const
{
    return (uint32_t(m_buffer[at]) << 24) | (uint32_t(m_buffer[at + 1]) << 16) |
           (uint32_t(m_buffer[at + 2]) << 8) | uint32_t(m_buffer[at + 3]);
}

// Zero means that fewer than four bytes are left, or that the tag itself is zero.
uint32_t CIffReader::PeekTag() const
{
    if (m_position + 4 > ContainerEnd())
        return 0;
    return ReadBigEndian32(m_position);
}

bool CIffReader::IsForm(uint32_t type) const
{
    // Twelve bytes cover the "FORM" tag, the size and the form type.
    if (m_position + 12 > ContainerEnd() || ReadBigEndian32(m_position) != kFormTag)
        return false;
    return type == 0 || ReadBigEndian32(m_position + 8) == type;
}

bool CIffReader::IsTag(uint32_t tag) const
{
    return tag != 0 && m_position + 8 <= ContainerEnd() && ReadBigEndian32(m_position) == tag;
}

// On failure neither the cursor nor the stack has changed. headerSize is 12 for a form and 8 for a
// chunk, but the end is counted from start + 8 in both cases.
bool CIffReader::Push(uint32_t size, uint32_t tag, size_t headerSize)
{
    const size_t limit = ContainerEnd();
    // The 64-bit sum keeps a size near 2^32 from wrapping round and passing the test.
    if (uint64_t{m_position} + 8 + size > limit)
    {
        LogError("%s: block '%s' at %zu claims %u bytes, past the end of what holds it (%zu); not read",
                 m_name.c_str(), TagText(tag).c_str(), m_position, size, limit);
        return false;
    }
    if (m_depth >= kMaxDepth)
    {
        LogError("%s: block '%s' at %zu nests deeper than %d blocks; not read", m_name.c_str(),
                 TagText(tag).c_str(), m_position, kMaxDepth);
        return false;
    }
    OpenBlock& block = m_stack[static_cast<size_t>(m_depth++)];
    block.start = m_position;
    block.size = size;
    for (int i = 0; i < 4; ++i)
        block.tag[static_cast<size_t>(i)] = static_cast<char>(tag >> (24 - 8 * i));
    block.zero = 0;
    m_position += headerSize;
    return true;
}

bool CIffReader::EnterForm(uint32_t type)
{
    if (!IsForm(type))
        return false;
    const uint32_t size = ReadBigEndian32(m_position + 4);
    // The size counts the form type, so a form is never smaller than four bytes.
    if (size < 4)
    {
        LogError("%s: form at %zu is too small to hold its type; not read", m_name.c_str(), m_position);
        return false;
    }
    if (!Push(size, ReadBigEndian32(m_position + 8), 12))
        return false;
    // Set only on success, and not put back to the outer form's size when this one is left.
    m_formSize = size;
    return true;
}

bool CIffReader::EnterChunk(uint32_t tag)
{
    if (!IsTag(tag))
        return false;
    const uint32_t size = ReadBigEndian32(m_position + 4);
    if (!Push(size, tag, 8))
        return false;
    m_chunkSize = size;
    return true;
}

bool CIffReader::ExitChunk(uint32_t tag, bool check)
{
    if (m_depth == 0)
        return false;
    // Popped first, so that ContainerEnd below gives the end of the holder and not of this chunk.
    const OpenBlock block = m_stack[static_cast<size_t>(--m_depth)];
    const size_t end = block.start + 8 + block.size;
    // A mismatch is only logged; the cursor goes to the chunk's end regardless. The tag serves the
    // message and is not compared with the open block.
    if (check && m_position != end)
        LogMessage("%s: chunk '%s' at %zu read to %zu, not to its end %zu", m_name.c_str(),
                   TagText(tag).c_str(), block.start, m_position, end);
    // The pad byte of an odd chunk may be missing at the very end of what holds it.
    const size_t padded = end + (block.size & 1u);
    // A chunk at 12 with size 5 ends at 25 and the cursor goes to 26, or stays at 25 if the holder
    // ends there.
    m_position = padded <= ContainerEnd() ? padded : end;
    return true;
}

bool CIffReader::ExitForm(uint32_t /*type*/)
{
    if (m_depth == 0)
        return false;
    const OpenBlock block = m_stack[static_cast<size_t>(--m_depth)];
    // Skips whatever was left unread inside, which is how ForEachChunk steps over nested forms.
    m_position = block.start + 8 + block.size;
    return true;
}

bool CIffReader::AtEnd() const
{
    // False while no block is open, even at the end of the buffer.
    return m_depth > 0 && m_position == ContainerEnd();
}

uint32_t CIffReader::Remaining() const
{
    if (m_depth == 0)
        return 0;
    const size_t end = ContainerEnd();
    return m_position < end ? static_cast<uint32_t>(end - m_position) : 0;
}

std::optional<std::string> CIffReader::ReadString()
{
    const std::span<const uint8_t> data = GetChunkData();
    const void* terminator = data.empty() ? nullptr : std::memchr(data.data(), 0, data.size());
    // Without a terminator in the rest of the block nothing is consumed.
    if (terminator == nullptr)
        return std::nullopt;
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(terminator) - data.data());
    std::string text(reinterpret_cast<const char*>(data.data()), length);
    m_position += length + 1;
    return text;
}

// Assembles the value from single bytes, so the cursor needs no alignment. With fewer than four
// bytes left it does not move.
std::optional<int32_t> CIffReader::ReadInt32(bool bigEndian)
{
    if (Remaining() < 4)
        return std::nullopt;
    const uint8_t* p = m_buffer.data() + m_position;
    const uint32_t value =
        bigEndian ? (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]
                  : (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
    m_position += 4;
    return static_cast<int32_t>(value);
}

std::span<const uint8_t> CIffReader::GetChunkData() const
{
    // The start is clamped because subspan is undefined for an offset past the end. The view
    // covers what is left from the cursor, which stays put, and is empty when no block is open.
    return m_buffer.subspan(m_position < m_buffer.size() ? m_position : m_buffer.size(), Remaining());
}

bool CIffReader::Skip(uint32_t count)
{
    if (count > Remaining())
        return false;
    m_position += count;
    return true;
}

// Must be called inside an open block to end by AtEnd; at top level it ends when PeekTag returns
// 0. Nested forms are not visited. visit must close any block it opens, because ExitChunk pops
// whatever is on top.
void CIffReader::ForEachChunk(const std::function<bool(uint32_t tag)>& visit)
{
    while (!AtEnd())
    {
        const uint32_t tag = PeekTag();
        if (tag == 0)
            return;
        if (IsForm(0))
        {
            // A failed enter leaves the cursor in place, so going on would loop forever.
            if (!EnterForm(0))
                return;
            ExitForm(0);
            continue;
        }
        if (!EnterChunk(tag))
            return;
        const bool checkReadToEnd = visit(tag);
        ExitChunk(tag, checkReadToEnd);
    }
}

std::vector<uint8_t> LoadIffFile(const char* name)
{
    void* buffer = nullptr;
    const int32_t size = FileManager::LoadFile(name, &buffer);
    std::vector<uint8_t> bytes;
    // A failed load or an empty file gives an empty vector. The bytes are copied, so the loader's
    // buffer can be freed below.
    if (size > 0 && buffer != nullptr)
        bytes.assign(static_cast<const uint8_t*>(buffer), static_cast<const uint8_t*>(buffer) + size);
    MemFree(buffer);
    return bytes;
}
