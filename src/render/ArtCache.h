#pragma once

#include "render/ImageFormats.h"

#include <cstdint>

// Art images read once from the terrain source's art records and kept (the records stay mapped). A record
// that is missing, truncated or claims more than its data is no image (the reader logs it once).
// Land art ids are 0..0x3FFF, static art ids 0x4000 + graphic.
[[nodiscard]] const LandArtImage* GetLandArtImage(uint32_t artId);
[[nodiscard]] const StaticArtImage* GetStaticArtImage(uint32_t artId);
// Forgets every image (the source changed or rewrote a record).
void ResetArtCache();
