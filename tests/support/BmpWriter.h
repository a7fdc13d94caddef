/*
 * Builds the whole image in memory, a 54-byte header followed by the padded pixel rows, and then
 * writes it to the path in one call.
 */
#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <vector>

// Writes 16-bit 555 pixels as a 24-bit BMP, for a person to look at when a picture test fails.
namespace testsupport
{

// The pixels are read row by row from the top, so the vector must hold at least width * height
// entries. A file that cannot be opened leaves the stream failed and gives false.
inline bool WriteBmp555(const std::string& path, const std::vector<uint16_t>& pixels, int32_t width,
                        int32_t height)
{
    // BMP rows fill whole 4-byte units: width 5 needs 15 bytes and takes 16, width 4 takes exactly
    // 12.
    const int32_t rowBytes = (width * 3 + 3) & ~3;
    const uint32_t imageBytes = static_cast<uint32_t>(rowBytes * height);
    std::vector<uint8_t> out;
    const auto put16 = [&](uint32_t v)
    {
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    };
    const auto put32 = [&](uint32_t v)
    {
        put16(v & 0xFFFF);
        put16(v >> 16);
    };
    put16(0x4D42); // "BM"
    // The file header takes 14 bytes and the info header 40, so the pixels start at 54.
    put32(54 + imageBytes);
    put32(0);
    put32(54);
    put32(40);
    put32(static_cast<uint32_t>(width));
    put32(static_cast<uint32_t>(height));
    put16(1);
    put16(24);
    put32(0);
    put32(imageBytes);
    put32(2835);
    put32(2835);
    put32(0);
    put32(0);
    for (int32_t y = height - 1; y >= 0; --y) // bottom-up
    {
        const size_t rowStart = out.size();
        for (int32_t x = 0; x < width; ++x)
        {
            const uint16_t p =
                pixels[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)];
            // Copies the top bits into the low ones so that full scale stays full: 31 gives 248 |
            // 7 = 255, 16 gives 132.
            const auto expand = [](uint32_t c) { return static_cast<uint8_t>((c << 3) | (c >> 2)); };
            // BMP stores blue, green, red; blue is the low five bits of a 555 pixel.
            out.push_back(expand(p & 31));
            out.push_back(expand((p >> 5) & 31));
            out.push_back(expand((p >> 10) & 31));
        }
        out.resize(rowStart + static_cast<size_t>(rowBytes), 0);
    }
    std::ofstream file(path, std::ios::binary);
    file.write(reinterpret_cast<const char*>(out.data()), static_cast<std::streamsize>(out.size()));
    return static_cast<bool>(file);
}

} // namespace testsupport
