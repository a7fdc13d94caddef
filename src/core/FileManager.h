#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>

// The one place where a file name becomes an open file. Names are searched along a short list of directories
// (the data directory, the installation's "client/" folder, a "tutorial/" folder under each, then those the
// configuration adds); the path at which a name was first found is remembered for the rest of the run.
// Names may use '\' or '/' and are found whatever the case of each component on disk.
// Main thread only.
namespace FileManager
{

constexpr int kMaxSearchPaths = 9;
constexpr size_t kMaxSearchPathLength = 511;
constexpr size_t kMaxNameLength = 1023;
constexpr size_t kMaxModeLength = 7;
constexpr size_t kMaxRecords = 999;
constexpr size_t kMaxJoinedLength = 4095;

// A directory that names are searched in; always ends with '/'.
struct SearchPath
{
    std::string directory;
};

// The program's arguments; "-r DIR" (or "-rDIR") names the data directory. Call before Init.
void SetCommandLine(int argc, const char* const* argv);

// Builds the search paths once; every other operation calls it when needed.
void Init();

// How the data directory was chosen: named by "-r", a "-r" with no directory after it, or no "-r" at all;
// the current directory serves in the last two cases.
enum class BaseDirSource
{
    Argument,
    EmptyArgument,
    CurrentDirectory,
};
[[nodiscard]] BaseDirSource GetBaseDirSource();

// Forgets every record and search path (the exit handler; tests start over with it). Files still open
// stay open.
void Shutdown();

// Opens a name along the search paths, or at its remembered path when it was found before. Every open gives
// its own handle. Null when the name is not found, cannot be reopened, or would leave the search paths
// (an absolute path or a ".." component).
[[nodiscard]] FILE* Open(const char* name, const char* mode);

// Like Open, but a name not seen before is opened at exactly that path, without the search paths.
[[nodiscard]] FILE* OpenPath(const char* path, const char* mode);

// The C runtime seek on a file opened here; any other file is a fatal error.
int Seek(FILE* file, long offset, int origin);

// The C runtime read, counted against the file's record.
size_t Read(void* destination, size_t elementSize, size_t count, FILE* file);

size_t Write(const void* source, size_t elementSize, size_t count, FILE* file);

// Closes a file opened here; null and files opened elsewhere are left alone.
void Close(FILE* file);

// Reads a whole file opened with "rb" and closes it. When *buffer is null a buffer of the file's size is made
// with MemAlloc (the caller frees it with MemFree); otherwise the file is read into *buffer, which holds
// `capacity` bytes. Returns the number of bytes read; 0 (and *buffer untouched) when the file cannot be
// opened, is empty, does not fit or cannot be read whole. No terminator is added.
[[nodiscard]] int32_t LoadFile(const char* name, void** buffer, size_t capacity = 0);

// The size recorded at the file's latest open; a file not opened here is a fatal error.
[[nodiscard]] int32_t GetFileSize(FILE* file);

// The data directory and the installation directory, each ending with '/'.
[[nodiscard]] const char* GetBaseDir();
[[nodiscard]] const char* GetInstallDir();

// Appends a search path. A path already in the list is ignored, so a configuration read many times adds it
// once; an empty or too long path, or one beyond the limit, is logged and ignored.
void AddSearchPath(const char* directory);

// The search path at the index; null when the index is negative or not below the count.
[[nodiscard]] const SearchPath* GetSearchPath(int index);
[[nodiscard]] int GetSearchPathCount();

// The joined path when the name exists under the search path.
[[nodiscard]] std::optional<std::string> FindInPath(const SearchPath* searchPath, const char* name);

// The current directory with a trailing '/'; nothing (and an error entry) when it cannot be read.
[[nodiscard]] std::optional<std::string> getCurrentDirAlloc();

// The same copied into the destination; null and an empty destination when it does not fit.
char* GetCurrentDir(char* destination, size_t room);

// The on-disk form of a path: separators become '/', and each existing component is matched first exactly,
// then without regard to case. Components that cannot be found are kept as given.
[[nodiscard]] std::string ResolvePath(const std::string& path);

} // namespace FileManager
