/*
 * Defines one global CharacterCreationRecord object, which lives for the whole program.
 */
#include "net/CharacterCreationRecord.h"

CharacterCreationRecord g_characterCreationRecord;
