#pragma once

#include "sampledata/AnimationWriter.h"
#include "sampledata/IndexedFileWriter.h"

namespace sampledata
{

// Bodies of the sample data.
namespace body
{
constexpr uint16_t kMonster = 1;  // a round green creature, monster layout
constexpr uint16_t kAnimal = 201; // a four-legged animal, animal layout
constexpr uint16_t kHumanMale = 400;
constexpr uint16_t kHumanFemale = 401;
constexpr uint16_t kGuard = 403; // drawn from the second animation file as its body 400
} // namespace body

constexpr int kFileDirections = 5;

// Group index of (body, action, file direction) in each of the three layouts.
[[nodiscard]] constexpr uint32_t MonsterGroup(int body, int action, int direction)
{
    return static_cast<uint32_t>(body * 110 + action * 5 + direction);
}
[[nodiscard]] constexpr uint32_t AnimalGroup(int body, int action, int direction)
{
    return static_cast<uint32_t>((body - 200) * 65 + 22000 + action * 5 + direction);
}
[[nodiscard]] constexpr uint32_t PeopleGroup(int body, int action, int direction)
{
    return static_cast<uint32_t>((body - 400) * 175 + 35000 + action * 5 + direction);
}

// "anim.idx"/"anim.mul": the monster, the animal, both humans and the worn shirt.
[[nodiscard]] CIndexedFileWriter BuildAnimationFiles();
// "anim2.idx"/"anim2.mul": body 400 of the second file, a guard in armour.
[[nodiscard]] CIndexedFileWriter BuildSecondAnimationFiles();

// The frames of one group, for tests that decode them again.
[[nodiscard]] std::vector<AnimationFrame> HumanFrames(int action, int direction);
[[nodiscard]] AnimationPalette HumanMalePalette();

} // namespace sampledata
