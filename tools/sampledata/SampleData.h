#pragma once

#include "sampledata/ByteWriter.h"

#include <string>
#include <vector>

namespace sampledata
{

struct SampleFile
{
    std::string name;
    Bytes bytes;
};

// Every file of the sample data directory, sorted by name. The same bytes on every call.
[[nodiscard]] std::vector<SampleFile> BuildSampleData();

// The files that the client cannot start without.
[[nodiscard]] const std::vector<std::string>& RequiredSampleFiles();

// Writes the files into the directory, creating it when needed; false with a message on failure.
[[nodiscard]] bool WriteSampleData(const std::string& directory, const std::vector<SampleFile>& files,
                                   std::string& error);

} // namespace sampledata
