/*
 * Turns file names into C runtime streams and remembers where a name was found. The functions
 * share one State: Init fills its search paths, Open walks them through ResolveUnder, and Register
 * stores the path under a folded key, so that later opens go straight to Reopen. A second map
 * leads from a stream back to its record, which Seek, Read, Close and GetFileSize rely on. The
 * operations on files and search paths call Init themselves, so SetCommandLine has to come before
 * the first of them. State has no lock, so calls must stay on one thread.
 */
#include "core/FileManager.h"

#include "core/ConfigText.h"
#include "core/Log.h"
#include "core/Memory.h"
#include "platform/Exit.h"
#include "platform/Files.h"
#include "platform/Settings.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace FileManager
{
namespace
{

constexpr const char* kInstallKey = "SOFTWARE\\Morvane Worlds Online\\Vantor Online\\1.0\\";
constexpr const char* kInstallValue = "InstCDPath";
constexpr const char* kInstallFolder = "client/";
constexpr const char* kTutorialFolder = "tutorial/";

struct FileRecord
{
    std::string name;     // as the caller first gave it
    std::string fullPath; // where it was found
    std::string mode;     // of the first open
    std::vector<FILE*> handles;
    int32_t openCount = 0;
    // Taken from disk at the latest open and shared by the record's handles: opening the name
    // again also changes what GetFileSize reports for its older handles. Writes do not update it.
    int32_t size = 0;
    int32_t readCount = 0;
};

struct DirectoryListing
{
    int64_t modifiedSeconds = 0;
    int64_t listedSeconds = 0;
    std::vector<std::string> names; // sorted, so that a choice between names differing in case is stable
};

// The indices in the two maps point into `records`. Records leave that vector only all together,
// in Init and Shutdown, where the maps are cleared as well, so a stored index stays valid.
struct State
{
    // Set while Init runs, so that the AddSearchPath calls it makes return from their own Init
    // call at once instead of recursing.
    bool initialising = false;
    bool initialised = false;
    std::vector<std::string> arguments;
    std::string baseDir;
    std::string installDir;
    std::vector<SearchPath> searchPaths;
    std::vector<FileRecord> records;
    std::unordered_map<std::string, size_t> recordByKey;
    std::unordered_map<FILE*, size_t> recordByHandle;
    std::unordered_map<std::string, DirectoryListing> listings;
};

State& S()
{
    static State state;
    return state;
}

char FoldCase(char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

std::string ToSlashes(std::string_view text)
{
    std::string result(text);
    std::replace(result.begin(), result.end(), '\\', '/');
    return result;
}

std::string WithTrailingSlash(std::string text)
{
    if (!text.empty() && text.back() != '/')
        text += '/';
    return text;
}

// Registered names are the same whatever their case or separators.
std::string RecordKey(std::string_view name)
{
    // "Maps\A.TXT" and "maps/a.txt" both give "maps/a.txt". The key serves for lookup alone; the
    // record keeps the real path, as the disk may tell case apart.
    std::string key = ToSlashes(name);
    for (char& c : key)
        c = FoldCase(c);
    return key;
}

int64_t NowSeconds()
{
    return std::chrono::duration_cast<std::chrono::seconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The names in a directory. A listing is reused only while the directory's modification time is unchanged
// and older than the listing, so a file added later is never missed.
const std::vector<std::string>* ListNames(const std::string& directory)
{
    const std::string key = directory.empty() ? "." : directory;
    const auto status = platform::StatPath(key);
    if (!status || !status->isDirectory)
        return nullptr;
    auto& listings = S().listings;
    if (auto found = listings.find(key); found != listings.end())
    {
        const DirectoryListing& listing = found->second;
        // Times are whole seconds. A directory modified and listed at second 100 could gain
        // another file in that same second without its time changing, so that listing is not
        // reused; one made at 101 is.
        if (listing.modifiedSeconds == status->modifiedSeconds &&
            listing.listedSeconds > listing.modifiedSeconds)
            return &listing.names;
    }
    std::vector<platform::DirectoryEntry> entries;
    if (!platform::ListDirectory(key, entries))
        return nullptr;
    DirectoryListing listing;
    listing.modifiedSeconds = status->modifiedSeconds;
    listing.listedSeconds = NowSeconds();
    for (auto& entry : entries)
        listing.names.push_back(std::move(entry.name));
    std::sort(listing.names.begin(), listing.names.end());
    // The pointer leads into the cache: a new listing of the same directory, or Shutdown, ends its
    // use.
    return &(listings[key] = std::move(listing)).names;
}

// Appends the components of `rest` to `base` (empty or ending with '/'), each matched on disk exactly first,
// then without regard to case. Once a component is missing the rest are kept as given.
std::string ResolveUnder(std::string base, std::string_view rest)
{
    // With "data/" as base and "MAPS//a.txt" as rest, where the disk holds "data/maps", the first
    // component is replaced by "maps", the empty one is skipped, and the result is
    // "data/maps/a.txt".
    bool searching = true;
    bool first = true;
    size_t start = 0;
    while (start <= rest.size())
    {
        size_t end = rest.find('/', start);
        if (end == std::string_view::npos)
            end = rest.size();
        const std::string_view component = rest.substr(start, end - start);
        const bool last = end == rest.size();
        start = end + 1;
        if (component.empty() || component == ".")
        {
            if (last)
                break;
            continue;
        }
        if (!first)
            base += '/';
        first = false;
        std::string chosen(component);
        // ".." is kept without a look at the disk. The listing is read just when the exact name is
        // missing, so an exact match wins over one that differs in case.
        if (searching && component != ".." && !platform::StatPath(base + chosen))
        {
            searching = false;
            if (const auto* names = ListNames(base))
            {
                for (const std::string& name : *names)
                {
                    if (ConfigWordEquals(name, component))
                    {
                        chosen = name;
                        searching = true;
                        break;
                    }
                }
            }
        }
        base += chosen;
        if (last)
            break;
    }
    return base;
}

// Names given to Open stay below the search paths.
bool EscapesSearchPaths(std::string_view name)
{
    // Expects '/' separators, so Open converts the name first; "..\x" would otherwise pass as one
    // harmless component. An empty name is refused too.
    if (name.empty() || name.front() == '/')
        return true;
    if (name.size() >= 2 && name[1] == ':')
        return true;
    size_t start = 0;
    while (start <= name.size())
    {
        size_t end = name.find('/', start);
        if (end == std::string_view::npos)
            end = name.size();
        // Whole components are compared, so "a..b" is accepted while "a/../b" is refused.
        if (name.substr(start, end - start) == "..")
            return true;
        start = end + 1;
    }
    return false;
}

int32_t SizeOnDisk(const std::string& path)
{
    const auto status = platform::StatPath(path);
    // Sizes are kept in 32 bits: 2147483647 bytes is the largest size reported. A missing or
    // larger file reports 0, which LoadFile treats like an empty one.
    if (!status || status->size > static_cast<uint64_t>(INT32_MAX))
        return 0;
    return static_cast<int32_t>(status->size);
}

bool IsDirectory(const std::string& path)
{
    const auto status = platform::StatPath(path);
    return status && status->isDirectory;
}

bool CheckArguments(const char* operation, const char* name, const char* mode)
{
    if (name == nullptr || mode == nullptr)
    {
        LogError("FileManager::%s(): no name or mode given", operation);
        return false;
    }
    if (std::strlen(name) > kMaxNameLength)
    {
        LogError("FileManager::%s(): the name \"%.64s...\" is longer than %zu characters", operation, name,
                 kMaxNameLength);
        return false;
    }
    if (std::strlen(mode) > kMaxModeLength)
    {
        LogError("FileManager::%s(): the mode \"%.16s\" for \"%s\" is longer than %zu characters", operation,
                 mode, name, kMaxModeLength);
        return false;
    }
    return true;
}

FileRecord* FindRecord(const std::string& key)
{
    State& state = S();
    const auto found = state.recordByKey.find(key);
    return found == state.recordByKey.end() ? nullptr : &state.records[found->second];
}

FileRecord* RecordOf(FILE* file)
{
    State& state = S();
    const auto found = state.recordByHandle.find(file);
    return found == state.recordByHandle.end() ? nullptr : &state.records[found->second];
}

void AttachHandle(size_t index, FILE* file)
{
    State& state = S();
    state.records[index].handles.push_back(file);
    state.recordByHandle[file] = index;
}

// A registered name opens at its remembered path with a handle of its own.
FILE* Reopen(const char* operation, FileRecord& record, const char* mode)
{
    // The search paths are not consulted again, so a copy that has since appeared in an earlier
    // directory is not picked up. `mode` applies to this handle; the record keeps the mode of its
    // first open.
    FILE* file = std::fopen(record.fullPath.c_str(), mode);
    if (file == nullptr)
    {
        LogError("FileManager::%s(): cannot open \"%s\" again at \"%s\" (mode \"%s\")", operation,
                 record.name.c_str(), record.fullPath.c_str(), mode);
        return nullptr;
    }
    // Read after the open, so a mode that truncates, such as "wb", records 0.
    record.size = SizeOnDisk(record.fullPath);
    ++record.openCount;
    // Pointer subtraction gives the index, so `record` must be an element of State::records.
    AttachHandle(static_cast<size_t>(&record - S().records.data()), file);
    return file;
}

bool HasRoomForRecord(const char* operation, const char* name)
{
    // Asked before the file is opened, so a refused name leaves no stream behind. Names already
    // registered can still be reopened when the table is full.
    if (S().records.size() < kMaxRecords)
        return true;
    LogError("FileManager::%s(): cannot open \"%s\": already %zu distinct files opened", operation, name,
             kMaxRecords);
    return false;
}

void Register(const std::string& key, const char* name, std::string fullPath, const char* mode, FILE* file)
{
    State& state = S();
    FileRecord record;
    record.name = name;
    record.fullPath = std::move(fullPath);
    record.mode = mode;
    record.openCount = 1;
    record.size = SizeOnDisk(record.fullPath);
    state.records.push_back(std::move(record));
    const size_t index = state.records.size() - 1;
    state.recordByKey[key] = index;
    AttachHandle(index, file);
}

// Opens the path unless it names a directory.
FILE* OpenFileAt(const std::string& path, const char* mode)
{
    // A resolved path is the search path plus the name, so its length is checked again.
    // Directories are refused because some C runtimes open them for reading and fail only at the
    // first read.
    if (path.size() > kMaxNameLength || IsDirectory(path))
        return nullptr;
    return std::fopen(path.c_str(), mode);
}

// "-r DIR" or "-rDIR": the first argument after the program's name that begins with "-r".
std::optional<std::string> DataDirArgument(const std::vector<std::string>& arguments)
{
    for (size_t i = 1; i < arguments.size(); ++i)
    {
        const std::string& argument = arguments[i];
        if (argument.rfind("-r", 0) != 0)
            continue;
        // "-r" followed by "data" and "-rdata" both give "data/". A bare "-r" at the end gives an
        // empty text and so no directory; later arguments that begin with "-r" are not looked at.
        std::string directory = argument.size() > 2        ? argument.substr(2)
                                : i + 1 < arguments.size() ? arguments[i + 1]
                                                           : std::string();
        if (directory.empty())
            return std::nullopt;
        return WithTrailingSlash(ToSlashes(directory));
    }
    return std::nullopt;
}

std::optional<std::string> InitBaseDir()
{
    if (auto directory = DataDirArgument(S().arguments))
    {
        // Room is kept for the folder Init appends: "tutorial/" has 9 characters, so the directory
        // may have 502 with its '/', and the joined path just fits 511.
        if (directory->size() + std::strlen(kTutorialFolder) <= kMaxSearchPathLength)
            return directory;
        LogError("FileManager::InitBaseDir(): the data directory \"%.64s...\" is too long; using the current "
                 "directory",
                 directory->c_str());
    }
    return getCurrentDirAlloc();
}

std::string InitInstallDir()
{
    std::string directory;
    const auto setting = platform::ReadSetting(kInstallKey, kInstallValue);
    if (setting && !setting->empty())
        directory = WithTrailingSlash(ToSlashes(*setting));
    else
        directory = getCurrentDirAlloc().value_or(std::string());
    return directory + kInstallFolder;
}

} // namespace

void SetCommandLine(int argc, const char* const* argv)
{
    // The texts are copied, so `argv` need not outlive the call. A null entry becomes an empty
    // text to keep the positions. Once Init has run, new arguments do not change the search paths
    // until after Shutdown.
    std::vector<std::string>& arguments = S().arguments;
    arguments.clear();
    for (int i = 0; i < argc && argv != nullptr; ++i)
        arguments.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

void Init()
{
    State& state = S();
    if (state.initialised || state.initialising)
        return;
    state.initialising = true;
    state.records.clear();
    // Reserved in full, so adding records does not move them: pointers from FindRecord and
    // RecordOf stay valid until Shutdown. The search paths are reserved for the same reason, as
    // GetSearchPath hands out pointers.
    state.records.reserve(kMaxRecords);
    state.recordByKey.clear();
    state.recordByHandle.clear();
    state.searchPaths.clear();
    state.searchPaths.reserve(kMaxSearchPaths);

    auto baseDir = InitBaseDir();
    if (!baseDir)
        LogFatal(
            "FileManager::Init(): the data directory cannot be found: the current directory cannot be read");
    state.baseDir = *baseDir;
    // The order decides which copy of a name wins. With no -r, no stored setting and "/game/" as
    // current directory, the list becomes "/game/", "/game/client/", "/game/tutorial/",
    // "/game/client/tutorial/", which leaves 5 of the 9 places.
    AddSearchPath(state.baseDir.c_str());

    state.installDir = InitInstallDir();
    if (!state.installDir.empty())
        AddSearchPath(state.installDir.c_str());
    AddSearchPath((state.baseDir + kTutorialFolder).c_str());
    AddSearchPath((state.installDir + kTutorialFolder).c_str());

    state.initialising = false;
    state.initialised = true;
    platform::RegisterExitHandler(&Shutdown);
}

BaseDirSource GetBaseDirSource()
{
    Init();
    const std::vector<std::string>& arguments = S().arguments;
    const bool named = std::any_of(arguments.begin() + std::min<size_t>(1, arguments.size()), arguments.end(),
                                   [](const std::string& argument) { return argument.rfind("-r", 0) == 0; });
    if (!named)
        return BaseDirSource::CurrentDirectory;
    const auto directory = DataDirArgument(arguments);
    if (!directory)
        return BaseDirSource::EmptyArgument;
    // InitBaseDir falls back to the current directory when the named one is too long; the two
    // texts then differ and the answer is CurrentDirectory, although -r was given.
    return *directory == S().baseDir ? BaseDirSource::Argument : BaseDirSource::CurrentDirectory;
}

void Shutdown()
{
    // Files still open are left to their holders (and to the runtime at process end): closing them here
    // would leave a holder with a dead handle.
    State& state = S();
    // The arguments are kept, so a later Init goes by the same command line. Streams opened before
    // are unknown from here on: Close leaves them open, while Seek and GetFileSize treat them as a
    // fatal error.
    state.records.clear();
    state.recordByKey.clear();
    state.recordByHandle.clear();
    state.searchPaths.clear();
    state.listings.clear();
    state.baseDir.clear();
    state.installDir.clear();
    state.initialising = false;
    state.initialised = false;
}

FILE* Open(const char* name, const char* mode)
{
    Init();
    if (!CheckArguments("Open", name, mode))
        return nullptr;
    const std::string relative = ToSlashes(name);
    if (EscapesSearchPaths(relative))
    {
        LogError("FileManager::Open(): refused \"%s\": not a name below the search paths", name);
        return nullptr;
    }
    const std::string key = RecordKey(name);
    if (FileRecord* record = FindRecord(key))
        return Reopen("Open", *record, mode);
    if (!HasRoomForRecord("Open", name))
        return nullptr;
    // The first directory where the open succeeds wins. With a mode that creates files, that is
    // the first one where the file can be created, even if a later directory already holds the
    // name.
    for (const SearchPath& searchPath : S().searchPaths)
    {
        std::string path = ResolveUnder(searchPath.directory, relative);
        if (FILE* file = OpenFileAt(path, mode))
        {
            Register(key, name, std::move(path), mode, file);
            return file;
        }
    }
    // A name found nowhere is neither logged here nor recorded, so the next call searches again.
    return nullptr;
}

FILE* OpenPath(const char* path, const char* mode)
{
    Init();
    if (!CheckArguments("OpenPath", path, mode))
        return nullptr;
    // Keys are shared with Open: a name already opened there is reopened where Open found it, and
    // Open likewise reuses a path first registered here, if it accepts the name.
    const std::string key = RecordKey(path);
    if (FileRecord* record = FindRecord(key))
        return Reopen("OpenPath", *record, mode);
    if (!HasRoomForRecord("OpenPath", path))
        return nullptr;
    std::string fullPath = ResolvePath(path);
    FILE* file = OpenFileAt(fullPath, mode);
    if (file != nullptr)
        Register(key, path, std::move(fullPath), mode, file);
    return file;
}

int Seek(FILE* file, long offset, int origin)
{
    Init();
    if (file == nullptr || RecordOf(file) == nullptr)
        LogFatal("FileManager::Seek(): the file is not one opened through the file manager");
    return std::fseek(file, offset, origin);
}

size_t Read(void* destination, size_t elementSize, size_t count, FILE* file)
{
    Init();
    if (file == nullptr || destination == nullptr)
        return 0;
    // Streams without a record are still read, just not counted. The result is whole elements, not
    // bytes: 10 bytes read as elements of 4 give 2.
    if (FileRecord* record = RecordOf(file))
        ++record->readCount;
    return std::fread(destination, elementSize, count, file);
}

size_t Write(const void* source, size_t elementSize, size_t count, FILE* file)
{
    Init();
    if (file == nullptr || source == nullptr)
        return 0;
    return std::fwrite(source, elementSize, count, file);
}

void Close(FILE* file)
{
    Init();
    if (file == nullptr)
        return;
    State& state = S();
    const auto found = state.recordByHandle.find(file);
    if (found == state.recordByHandle.end())
        return;
    std::vector<FILE*>& handles = state.records[found->second].handles;
    handles.erase(std::remove(handles.begin(), handles.end(), file), handles.end());
    // Forgotten before fclose, since the runtime may hand the same FILE* to a later open and the
    // map must not tie it to the old record. The record itself stays, so the name keeps its path.
    state.recordByHandle.erase(found);
    std::fclose(file);
}

int32_t LoadFile(const char* name, void** buffer, size_t capacity)
{
    Init();
    if (buffer == nullptr)
    {
        LogError("FileManager::LoadFile(): no buffer pointer for \"%s\"", name != nullptr ? name : "");
        return 0;
    }
    FILE* file = Open(name, "rb");
    if (file == nullptr)
        return 0;
    FileRecord* record = RecordOf(file);
    if (record == nullptr)
        LogFatal("FileManager::LoadFile(): \"%s\" opened without a record", name);
    const int32_t size = record->size;
    int32_t result = 0;
    if (size > 0)
    {
        const auto bytes = static_cast<size_t>(size);
        // A 300-byte file and a 256-byte buffer end here: logged, nothing read, 0 returned.
        // `capacity` plays no part when *buffer is null.
        if (*buffer != nullptr && capacity < bytes)
        {
            LogError("FileManager::LoadFile(): \"%s\" holds %d bytes, more than the %zu-byte buffer", name,
                     size, capacity);
        }
        else
        {
            // Remembered because only a buffer made here may be freed when the read falls short;
            // the caller's own buffer keeps the bytes that did arrive.
            const bool allocated = *buffer == nullptr;
            void* destination = allocated ? MemAlloc(bytes) : *buffer;
            ++record->readCount;
            const size_t got = std::fread(destination, 1, bytes, file);
            if (got == bytes)
            {
                *buffer = destination;
                result = size;
            }
            else
            {
                LogError("FileManager::LoadFile(): read %zu of the %d bytes of \"%s\"", got, size, name);
                if (allocated)
                    MemFree(destination);
            }
        }
    }
    Close(file);
    return result;
}

int32_t GetFileSize(FILE* file)
{
    Init();
    const FileRecord* record = file != nullptr ? RecordOf(file) : nullptr;
    if (record == nullptr)
        LogFatal("FileManager::GetFileSize(): the file is not one opened through the file manager");
    return record->size;
}

const char* GetBaseDir()
{
    Init();
    if (S().baseDir.empty())
        LogFatal("FileManager::GetBaseDir(): the data directory is not set");
    return S().baseDir.c_str();
}

const char* GetInstallDir()
{
    Init();
    if (S().installDir.empty())
        LogFatal("FileManager::GetInstallDir(): the installation directory is not set");
    return S().installDir.c_str();
}

void AddSearchPath(const char* directory)
{
    Init();
    if (directory == nullptr || directory[0] == '\0')
    {
        LogError("FileManager::AddSearchPath(): an empty search path is ignored");
        return;
    }
    const std::string path = WithTrailingSlash(ToSlashes(directory));
    // The length counts the added '/', so 510 characters without one are the most that fit.
    if (path.size() > kMaxSearchPathLength)
    {
        LogError("FileManager::AddSearchPath(): \"%.64s...\" is longer than %zu characters; ignored",
                 directory, kMaxSearchPathLength);
        return;
    }
    std::vector<SearchPath>& searchPaths = S().searchPaths;
    // Checked before the limit, so repeating a known path is silent even when the list is full.
    // The comparison is exact: "Data/" and "data/" are two paths.
    for (const SearchPath& existing : searchPaths)
        if (existing.directory == path)
            return;
    if (searchPaths.size() >= static_cast<size_t>(kMaxSearchPaths))
    {
        LogError("FileManager::AddSearchPath(): no room for \"%s\": at most %d search paths; ignored",
                 directory, kMaxSearchPaths);
        return;
    }
    searchPaths.push_back({path});
}

const SearchPath* GetSearchPath(int index)
{
    Init();
    const std::vector<SearchPath>& searchPaths = S().searchPaths;
    if (index < 0 || static_cast<size_t>(index) >= searchPaths.size())
        return nullptr;
    return &searchPaths[static_cast<size_t>(index)];
}

int GetSearchPathCount()
{
    Init();
    return static_cast<int>(S().searchPaths.size());
}

std::optional<std::string> FindInPath(const SearchPath* searchPath, const char* name)
{
    Init();
    if (searchPath == nullptr || name == nullptr)
        LogFatal("FileManager::FindInPath(): no search path or no name given");
    if (searchPath->directory.size() + std::strlen(name) + 4 > kMaxJoinedLength)
    {
        LogError("FileManager::FindInPath(): \"%s\" joined to \"%s\" is longer than %zu characters", name,
                 searchPath->directory.c_str(), kMaxJoinedLength);
        return std::nullopt;
    }
    // Unlike Open, this accepts ".." and neither opens nor records anything, and a directory
    // counts as found. A leading '/' in the name is dropped, so "/a" is still looked up under the
    // search path.
    const std::string path = ResolveUnder(searchPath->directory, ToSlashes(name));
    // One more try before giving up: a file being replaced can be missing for a moment.
    if (platform::StatPath(path) || platform::StatPath(path))
        return path;
    return std::nullopt;
}

std::optional<std::string> getCurrentDirAlloc()
{
    int errorCode = 0;
    std::string directory = platform::CurrentDirectory(&errorCode);
    if (directory.empty())
    {
        LogError("FileManager::getCurrentDirAlloc(): error in GetCurrentDirectory(): %d\n", errorCode);
        return std::nullopt;
    }
    return WithTrailingSlash(std::move(directory));
}

char* GetCurrentDir(char* destination, size_t room)
{
    if (destination == nullptr || room == 0)
        return nullptr;
    destination[0] = '\0';
    const auto directory = getCurrentDirAlloc();
    // The 1 is for the terminator: "/game/" has 6 characters and needs room for 7.
    if (!directory || directory->size() + 1 > room)
        return nullptr;
    std::memcpy(destination, directory->c_str(), directory->size() + 1);
    return destination;
}

std::string ResolvePath(const std::string& path)
{
    // Doubled and trailing slashes vanish: "a//b/" gives "a/b". An absolute path is resolved from
    // "/" with its first '/' removed; a relative one starts from an empty base, and so from the
    // current directory.
    const std::string slashed = ToSlashes(path);
    if (!slashed.empty() && slashed.front() == '/')
        return ResolveUnder("/", std::string_view(slashed).substr(1));
    return ResolveUnder(std::string(), slashed);
}

} // namespace FileManager
