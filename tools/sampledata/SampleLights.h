#pragma once

#include "sampledata/ByteWriter.h"

namespace sampledata
{

// "lightidx.mul" and "light.mul": round light shapes 0 (a fire), 1 (a lantern) and 2 (a small glow).
struct LightFiles
{
    Bytes index;
    Bytes shapes;
};
[[nodiscard]] LightFiles BuildLightFiles();

} // namespace sampledata
