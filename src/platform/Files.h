#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace platform
{

struct FileStatus
{
    bool isDirectory = false;
    uint64_t size = 0;
    int64_t modifiedSeconds = 0;
};

// Status of a path; nullopt when it does not exist or cannot be read (errorCode gets errno).
[[nodiscard]] std::optional<FileStatus> StatPath(const std::string& path, int* errorCode = nullptr);

struct DirectoryEntry
{
    std::string name;
    bool isDirectory = false;
};

// The entries of a directory, without "." and ".."; false when it cannot be listed.
[[nodiscard]] bool ListDirectory(const std::string& directory, std::vector<DirectoryEntry>& entries);

// The process's current directory without a trailing separator; empty when it cannot be read.
[[nodiscard]] std::string CurrentDirectory(int* errorCode = nullptr);

[[nodiscard]] bool MakeDirectory(const std::string& path, int* errorCode = nullptr);

// A read-only view of a whole file, kept until the object is closed or destroyed.
class MappedView
{
public:
    enum class Failure
    {
        None,
        Open,    // the file could not be opened
        Mapping, // the file is empty or the mapping failed
        Memory,  // no address space for the view
    };

    MappedView() = default;
    MappedView(const MappedView&) = delete;
    MappedView& operator=(const MappedView&) = delete;
    MappedView(MappedView&& other) noexcept;
    MappedView& operator=(MappedView&& other) noexcept;
    ~MappedView();

    // Maps the whole file; on failure the view stays closed and errorCode gets the errno value.
    [[nodiscard]] Failure Open(const std::string& path, int& errorCode);
    void Close();

    [[nodiscard]] bool IsOpen() const { return m_data != nullptr; }
    [[nodiscard]] const uint8_t* Data() const { return m_data; }
    [[nodiscard]] size_t Size() const { return m_size; }
    [[nodiscard]] std::span<const uint8_t> Bytes() const { return {m_data, m_size}; }

private:
    const uint8_t* m_data = nullptr;
    size_t m_size = 0;
};

// Writes the bytes to a temporary file beside the path, flushes it and renames it over the path, so that
// a failed or interrupted write never loses the old file.
[[nodiscard]] bool ReplaceFileAtomically(const std::string& path, std::span<const uint8_t> bytes,
                                         int* errorCode = nullptr);

// Reads a whole file; false when it cannot be opened or read.
[[nodiscard]] bool ReadWholeFile(const std::string& path, std::vector<uint8_t>& bytes,
                                 int* errorCode = nullptr);

} // namespace platform
