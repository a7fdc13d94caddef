#pragma once

#include <cstdint>

class CGump;
class CWorldObject;

// The stack amount chooser for an item stack; null until the chooser is built.
[[nodiscard]] CGump* CreateStackGump(CWorldObject* owner, int32_t x, int32_t y);
