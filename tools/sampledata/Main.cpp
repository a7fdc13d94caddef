/*
 * Builds all sample files in memory, writes them into the given directory and then adds the
 * digital music. Exit status 2 means wrong usage and 1 that the data could not be written.
 */
#include "sampledata/DigitalMusicWriter.h"
#include "sampledata/SampleData.h"

#include <cstdio>
#include <string>

// make-sample-data DIR: writes a small, complete game data directory into DIR.
int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: make-sample-data DIR\n");
        return 2;
    }
    const std::string directory = argv[1];
    const std::vector<sampledata::SampleFile> files = sampledata::BuildSampleData();
    std::string error;
    if (!sampledata::WriteSampleData(directory, files, error))
    {
        std::fprintf(stderr, "make-sample-data: %s\n", error.c_str());
        return 1;
    }
    std::string note;
    // Music is optional: a failure is reported, but the exit status stays 0.
    if (!sampledata::WriteDigitalMusic(directory, note))
        std::fprintf(stderr, "make-sample-data: %s\n", note.c_str());
    // Counts only the built files, not the MP3 files.
    size_t total = 0;
    for (const sampledata::SampleFile& file : files)
        total += file.bytes.size();
    std::printf("make-sample-data: %zu files, %zu bytes in %s\n", files.size(), total, directory.c_str());
    return 0;
}
