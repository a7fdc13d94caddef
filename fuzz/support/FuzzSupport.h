#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// What the file-reading targets share: a scratch data directory that the file manager searches, the log
// silenced (its lines are still formatted), and a way to put an input where a reader looks for it.
namespace fuzzsupport
{

// A directory of its own for this process (under $TMPDIR, else /tmp), made once; the file manager takes
// it as the data directory. It is removed when the process ends.
[[nodiscard]] const std::string& ScratchDirectory();

// The file manager back to searching only the scratch directory (a configuration may add search paths).
void ResetFileManager();

// Writes the bytes as the named file in the scratch directory (an empty span leaves an empty file).
void WriteScratchFile(const char* name, std::span<const uint8_t> bytes);
void RemoveScratchFile(const char* name);

// Maps the row of the data-file table again from its file in the scratch directory (present when the
// file is not empty). OpenDataFiles is never called, so nothing is fatal for a missing required file.
void ReloadDataRow(int row);
// Every row unmapped and marked absent.
void UnloadDataRows();

// Cuts an input into parts at the lengths given by its first bytes (two bytes each, little-endian), the
// last part taking the rest; parts past the input are empty.
[[nodiscard]] std::vector<std::span<const uint8_t>> SplitInput(std::span<const uint8_t> input, size_t parts);

// A file of the generated sample data (empty when there is none of that name), made once.
[[nodiscard]] const std::vector<uint8_t>& SampleFile(const std::string& name);

// The sample file with the input laid over it: the input's first four bytes give the offset (modulo the
// file's size), its fifth says whether the file ends where the overlay ends, the rest is the overlay.
[[nodiscard]] std::vector<uint8_t> OverlaySample(const std::string& name, std::span<const uint8_t> input);

} // namespace fuzzsupport
