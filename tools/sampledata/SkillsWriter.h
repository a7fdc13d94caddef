#pragma once

#include "sampledata/IndexedFileWriter.h"

namespace sampledata
{

constexpr int kSkillCount = 55;

// "skills.idx"/"skills.mul": one record per skill 0..54, a flags byte (bit 0: used directly) followed by
// the name's characters.
[[nodiscard]] CIndexedFileWriter BuildSkillFiles();

} // namespace sampledata
