/*
 * Gives the fuzz targets a private directory, a file manager that points at it, and helpers to cut
 * an input apart or lay it over sample data. The log and the backend are set up during static
 * initialisation; the directory and the sample files are made on first use and then kept for the
 * whole process. A target typically writes its input with WriteScratchFile and then maps it with
 * ReloadDataRow. Data rows, their views and the file manager are global state that survives from
 * one input to the next, so a target has to unload or reset what it changed.
 */
#include "FuzzSupport.h"

#include "core/FileManager.h"
#include "core/Log.h"
#include "data/DataFiles.h"
#include "platform/Backend.h"
#include "platform/headless/HeadlessBackend.h"
#include "sampledata/SampleData.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

namespace fuzzsupport
{

namespace
{

// The headless backend without its message boxes: they would be written and kept, one per damaged input.
class CQuietBackend final : public platform::headless::CHeadlessBackend
{
public:
    void ShowMessageBox(const std::string&, const std::string&, platform::MessageBoxIcon) override {}
};

// Every target links this file: the log is silenced and the quiet backend installed before the first input.
const bool g_silenced = []
{
    SetLogSilenced(true);
    platform::SetBackend(std::make_unique<CQuietBackend>());
    return true;
}();

struct Scratch
{
    std::string path;
    ~Scratch()
    {
        // The error code overload keeps a failed removal from throwing out of a destructor at
        // process exit.
        std::error_code ignored;
        std::filesystem::remove_all(path, ignored);
    }
};

const std::string& ScratchPath()
{
    // The lambda's result is constructed directly in the static. A temporary copy would delete the
    // new directory in its own destructor.
    static const Scratch scratch = []
    {
        const char* tmp = std::getenv("TMPDIR");
        std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/zq-fuzz-XXXXXX";
        // mkdtemp replaces the six X characters in place and needs them at the very end, so the
        // slash that lets callers append a bare file name is added only afterwards.
        if (mkdtemp(pattern.data()) == nullptr)
            std::abort();
        pattern += '/';
        return Scratch{pattern};
    }();
    return scratch.path;
}

} // namespace

const std::string& ScratchDirectory()
{
    static const bool started = []
    {
        // ResetFileManager takes the path from ScratchPath and not from this function; calling
        // back here would re-enter the initialisation of `started` while it is still running.
        ResetFileManager();
        return true;
    }();
    (void)started;
    (void)g_silenced;
    return ScratchPath();
}

void ResetFileManager()
{
    // The option text and the argument array are static so that the pointers handed to the file
    // manager stay valid after this function returns. Shutdown comes before the text is assigned
    // again.
    static std::string dashR;
    static const char* argv[2] = {"fuzz", nullptr};
    FileManager::Shutdown();
    dashR = "-r" + ScratchPath();
    argv[1] = dashR.c_str();
    FileManager::SetCommandLine(2, argv);
    FileManager::Init();
}

void WriteScratchFile(const char* name, const std::span<const uint8_t> bytes)
{
    std::ofstream out(ScratchDirectory() + name, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

void RemoveScratchFile(const char* name)
{
    std::remove((ScratchDirectory() + name).c_str());
}

void ReloadDataRow(const int row)
{
    DataFileEntry& entry = g_dataFiles[row];
    const std::string path = ScratchDirectory() + entry.name;
    // The old mapping is dropped first, because the file behind this row may have been rewritten
    // since it was made.
    g_dataFileMaps[row].Destroy();
    g_dataFileMaps[row].Init(path.c_str());
    std::error_code failed;
    const auto size = std::filesystem::file_size(path, failed);
    entry.present = !failed && size > 0 ? 1 : 0;
    g_dataFileViews[row] = entry.present != 0 ? g_dataFileMaps[row].Open(false) : nullptr;
    // A file that exists but cannot be mapped counts as absent too, so a row marked present always
    // has a view.
    if (g_dataFileViews[row] == nullptr)
        entry.present = 0;
}

void UnloadDataRows()
{
    for (int row = 0; row < kDataFileCount; ++row)
    {
        g_dataFileMaps[row].Destroy();
        // The view points into the mapping just destroyed, so it must not outlive it.
        g_dataFileViews[row] = nullptr;
    }
    ResetDataFilesForTests();
}

std::vector<std::span<const uint8_t>> SplitInput(std::span<const uint8_t> input, const size_t parts)
{
    std::vector<std::span<const uint8_t>> out;
    std::vector<size_t> lengths;
    for (size_t i = 0; i + 1 < parts; ++i)
    {
        // With three parts, the bytes 02 00 01 00 AA BB CC DD give the lengths 2 and 1 and the
        // parts AA BB, CC and DD. When fewer than two bytes are left, the length is 0 and a single
        // odd byte is dropped.
        if (input.size() >= 2)
        {
            lengths.push_back(size_t{input[0]} | (size_t{input[1]} << 8));
            input = input.subspan(2);
        }
        else
        {
            lengths.push_back(0);
            input = {};
        }
    }
    for (const size_t length : lengths)
    {
        // Lengths are clamped to what is left, so any input splits. The parts are views into the
        // caller's bytes and live no longer than those do.
        const size_t take = std::min(length, input.size());
        out.push_back(input.first(take));
        input = input.subspan(take);
    }
    out.push_back(input);
    return out;
}

const std::vector<uint8_t>& SampleFile(const std::string& name)
{
    static const std::map<std::string, std::vector<uint8_t>> files = []
    {
        std::map<std::string, std::vector<uint8_t>> out;
        for (sampledata::SampleFile& file : sampledata::BuildSampleData())
            out[file.name] = std::vector<uint8_t>(file.bytes.begin(), file.bytes.end());
        return out;
    }();
    static const std::vector<uint8_t> none;
    const auto found = files.find(name);
    return found != files.end() ? found->second : none;
}

std::vector<uint8_t> OverlaySample(const std::string& name, std::span<const uint8_t> input)
{
    std::vector<uint8_t> bytes = SampleFile(name);
    // Without a full five-byte header the sample is returned unchanged. The test for an empty
    // sample also keeps the modulo below from dividing by zero.
    if (input.size() < 5 || bytes.empty())
        return bytes;
    const size_t offset =
        (size_t{input[0]} | (size_t{input[1]} << 8) | (size_t{input[2]} << 16) | (size_t{input[3]} << 24)) %
        bytes.size();
    const bool cut = (input[4] & 1) != 0;
    input = input.subspan(5);
    // An overlay that runs past the end makes the file longer. For a sample of 1000 bytes, offset
    // 2300 becomes 300; 50 overlay bytes then leave 1000 bytes, or 350 when cut.
    if (bytes.size() < offset + input.size())
        bytes.resize(offset + input.size());
    std::copy(input.begin(), input.end(), bytes.begin() + static_cast<ptrdiff_t>(offset));
    if (cut)
        bytes.resize(offset + input.size());
    return bytes;
}

} // namespace fuzzsupport
