// Stands in for the graphical effects until they are built: the factories' sequence hooks are kept, and no
// effect is created, so a sequence goes on past its effect records at once.
#include "app/Log.h"
#include "render/GraphicEffects.h"

namespace
{

EffectSequenceHooks g_hooks;

} // namespace

void SetEffectSequenceHooks(const EffectSequenceHooks& hooks)
{
    g_hooks = hooks;
}

const EffectSequenceHooks& GetEffectSequenceHooks()
{
    return g_hooks;
}

CMissileGump* CreateEffectOfKind(EffectRecordKind kind, const EffectArgs& /*args*/,
                                 CEffectSequence* /*owner*/)
{
    LogMessage("effect of kind %d: graphical effects are not part of the client yet", static_cast<int>(kind));
    return nullptr;
}
