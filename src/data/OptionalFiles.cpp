/*
 * Judges an optional data file by its size alone, logs at most one line about it and tells the
 * caller whether to read it. A file that did not open becomes size -1, so both entry points share
 * the same checks.
 */
#include "data/OptionalFiles.h"

#include "core/FileManager.h"
#include "core/Log.h"

bool ReportOptionalFile(const OptionalFile& file, FILE* opened)
{
    return ReportOptionalFileSize(file, opened != nullptr ? FileManager::GetFileSize(opened) : -1);
}

bool ReportOptionalFileSize(const OptionalFile& file, int64_t size)
{
    const auto bytes = static_cast<long long>(size);
    if (size < 0)
    {
        LogMessage("%s: not found; %s", file.name, file.withoutIt);
        return false;
    }
    if (size == 0)
    {
        LogError("%s: empty; %s", file.name, file.withoutIt);
        return false;
    }
    if (static_cast<size_t>(size) < file.minimumSize)
    {
        LogError("%s: %lld bytes, too few to hold anything (at least %zu); %s", file.name, bytes,
                 file.minimumSize, file.withoutIt);
        return false;
    }
    // A wrong total is reported but still returns true, and the record check below is then not
    // reached.
    if (file.completeSize != 0 && static_cast<size_t>(size) != file.completeSize)
    {
        LogError("%s: %lld bytes where a complete file has %zu; %s", file.name, bytes, file.completeSize,
                 static_cast<size_t>(size) < file.completeSize ? "what it lacks is left as without the file"
                                                               : "the bytes past that are not read");
        return true;
    }
    // With a 4-byte header and 10-byte records, 107 bytes leave a body of 103, so the last 3 are
    // reported as unread.
    const size_t body =
        static_cast<size_t>(size) > file.headerSize ? static_cast<size_t>(size) - file.headerSize : 0;
    if (file.recordSize > 1 && body % file.recordSize != 0)
        LogError("%s: %lld bytes, not a whole number of %zu-byte records; the last %zu bytes are not read",
                 file.name, bytes, file.recordSize, body % file.recordSize);
    return true;
}
