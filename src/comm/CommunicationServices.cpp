/*
 * Redraws do nothing here, and a key is reported as not taken.
 */
#include "comm/CommunicationServices.h"

void RedrawSpeechEntry() {}

bool SendKeyToSpeechEntry(uint32_t)
{
    return false;
}
