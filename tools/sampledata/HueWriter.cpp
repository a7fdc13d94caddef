#include "sampledata/HueWriter.h"

#include "sampledata/Painter.h"

#include <string>

namespace sampledata
{

namespace
{

// Six base colours around the colour wheel, each a 5-bit triple.
constexpr int kWheel[6][3] = {{31, 0, 0}, {31, 31, 0}, {0, 31, 0}, {0, 31, 31}, {0, 0, 31}, {31, 0, 31}};

// The base colour of position p (0..59) on the wheel, interpolated between the six colours.
std::array<int, 3> WheelColour(int p)
{
    const int segment = p / 10;
    const int step = p % 10;
    const int* from = kWheel[segment];
    const int* to = kWheel[(segment + 1) % 6];
    std::array<int, 3> colour{};
    for (int c = 0; c < 3; ++c)
        colour[c] = from[c] + (to[c] - from[c]) * step / 10;
    return colour;
}

} // namespace

std::array<uint16_t, 32> HueRamp(int hueNumber)
{
    // Hue numbers go round the colour wheel in runs of 60; each run is less saturated than the one before,
    // in five steps that then repeat. Hue numbers 1..60 are the pure colours.
    const int index = (hueNumber - 1) % kHueCount;
    const int position = index % 60;
    // 0: full colour .. 4: nearly grey; entry 960 is all grey, the look of a disabled button.
    constexpr int kDisabledButtonEntry = 960;
    const int saturationStep = index == kDisabledButtonEntry ? 5 : (index / 60) % 5;
    const std::array<int, 3> base = WheelColour(position);
    std::array<uint16_t, 32> ramp{};
    for (int i = 0; i < 32; ++i)
    {
        int channel[3];
        for (int c = 0; c < 3; ++c)
        {
            const int grey = 16;
            const int saturated = base[c] + (grey - base[c]) * saturationStep / 5;
            channel[c] = saturated * (i + 1) / 32; // dark at 0, the full colour at 31
        }
        ramp[i] = Rgb(channel[0], channel[1], channel[2]);
    }
    return ramp;
}

Bytes EncodeHues()
{
    Bytes bytes;
    bytes.reserve(kHuesFileSize);
    CByteWriter writer(bytes);
    for (int entry = 0; entry < kHueCount; ++entry)
    {
        if (entry % 8 == 0)
            writer.Put32(static_cast<uint32_t>(entry / 8));
        const std::array<uint16_t, 32> ramp = HueRamp(entry + 1);
        for (const uint16_t colour : ramp)
            writer.Put16(colour);
        writer.Put16(ramp[0]);
        writer.Put16(ramp[31]);
        writer.PutFixedText("Hue " + std::to_string(entry + 1), 20);
    }
    return bytes;
}

Bytes EncodePalette()
{
    Bytes bytes;
    CByteWriter writer(bytes);
    // A 6 x 6 x 6 colour cube, then 40 greys.
    for (int red = 0; red < 6; ++red)
        for (int green = 0; green < 6; ++green)
            for (int blue = 0; blue < 6; ++blue)
            {
                writer.Put8(static_cast<uint8_t>(red * 51));
                writer.Put8(static_cast<uint8_t>(green * 51));
                writer.Put8(static_cast<uint8_t>(blue * 51));
            }
    for (int grey = 0; grey < 40; ++grey)
        for (int c = 0; c < 3; ++c)
            writer.Put8(static_cast<uint8_t>(grey * 255 / 39));
    return bytes;
}

} // namespace sampledata
