#pragma once

#include <array>
#include <cstdint>
#include <vector>

inline constexpr int32_t kAnimDataCount = 16384;
inline constexpr int32_t kAnimDataFrames = 64;
inline constexpr int32_t kAnimInfoCount = 1000;

// The frame cycle of one static graphic.
struct AnimDataEntry
{
    std::array<int8_t, kAnimDataFrames> frameOffsets{};
    uint8_t currentFrame = 0;
    uint8_t frameCount = 0; // at most 64
    uint8_t interval = 8;
    uint8_t startOffset = 0;
    int32_t lastAdvanceTick = 0;
};

// Frames per walking step and per running step of one body.
struct AnimInfoEntry
{
    int8_t walkFrames = 4;
    int8_t runFrames = 2;
};

extern std::vector<AnimDataEntry> g_animData; // kAnimDataCount entries once loaded
extern int32_t g_animTileTick;
extern std::array<AnimInfoEntry, kAnimInfoCount> g_animInfo;

// "animdata.mul"; entries whose frame count exceeds 64 are refused (not animated) with a log line.
void LoadAnimData();
void FreeAnimData();
// "animinfo.mul"; a record with a zero is repaired to (4, 2) and a damaged file is reported once.
void LoadAnimInfo();

// The entry of a static graphic, or null past the table (or before LoadAnimData).
[[nodiscard]] AnimDataEntry* GetAnimDataEntry(int32_t graphic);
// The step timing of a body; bodies past the table get the default (4, 2).
[[nodiscard]] AnimInfoEntry GetAnimInfo(int32_t body);

// The per-tick stepping of animated items, in two halves for the walker of the animated list: begin the
// tick once, then ask for each live, shown object of the list in order. True when the object is to be
// stepped: it is then taken out of the grid, given the graphic increment and inserted again.
void BeginAnimatedTilesStep();
[[nodiscard]] bool StepAnimatedTile(int32_t graphic, int8_t& graphicIncrement);
