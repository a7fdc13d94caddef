#pragma once

#include <cstdint>

class CMobile;

// Action animations of mobiles (an attack, a gesture, a bow): the mobiles that play one are kept in the
// animated list in order of insertion and stepped at the animation cadence. A frame lasts its delay + 2
// animation steps.

// Lists the mobile once (its marker turns 1).
void StartAnimation(CMobile* mobile);
// Ends the mobile's action and takes it from the list; true when a dying mobile other than the player was
// handed to the death handling with the argument.
bool StopAnimation(CMobile* mobile, int32_t argument);
// One animation step over the listed mobiles.
void StepAnimations();
// The game step's animation cadence.
void AdvanceAnimations();
// The next frame of a listed mobile's action (its frame timer restarts).
void StepAnimatedObject(CMobile* mobile);
// The listed mobiles, first first (tests and the exit list).
[[nodiscard]] int32_t AnimatedCount();
[[nodiscard]] CMobile* AnimatedAt(int32_t index);
// Exit list: every listed mobile leaves the list.
void DestroyAnimatedList();
