#pragma once

#include <cstdint>

class CItem;

// Ties a dying mobile to its corpse until the death action ends: the corpse stays undrawn meanwhile, and
// the server cannot delete the dying mobile.
struct DeathRecord
{
    uint32_t corpseSerial = 0;
    uint32_t mobileSerial = 0; // with bit 31 set
    int32_t direction = 0;
    int32_t fall = 0;
};

// The new count, or the index of the record that already names the corpse.
int32_t AddToDeathTable(uint32_t corpseSerial, uint32_t mobileSerial, int32_t direction, int32_t fall);
[[nodiscard]] bool IsInDeathTable(uint32_t corpseSerial, uint32_t mobileSerial);
[[nodiscard]] CItem* FindCorpseOfDyingMobile(uint32_t mobileSerial);
// Removes every record naming either serial: each corpse takes its death pose; unless quiet, the dying
// mobile of the last such record is released.
void RemoveFromDeathTable(uint32_t corpseSerial, uint32_t mobileSerial, bool quiet);
[[nodiscard]] int32_t GetDeathTableCount();
void ClearDeathTable();
