/*
 * Keeps a plain list of corpse and dying mobile serial pairs and acts on the objects when a pair
 * ends. A record is added once per corpse, asked for by either serial, and removed when the death
 * is over; the removal then poses the corpse and may release the mobile. The table holds serials,
 * not pointers, so each object is looked up when needed and may already be gone.
 */
#include "world/DeathTable.h"

#include "world/Item.h"
#include "world/ObjectStore.h"

#include <vector>

namespace
{

std::vector<DeathRecord> g_deathTable;

// A serial of 0 matches nothing, so a caller that knows one side passes 0 for the other.
bool Matches(const DeathRecord& r, uint32_t corpseSerial, uint32_t mobileSerial)
{
    return (corpseSerial != 0 && r.corpseSerial == corpseSerial) ||
           (mobileSerial != 0 && r.mobileSerial == mobileSerial);
}

} // namespace

int32_t AddToDeathTable(uint32_t corpseSerial, uint32_t mobileSerial, int32_t direction, int32_t fall)
{
    for (size_t i = 0; i < g_deathTable.size(); ++i)
        if (g_deathTable[i].corpseSerial == corpseSerial)
            return static_cast<int32_t>(i);
    g_deathTable.push_back(DeathRecord{corpseSerial, mobileSerial, direction, fall});
    return static_cast<int32_t>(g_deathTable.size());
}

bool IsInDeathTable(uint32_t corpseSerial, uint32_t mobileSerial)
{
    for (const DeathRecord& r : g_deathTable)
        if (Matches(r, corpseSerial, mobileSerial))
            return true;
    return false;
}

CItem* FindCorpseOfDyingMobile(uint32_t mobileSerial)
{
    for (const DeathRecord& r : g_deathTable)
        if (r.mobileSerial == mobileSerial)
            return FindObjectBySerial(r.corpseSerial);
    return nullptr;
}

void RemoveFromDeathTable(uint32_t corpseSerial, uint32_t mobileSerial, bool quiet)
{
    uint32_t lastMobile = 0;
    // Every matching record goes, adjacent ones included (the index is examined again after a removal).
    for (size_t i = 0; i < g_deathTable.size();)
    {
        // A copy, because the erase below ends the element's life while its fields are still
        // needed.
        const DeathRecord r = g_deathTable[i];
        if (!Matches(r, corpseSerial, mobileSerial))
        {
            ++i;
            continue;
        }
        g_deathTable.erase(g_deathTable.begin() + static_cast<std::ptrdiff_t>(i));
        lastMobile = r.mobileSerial;
        if (CItem* const corpse = FindObjectBySerial(r.corpseSerial))
        {
            // Only the low three direction bits are kept, and fall 0 adds 0x80: direction 3
            // becomes 0x83 with fall 0 and stays 3 otherwise.
            corpse->SetDirection(
                static_cast<uint8_t>(r.fall == 0 ? (r.direction & 7) | 0x80 : r.direction & 7));
            if (corpse->IsInGrid())
            {
                corpse->RemoveFromGrid();
                corpse->InsertIntoGrid();
            }
        }
    }
    if (!quiet && lastMobile != 0)
        if (CItem* const mobile = FindObjectBySerial(lastMobile))
            mobile->Release();
}

int32_t GetDeathTableCount()
{
    return static_cast<int32_t>(g_deathTable.size());
}

void ClearDeathTable()
{
    g_deathTable.clear();
}
