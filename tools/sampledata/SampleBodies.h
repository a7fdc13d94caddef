#pragma once

#include "sampledata/AnimationWriter.h"
#include "sampledata/IndexedFileWriter.h"
#include "sampledata/TileDataWriter.h"

#include <utility>
#include <vector>

namespace sampledata
{

// Bodies of the sample data.
namespace body
{
constexpr uint16_t kMonster = 1;  // a round green creature, monster layout
constexpr uint16_t kAnimal = 201; // a four-legged animal, animal layout
constexpr uint16_t kHumanMale = 400;
constexpr uint16_t kHumanFemale = 401;
constexpr uint16_t kGuard = 403;      // drawn from the second animation file as its body 400
constexpr uint16_t kKnight = 405;     // drawn from the second animation file as its body 400 (403 is a ghost)
constexpr uint16_t kMount = 276;      // the ridden animal, animal layout
constexpr uint16_t kBlueMonster = 4;  // drawn from the third animation file as its body 1
constexpr uint16_t kGreyAnimal = 204; // drawn from the fourth animation file as its body 201
constexpr uint16_t kRobed = 404;      // drawn from the fifth animation file as its body 400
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

// "anim3" to "anim5": one body each, in the monster, animal and people layouts.
[[nodiscard]] CIndexedFileWriter BuildThirdAnimationFiles();
[[nodiscard]] CIndexedFileWriter BuildFourthAnimationFiles();
[[nodiscard]] CIndexedFileWriter BuildFifthAnimationFiles();

// Worn things beside the shirt: their graphics, animation ids and layers, and the mount item.
namespace outfit
{
constexpr uint16_t kTrousers = 5431; // grey legs with a brown belt, hued only where grey
constexpr uint16_t kTrousersAnimationId = 430;
constexpr uint8_t kTrousersLayer = 4;
constexpr uint16_t kCap = 5440;
constexpr uint16_t kCapAnimationId = 440;
constexpr uint8_t kCapLayer = 6;
constexpr uint16_t kMountItem = 16016; // shows body::kMount
constexpr uint8_t kMountLayer = 25;
constexpr int kMountRiderLift = 1;
} // namespace outfit
[[nodiscard]] std::vector<std::pair<uint16_t, StaticTileRecord>> SampleOutfitTiles();

// The frames of one group, for tests that decode them again.
[[nodiscard]] std::vector<AnimationFrame> HumanFrames(int action, int direction);
[[nodiscard]] AnimationPalette HumanMalePalette();

} // namespace sampledata
