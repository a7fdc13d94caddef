#pragma once

#include <cstdint>

class CStaticObject;

// What the drawing and the windows ask about an object they act on.

// The tile data animation id of the object's graphic (without its increment); -1 for no object.
[[nodiscard]] int32_t GetTileAnimId(const CStaticObject* object);
