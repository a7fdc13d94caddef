#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

// A tag: four ASCII characters compared as one value, the first character highest.
[[nodiscard]] constexpr uint32_t MakeIffTag(const char (&text)[5])
{
    return (uint32_t(uint8_t(text[0])) << 24) | (uint32_t(uint8_t(text[1])) << 16) |
           (uint32_t(uint8_t(text[2])) << 8) | uint32_t(uint8_t(text[3]));
}

// Walks a file of forms and chunks (big-endian sizes and tags) that is loaded whole into memory. It never
// owns the bytes. Blocks are entered only when they lie wholly inside the block that holds them (and the
// buffer), and nothing is read outside the open chunk.
class CIffReader
{
public:
    static constexpr int kMaxDepth = 64;

    struct OpenBlock
    {
        size_t start = 0; // "FORM" of a form, the tag of a chunk
        uint32_t size = 0;
        std::array<char, 4> tag{};
        uint32_t zero = 0;
    };

    explicit CIffReader(std::span<const uint8_t> buffer);

    // The file's name, for log lines.
    void SetName(const char* name);

    // The tag at the read position; 0 when fewer than four bytes are left in the open block.
    [[nodiscard]] uint32_t PeekTag() const;
    // "FORM" at the read position and, for a non-zero type, that form type.
    [[nodiscard]] bool IsForm(uint32_t type) const;
    [[nodiscard]] bool IsTag(uint32_t tag) const;

    // Push the block and move past its header; false (nothing changed) when the tag does not match, the
    // block would end past the block that holds it, or kMaxDepth blocks are open already.
    [[nodiscard]] bool EnterForm(uint32_t type);
    [[nodiscard]] bool EnterChunk(uint32_t tag);
    // Pop the innermost block and move to its end (a chunk of odd size has one pad byte). With check set, a
    // chunk not read exactly to its end is logged. False when nothing is open.
    bool ExitChunk(uint32_t tag, bool check);
    bool ExitForm(uint32_t type);

    // A block is open and the read position is exactly at its end.
    [[nodiscard]] bool AtEnd() const;
    // Bytes from the read position to the innermost block's end; 0 when nothing is open.
    [[nodiscard]] uint32_t Remaining() const;

    // The zero-terminated string at the read position; nothing when no terminator lies inside the open block.
    [[nodiscard]] std::optional<std::string> ReadString();
    // Four bytes as a signed value; nothing when fewer than four bytes remain in the open block.
    [[nodiscard]] std::optional<int32_t> ReadInt32(bool bigEndian);
    // The bytes from the read position to the innermost block's end.
    [[nodiscard]] std::span<const uint8_t> GetChunkData() const;
    // Moves the read position by count bytes inside the open block; false (nothing moved) past its end.
    bool Skip(uint32_t count);

    // Enters each chunk of the open form in turn, calls visit with its tag and leaves it again, checking that
    // it was read to its end when visit answers true; nested forms are passed over. Stops at the form's end
    // or at a block that cannot be entered.
    void ForEachChunk(const std::function<bool(uint32_t tag)>& visit);

    [[nodiscard]] size_t GetPosition() const { return m_position; }
    [[nodiscard]] int GetDepth() const { return m_depth; }

private:
    // The end of the innermost block (start + 8 + size), or the buffer's end when nothing is open.
    [[nodiscard]] size_t ContainerEnd() const;
    [[nodiscard]] uint32_t ReadBigEndian32(size_t at) const;
    [[nodiscard]] bool Push(uint32_t size, uint32_t tag, size_t headerSize);

    std::string m_name;
    std::span<const uint8_t> m_buffer;
    size_t m_position = 0;
    uint32_t m_formSize = 0;
    uint32_t m_chunkSize = 0;
    std::array<OpenBlock, kMaxDepth> m_stack{};
    int m_depth = 0;
};

// A whole file found through the file manager, for reading with CIffReader; empty when it cannot be read.
[[nodiscard]] std::vector<uint8_t> LoadIffFile(const char* name);
