// Fetching art records through their index against copying the same bytes: the index lookup should cost
// little beside the copy a caller would make anyway.
#include "core/FileManager.h"
#include "data/ArtLoader.h"
#include "data/DataFiles.h"
#include "platform/headless/HeadlessBackend.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace
{

// Sets both the size of the art file and the ids the two benchmarks walk, so each id from 0 to
// kRecords - 1 has a record.
constexpr int32_t kRecords = 10000;
constexpr int32_t kRecordSize = 256;

// Appends the value low byte first: 0x00000100 becomes 00 01 00 00.
void Put32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The stream is a temporary, so the file is flushed and closed by the time the function returns.
// An existing file is replaced.
void Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A data directory whose art index holds kRecords static art records; every other required file holds one
// empty index entry.
class BenchData
{
public:
    BenchData()
    {
        platform::headless::UseHeadlessBackend();
        // The random suffix keeps runs at the same time out of each other's directory.
        m_directory = std::filesystem::temp_directory_path() /
                      ("zq-data-bench-" + std::to_string(std::random_device{}()));
        std::filesystem::create_directories(m_directory);
        std::vector<uint8_t> empty;
        // One index entry is three 32-bit values: offset, length and an extra value. An offset of
        // 0xFFFFFFFF with length 0 marks an entry without a record.
        Put32(empty, 0xFFFFFFFF);
        Put32(empty, 0);
        Put32(empty, 0);
        for (int row = 0; row < kDataFileCount; ++row)
            if (g_dataFiles[row].required)
                Write(m_directory / g_dataFiles[row].name, empty);
        std::vector<uint8_t> index;
        std::vector<uint8_t> data;
        // Static art follows 0x4000 other entries, which stay empty here. Static id 0 is therefore
        // entry 0x4000 at offset 0, and static id 3 is entry 0x4003 at offset 768.
        for (int32_t id = 0; id < 0x4000 + kRecords; ++id)
        {
            const bool present = id >= 0x4000;
            Put32(index, present ? static_cast<uint32_t>(data.size()) : 0xFFFFFFFF);
            Put32(index, present ? kRecordSize : 0);
            Put32(index, 0);
            if (present)
                data.insert(data.end(), kRecordSize, static_cast<uint8_t>(id));
        }
        // Written after the loop above, so these contents replace any placeholder of the same
        // name.
        Write(m_directory / "artidx.mul", index);
        Write(m_directory / "art.mul", data);
        m_art = data;

        // argv holds only a pointer into this string, so it is a named local that lasts until the
        // files are open.
        const std::string argument = "-r" + m_directory.string();
        const char* argv[] = {"bench", argument.c_str()};
        FileManager::SetCommandLine(2, argv);
        FileManager::Init();
        InitDataFiles();
        OpenDataFiles();
    }
    BenchData(const BenchData&) = delete;
    BenchData& operator=(const BenchData&) = delete;
    ~BenchData()
    {
        // The files are closed before their directory is removed. The error_code overload reports
        // a failed removal without throwing from the destructor.
        CloseDataFiles();
        std::error_code ignored;
        std::filesystem::remove_all(m_directory, ignored);
    }
    [[nodiscard]] const std::vector<uint8_t>& Art() const { return m_art; }

private:
    std::filesystem::path m_directory;
    std::vector<uint8_t> m_art;
};

BenchData& Data()
{
    // Built on the first call and shared by both benchmarks, so the files are written once per
    // run.
    static BenchData data;
    return data;
}

void FetchThroughIndex(benchmark::State& state)
{
    // Called for its side effect: the files are built and opened before the timed loop starts.
    Data();
    std::vector<uint8_t> out(kRecordSize);
    for (auto _ : state)
    {
        for (int32_t id = 0; id < kRecords; ++id)
        {
            // Used without a null check, which relies on the index above holding every id asked
            // for. The length is kRecordSize, so the record fits in out.
            const RecordHolder* holder = GetArtLoader().GetStaticArtEntry(id);
            std::memcpy(out.data(), holder->data, static_cast<size_t>(holder->length));
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(FetchThroughIndex);

void PlainCopy(benchmark::State& state)
{
    const std::vector<uint8_t>& art = Data().Art();
    std::vector<uint8_t> out(kRecordSize);
    for (auto _ : state)
    {
        for (int32_t id = 0; id < kRecords; ++id)
        {
            // Records lie back to back in id order, so this reads the same bytes as the fetch
            // through the index, with the offset computed instead of looked up.
            std::memcpy(out.data(), art.data() + static_cast<size_t>(id) * kRecordSize, kRecordSize);
            benchmark::DoNotOptimize(out.data());
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(PlainCopy);

} // namespace

BENCHMARK_MAIN();
