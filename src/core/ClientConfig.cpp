/*
 * Defines the single shared settings object; a reset replaces all its values together.
 */
#include "core/ClientConfig.h"

ClientConfigValues g_clientConfig;

void ResetClientConfigValues()
{
    g_clientConfig = ClientConfigValues{};
}
