#pragma once

#include "gump/Gump.h"

#include <cstdint>

// A sign or plaque: its gump art with the server's text printed inside the art's drop rectangle. The owner
// is the sign object.
class CSignGump : public CGump
{
public:
    static constexpr int32_t kFont = 1;
    static constexpr uint16_t kHue = 902;

    CSignGump(int32_t x, int32_t y, int32_t artId, int32_t unused, const char* text, CWorldObject* owner);

    [[nodiscard]] GumpKindSet Kinds() const override { return KindSet(GumpKind::SignGump); }
};
