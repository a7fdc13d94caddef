#pragma once

#include "render/ImageFormats.h"
#include "render/Rectangle.h"

#include <array>
#include <cstdint>

struct AnimationFrame;

// Animation frames into the draw target (SetDrawTarget). The anchor (x, y) is in target pixels: the caller
// has already taken the view scroll off the world position.

// Mode: its low 14 bits E pick the hue entry (0 = none); 0x8000 limits hue or darkening to grey colours and
// 0x4000 darkens the destination by the colour instead of writing it.
inline constexpr uint32_t kFrameModeDarken = 0x4000;
inline constexpr uint32_t kFrameModeGreyOnly = 0x8000;

void DrawAnimationFrame(bool mirrored, uint32_t mode, int32_t x, int32_t y, const Rectangle& clip,
                        const std::array<uint16_t, 256>& palette, const AnimationFrameRuns& runs);
// The frame's even rows at half height, sheared left by half the frame row, each covered pixel halved.
void DrawAnimationFrameShadow(bool mirrored, int32_t x, int32_t y, const Rectangle& clip,
                              const AnimationFrameRuns& runs);
// A loaded frame's palette and runs: its key finds what was kept of them without comparing their bytes.
void DrawAnimationFrame(bool mirrored, uint32_t mode, int32_t x, int32_t y, const Rectangle& clip,
                        const AnimationFrame& frame);
void DrawAnimationFrameShadow(bool mirrored, int32_t x, int32_t y, const Rectangle& clip,
                              const AnimationFrame& frame);
// True when a run covers the point (x, y) for a frame anchored at (anchorX, anchorY).
[[nodiscard]] bool HitTestAnimationFrame(int32_t x, int32_t y, bool mirrored, int32_t anchorX,
                                         int32_t anchorY, const AnimationFrameRuns& runs);
