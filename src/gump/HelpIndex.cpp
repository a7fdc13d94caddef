/*
 * Holds a ready flag that initialisation sets and nothing here clears, logs requests for non-zero
 * topics, and turns down every context link.
 */
#include "gump/HelpIndex.h"

#include "core/Log.h"

namespace
{

bool g_helpIndexReady = false;

} // namespace

void InitHelpIndex()
{
    g_helpIndexReady = true;
}

bool IsHelpIndexReady()
{
    return g_helpIndexReady;
}

void ShowHelpTopic(int32_t topicId, bool forced)
{
    if (topicId == 0)
        return;
    LogMessage("help topic %d asked for%s; the help pages are not built yet", topicId,
               forced ? " (forced)" : "");
}

bool OpenContextHelpLink(std::u16string_view)
{
    return false;
}
