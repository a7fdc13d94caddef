#pragma once

#include "core/FileManager.h"
#include "core/Log.h"
#include "data/DataFiles.h"
#include "sampledata/SampleData.h"
#include "support/ExitTrap.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace datatest
{

using testsupport::ExitCalled;

// Data tests stop a fatal exit without running the exit list.
class ExitTrap : public testsupport::ExitTrap
{
public:
    ExitTrap() : testsupport::ExitTrap(ExitList::Skip) {}
};

inline std::filesystem::path MakeTempDir(const std::string& tag)
{
    std::random_device random;
    auto path = std::filesystem::temp_directory_path() /
                ("zq-data-" + tag + "-" + std::to_string(random()) + std::to_string(random()));
    std::filesystem::create_directories(path);
    return path;
}

// A directory removed when the process ends. Its own destructor does it: an exit handler registered while
// the static is made would run after the static is gone.
struct RemovedAtExit
{
    std::filesystem::path path;
    ~RemovedAtExit()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

// The generated sample data, written once per test process.
inline const std::filesystem::path& SampleDirectory()
{
    static const RemovedAtExit directory{
        []
        {
            auto path = MakeTempDir("sample");
            std::string error;
            if (!sampledata::WriteSampleData(path.string(), sampledata::BuildSampleData(), error))
                ADD_FAILURE() << error;
            return path;
        }()};
    return directory.path;
}

inline void WriteFile(const std::filesystem::path& path, std::string_view bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline void WriteFile(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    WriteFile(path, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

// A directory that a test may change, removed at the end.
class DataDirectory
{
public:
    // A copy of the sample data, or an empty directory.
    explicit DataDirectory(bool withSampleData = true) : m_path(MakeTempDir("copy"))
    {
        if (withSampleData)
            std::filesystem::copy(SampleDirectory(), m_path, std::filesystem::copy_options::recursive);
    }
    DataDirectory(const DataDirectory&) = delete;
    DataDirectory& operator=(const DataDirectory&) = delete;
    ~DataDirectory()
    {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    [[nodiscard]] const std::filesystem::path& Path() const { return m_path; }
    void Write(const std::string& name, std::string_view bytes) const { WriteFile(m_path / name, bytes); }
    void Write(const std::string& name, const std::vector<uint8_t>& bytes) const
    {
        WriteFile(m_path / name, bytes);
    }
    void Remove(const std::string& name) const { std::filesystem::remove(m_path / name); }

private:
    std::filesystem::path m_path;
};

// Points the file manager at a directory with "-r".
inline void UseDataDirectory(const std::filesystem::path& directory)
{
    FileManager::Shutdown();
    const std::string argument = "-r" + directory.string();
    const char* argv[] = {"client", argument.c_str()};
    FileManager::SetCommandLine(2, argv);
    FileManager::Init();
}

// Opens the data files of a directory; closes them at the end.
class OpenedDataFiles
{
public:
    explicit OpenedDataFiles(const std::filesystem::path& directory)
    {
        UseDataDirectory(directory);
        InitDataFiles();
        OpenDataFiles();
    }
    OpenedDataFiles(const OpenedDataFiles&) = delete;
    OpenedDataFiles& operator=(const OpenedDataFiles&) = delete;
    ~OpenedDataFiles()
    {
        CloseDataFiles();
        ResetDataFilesForTests();
        FileManager::Shutdown();
    }
};

// Little-endian bytes for hand-made records.
inline void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

inline std::vector<uint8_t> IndexBytes(std::initializer_list<IndexEntry> entries)
{
    std::vector<uint8_t> bytes;
    for (const IndexEntry& entry : entries)
    {
        Put32(bytes, static_cast<uint32_t>(entry.offset));
        Put32(bytes, static_cast<uint32_t>(entry.length));
        Put32(bytes, entry.extra);
    }
    return bytes;
}

} // namespace datatest
