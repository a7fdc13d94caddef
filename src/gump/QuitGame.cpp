#include "gump/QuitGame.h"

#include "app/GameServices.h"
#include "platform/Exit.h"

void QuitGame()
{
    CallService(Services().saveDesktop);
    platform::ExitProgram(0);
}
