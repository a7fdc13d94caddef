/*
 * Keeps the one service table in a function-local static, built on the first call.
 */
#include "app/GameServices.h"

GameServices& Services()
{
    static GameServices services;
    return services;
}
