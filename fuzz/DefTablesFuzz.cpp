// Arbitrary text as one of the ".def" remap tables, "bodyconv.def", "Equipconv.def" or "mobtypes.txt": each
// reader keeps what it can parse, and the lookups that use the tables (replacements, body and equipment
// conversion, mob types and the substitute action) answer within them.

#include "FuzzSupport.h"
#include "data/ArtLoader.h"
#include "data/BodyConversion.h"
#include "data/DefTable.h"
#include "data/MobTypes.h"
#include "world/TileData.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace
{

// Turns one input into a table file plus an id: the first byte picks the file, the next two form
// the id and the rest is the file's text. All the loaders then run, whichever file was written,
// and several ids derived from that one are looked up in every table. The results are summed into
// a volatile so the lookups cannot be optimised away. The tables are global, so they are reset or
// freed around each run.
volatile uint32_t g_sink = 0;

constexpr const char* kFiles[] = {"sound.def",    "gump.def",      "anim1.def",   "anim2.def", "anim3.def",
                                  "anim4.def",    "art.def",       "texterr.def", "body.def",  "corpse.def",
                                  "bodyconv.def", "Equipconv.def", "mobtypes.txt"};
constexpr size_t kFileCount = sizeof kFiles / sizeof kFiles[0];

uint32_t Use(const CDefTable* table, int32_t id, uint32_t seed)
{
    // The callers pass raw pointers out of the global table handles, and an empty handle arrives
    // here as null.
    if (table == nullptr)
        return 0;
    uint32_t sum = table->PickReplacement(id, seed);
    if (table->Has(id))
        if (const DefEntry* entry = table->Find(id))
            sum += static_cast<uint32_t>(entry->replacements.size() + entry->hue);
    return sum;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const std::size_t size)
{
    static const bool once = []
    {
        fuzzsupport::WriteScratchFile("tiledata.mul", fuzzsupport::SampleFile("tiledata.mul"));
        LoadTileData();
        return true;
    }();
    (void)once;
    // Three bytes are the selector and the id; an input of exactly three writes an empty file.
    if (size < 3)
        return 0;
    // With 13 names, a first byte of 23 gives 23 % 13 = 10, "bodyconv.def".
    const size_t which = data[0] % kFileCount;
    // Low byte first: 0x34, 0x12 give 0x1234. The result is 0 to 0xFFFF, so negative and larger
    // ids have to be added in the lookup loop.
    const int32_t id = data[1] | (data[2] << 8);
    const std::span<const uint8_t> text(data + 3, size - 3);
    // Scratch files outlast a run; one left by an earlier input would make the result depend on
    // more than this input.
    for (size_t i = 0; i < kFileCount; ++i)
        fuzzsupport::RemoveScratchFile(kFiles[i]);
    fuzzsupport::WriteScratchFile(kFiles[which], text);

    ResetBodyConvForTests();
    (void)LoadBodyConv();
    (void)LoadEquipConv();
    CMobTypes& types = GetMobTypeTable();
    types.Clear();
    (void)types.Load();
    CDefTables::LoadAll();

    uint32_t sum = 0;
    // For 0x1234 the mask gives 0x234, and adding 0x10000 gives 0x11234, beyond any 16-bit id.
    for (const int32_t body : {-1, 0, id, id & 0x7FF, id + 0x10000, kBodyConvCount})
    {
        for (const CDefTable* table :
             {g_defTables.sound.get(), g_defTables.gump.get(), g_defTables.anim1.get(),
              g_defTables.anim2.get(), g_defTables.anim3.get(), g_defTables.anim4.get(),
              g_defTables.art.get(), g_defTables.texterr.get(), g_defTables.body.get(),
              g_defTables.corpse.get()})
            sum += Use(table, body, static_cast<uint32_t>(size));
        if (const BodyConvRecord* record = GetBodyConv(body))
            sum += static_cast<uint32_t>(record->anim2 + record->anim5);
        sum += static_cast<uint32_t>(GetEquipConvGraphic(body, id) + GetEquipConvGump(body, id ^ 0x55));
        sum +=
            static_cast<uint32_t>(types.GetType(body) + types.IsHumanLike(body) + types.IsCreatureLike(body) +
                                  types.HasFlag4000(body) + GetSubstituteAction(body));
    }
    g_sink = g_sink + sum;
    CDefTables::FreeAll();
    ResetBodyConvForTests();
    return 0;
}
