/*
 * Logs a GM command's type and length, not its text; nothing is sent.
 */
#include "net/GMSSock.h"

#include "core/Log.h"

void SendGMSCommand(int32_t type, std::u16string_view text)
{
    LogMessage("GM socket command %d of %zu characters dropped: the GM socket is not connected", type,
               text.size());
}
