#pragma once

#include <cstdint>

class CWorldObject;

// The confirmations before an action against an innocent: a yes/no box that asks before the attack or the
// target is given.

// An attack on the mobile would flag the player: the facet is flagged, the NotorietyQuery option is on and
// the mobile shows the innocent's notoriety hue.
[[nodiscard]] bool WouldFlagCriminal(const CWorldObject* object);
// Asks before attacking the serial; yes sends the attack request.
void ConfirmCriminalAction(uint32_t serial);
// Asks before the target callback gets the serial's object; no cancels the server's target request.
void ConfirmCriminalTarget(uint32_t serial);
