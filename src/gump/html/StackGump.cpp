/*
 * Answers every request for the stack amount chooser with null, whatever the arguments.
 */
#include "gump/html/StackGump.h"

CGump* CreateStackGump(CWorldObject*, int32_t, int32_t)
{
    return nullptr;
}
