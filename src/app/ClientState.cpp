#include "app/ClientState.h"

#include "app/ClientConfig.h"
#include "app/ConfigFile.h"
#include "app/Log.h"
#include "windows/character/CharacterServices.h"

#include <cstdlib>

uint32_t g_playerSerial = 0;
uint32_t g_stepInterval = kDefaultStepIntervalMs;

void InitClientState()
{
    g_playerSerial = 0;
    if (!LoadConfigFile(kMainConfigName, true))
        LogMessage("%s not found: the defaults are used", kMainConfigName);
    // Then the login servers, from the file LoginServerFile names or "login.cfg".
    const std::string loginFile =
        g_clientConfig.loginServerFile.empty() ? kDefaultLoginServerFile : g_clientConfig.loginServerFile;
    if (!LoadConfigFile(loginFile, false))
        LogMessage("%s not found: no login server is configured", loginFile.c_str());
    // Still to come from the client state proper: character data, the speech
    // keyword table and the map-file probe.
    LoadMacros();
    g_stepInterval = kDefaultStepIntervalMs;
}

void DestroyClientState()
{
    FreeMacros();
}

uint32_t RandomBelow(uint32_t n)
{
    return n != 0 ? static_cast<uint32_t>(std::rand()) % n : 0;
}
