#pragma once

#include "gump/GumpManager.h"
#include "render/MissileGump.h"

#include <vector>

namespace testsupport
{

// The effect gumps of the top-level list, top-most first.
inline std::vector<CMissileGump*> EffectGumps()
{
    std::vector<CMissileGump*> out;
    for (CGump* gump = g_topGump; gump != nullptr; gump = gump->m_next)
        if (gump->IsMissileGump())
            out.push_back(static_cast<CMissileGump*>(gump));
    return out;
}

} // namespace testsupport
