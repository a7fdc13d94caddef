/*
 * Wraps one flag shared by the whole process, so all callers compete for the same lock.
 */
#include "core/BusyLock.h"

#include "platform/Threads.h"

namespace
{

platform::CBusyFlag g_busyFlag;

} // namespace

void EnterBusyLock()
{
    g_busyFlag.Acquire();
}

void LeaveBusyLock()
{
    g_busyFlag.Release();
}

bool TryEnterBusyLock()
{
    return g_busyFlag.TryAcquire();
}
