#pragma once

// The busy flag that keeps the 25 ms mouse timer apart from the sound and music code: either side holds it
// while it works. It is not re-entrant: a second EnterBusyLock on the same thread waits for ever.

// Waits until the flag is free and takes it.
void EnterBusyLock();
void LeaveBusyLock();
// Takes the flag only when it is free (the mouse timer skips its tick otherwise).
[[nodiscard]] bool TryEnterBusyLock();
