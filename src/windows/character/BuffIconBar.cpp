/*
 * Holds one bar pointer without owning it; setting another replaces it and deletes nothing.
 */
#include "windows/character/BuffIconBar.h"

namespace
{

IBuffIconBar* g_buffIconBar = nullptr;

} // namespace

IBuffIconBar* GetBuffIconBar()
{
    return g_buffIconBar;
}

void SetBuffIconBar(IBuffIconBar* bar)
{
    g_buffIconBar = bar;
}
