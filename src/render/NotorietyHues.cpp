/*
 * Looks up a mobile's highlight hue in a shared table, sending out-of-range notorieties to entry 0
 * so indexing stays in bounds.
 */
#include "render/NotorietyHues.h"

#include "world/Mobile.h"

std::array<uint16_t, 9> g_notorietyHues = {0, 89, 63, 946, 946, 144, 34, 53, 0};

uint16_t GetNotorietyHue(const CMobile* mobile)
{
    if (mobile == nullptr)
        return 0;
    const int32_t notoriety = mobile->GetNotoriety();
    return g_notorietyHues[notoriety >= 0 && notoriety < 9 ? static_cast<size_t>(notoriety) : 0];
}
