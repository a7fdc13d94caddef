#pragma once

#include "render/DrawTarget.h"
#include "render/Rectangle.h"

#include <cstdint>
#include <span>

class CStaticObject;
class CWorldObject;

// Darkness over the world view: the global level of the time of day less the player's personal light, and
// light sources that lower it around them with their shapes from the light files. Level 0 leaves a pixel
// as it is, 31 darkens it most.
void SetGlobalLightLevel(int32_t level);
[[nodiscard]] int32_t GetGlobalLightLevel();
void SetPersonalLightLevel(int32_t level);
[[nodiscard]] int32_t GetPersonalLightLevel();

// "lightidx.mul" and "light.mul", read whole at start-up; the client runs unlit around sources without
// them.
bool LoadLightShapes();
void FreeLightShapes();
// Light shapes given directly (tests).
void SetLightShapesForTests(std::span<const uint8_t> index, std::span<const uint8_t> shapes);

struct LightShape
{
    int32_t width = 0;
    int32_t height = 0;
    std::span<const uint8_t> bytes; // width x height signed amounts, row after row
};
// The shape of a light number, or an empty shape (100 and above, past the index, or a bad entry: one log
// line per number).
[[nodiscard]] LightShape GetLightShape(int32_t number);

// The darkness every pixel of the view starts from in the one-channel pass.
[[nodiscard]] int32_t GetInitialDarkness();
// The light number of a light source (100 and above: none): an item worn or held by a mobile takes the
// tile-data light field of its graphic, any other object its own light index; tile flag 0x10 makes it the
// tile-data quality for both.
[[nodiscard]] int32_t GetLightNumber(const CWorldObject& object, bool worn = false);
// Tile flag 0x800000, or one of the graphics that always give light.
[[nodiscard]] bool IsLightSource(const CStaticObject& member);
// Marks the view rectangle a light covers as dirty; its owner is the member itself, or the mobile that
// wears or holds it (worn).
void InvalidateLightRect(const CWorldObject& member, const CWorldObject& owner, bool worn);

// The coloured pass: three levels per pixel, lights lowering them by their colour's rule.
[[nodiscard]] int32_t GetInitialColoredDarkness();
// The colour rule of a light source's graphic (666: white).
[[nodiscard]] int32_t GetLightColour(uint16_t graphic);
// Lowers the three levels (red, green, blue) by a light's shape amount s under its colour's rule.
void LowerByColour(int32_t colour, int32_t s, int32_t (&levels)[3]);
void ApplyColoredLighting(const Rectangle& rectangle, const CDrawTarget& target);

// Darkens a rectangle of view pixels after its objects are drawn and lights it around the sources in the
// grid; the target addresses view pixel (x, y).
void ApplyLighting(const Rectangle& rectangle, const CDrawTarget& target);
