/*
 * Defines the one creation record that the creation steps share.
 */
#include "net/screens/CharacterCreationRecord.h"

CharacterCreationRecord g_characterCreationRecord;
