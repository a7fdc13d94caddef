/*
 * Routes option side effects to one installed object, or to a do-nothing fallback.
 */
#include "app/OptionEffects.h"

namespace
{
IOptionEffects g_noEffects;
IOptionEffects* g_effects = nullptr;
} // namespace

IOptionEffects& OptionEffects()
{
    return g_effects ? *g_effects : g_noEffects;
}

void SetOptionEffects(IOptionEffects* effects)
{
    g_effects = effects;
}
