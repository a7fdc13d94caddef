#pragma once

#include "sampledata/ByteWriter.h"

#include <cstdint>
#include <map>
#include <string>

namespace sampledata
{

// Icon arts of the sample professions (each with its pressed face at + 1).
constexpr uint16_t kFirstProfessionIcon = 5571;
constexpr int kProfessionIconCount = 6;

// "prof.txt": two top-level professions, a top-level category of three, and one profession only the
// category reaches.
[[nodiscard]] Bytes BuildProfessionsFile();

// The English cliloc texts of the professions' names and descriptions.
void AddProfessionTexts(std::map<int32_t, std::string>& english);

} // namespace sampledata
