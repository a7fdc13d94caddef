#pragma once

#include "render/ImageFormats.h"
#include "render/Rectangle.h"
#include "render/SpanRoutines.h"

#include <cstdint>

class CWorldObject;

// Statics between the camera and the player are drawn through a circle around a point of the view: inside
// it they fade into what lies behind them, fully clear at the centre, fully opaque at the rim.
struct CircleOfTransparency
{
    // Until the first reset: the middle of a 640 x 480 game area.
    Rectangle bounds{320 - 65, 240 - 65, 320 + 65, 240 + 65}; // centre +- (radius + 1), view pixels
    int32_t radius = 64;                                      // 2..256
    int32_t radiusSquared = 4096;
    int32_t shift = 12; // log2 of the squared radius when that is a power of two, else 0
    int32_t centreX = 320;
    int32_t centreY = 240;
};
[[nodiscard]] const CircleOfTransparency& GetCircleTrans();

// Radius 64 at the middle of the game area.
void ResetCircleTrans();
void SetCircleTransRadius(int32_t radius);
void SetCircleTransCentre(int32_t x, int32_t y);
void UpdateCircleTrans();
// The option "UseCircleTrans".
[[nodiscard]] bool IsCircleTransOn();

// True for a static that stands more than 5 over the player and whose rectangle meets the circle's.
[[nodiscard]] bool OccludesPlayer(const CWorldObject& object);

// Per 5-bit channel (q x source + (R - q) x destination) / R at squared distance q of squared radius R.
[[nodiscard]] uint16_t BlendThroughCircle(uint16_t source, uint16_t destination, int32_t q);

// Draws static art with its top-left at (x, y), clipped, through the circle with the object's span routine.
void DrawArtThroughCircle(SpanRoutine span, const StaticArtImage* image, const Rectangle& clip, int32_t x,
                          int32_t y);
