#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>

// The optional data files: the client runs without them, but a person should learn that it does, and what
// it does instead. Each loader describes its file once and reports it after opening it: one log line when the
// file is missing, empty, of the wrong size or not made of whole records, nothing when it is as it should be.
struct OptionalFile
{
    const char* name;
    const char* withoutIt; // what the client does when the file is missing or empty
    size_t recordSize = 1; // the file is whole records of this size after headerSize bytes
    size_t headerSize = 0;
    size_t completeSize = 0; // when not 0, the exact size of a complete file
    size_t minimumSize = 1;  // smaller than this holds nothing usable
};

// The size of an open file (from the file manager) or of none (nullptr). Returns whether the file holds
// something to read.
bool ReportOptionalFile(const OptionalFile& file, FILE* opened);

// The same for a size known another way; a negative size is a file that is not there.
bool ReportOptionalFileSize(const OptionalFile& file, int64_t size);
