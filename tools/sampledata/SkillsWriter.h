#pragma once

#include "sampledata/IndexedFileWriter.h"

#include <string_view>

namespace sampledata
{

constexpr int kSkillCount = 55;

// "skills.idx"/"skills.mul": one record per skill 0..54, a flags byte (bit 0: used directly) followed by
// the name's characters.
[[nodiscard]] CIndexedFileWriter BuildSkillFiles();

// The English name of skill 0..54 (also the cliloc texts of the skill names).
[[nodiscard]] std::string_view SkillName(int skill);

} // namespace sampledata
