#include "sampledata/SampleLights.h"

#include <algorithm>
#include <cmath>

namespace sampledata
{

namespace
{

struct ShapeSpec
{
    int size;     // width and height
    int strength; // levels taken away at the centre
};

constexpr ShapeSpec kShapes[] = {{96, 30}, {72, 24}, {40, 16}};

} // namespace

LightFiles BuildLightFiles()
{
    LightFiles files;
    CByteWriter index(files.index);
    for (const ShapeSpec& spec : kShapes)
    {
        const auto offset = static_cast<uint32_t>(files.shapes.size());
        const double half = spec.size / 2.0;
        for (int y = 0; y < spec.size; ++y)
            for (int x = 0; x < spec.size; ++x)
            {
                // Full strength over the inner third, fading to nothing at the rim.
                const double distance = std::hypot(x + 0.5 - half, y + 0.5 - half) / half;
                const double fall = std::clamp((1.0 - distance) * 1.5, 0.0, 1.0);
                files.shapes.push_back(static_cast<uint8_t>(std::lround(spec.strength * fall)));
            }
        index.Put32(offset);
        index.Put32(static_cast<uint32_t>(spec.size * spec.size));
        index.Put16(static_cast<uint16_t>(spec.size));
        index.Put16(static_cast<uint16_t>(spec.size));
    }
    return files;
}

} // namespace sampledata
