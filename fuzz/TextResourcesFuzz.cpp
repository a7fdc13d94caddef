// Arbitrary bytes as a string table, a cliloc file, "fonts.mul" and a "unifont" file: every reader must stay
// inside the bytes, and drawing with whatever was read must stay inside its target.

#include "data/AsciiFont.h"
#include "data/Cliloc.h"
#include "data/IffReader.h"
#include "data/StringTables.h"
#include "data/UnicodeFont.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::vector<uint8_t> bytes(data, data + size);

    CStringTable table;
    if (table.LoadBytes(bytes, "fuzz.enu"))
        for (int32_t i = -1; i <= table.GetCount(); ++i)
            (void)table.GetString(i);

    CClilocTable cliloc;
    cliloc.LoadBytes(bytes, "cliloc.fuzz");

    std::vector<uint16_t> pixels(64 * 32, 0);
    const CDrawTarget target(pixels.data(), 64, 32);
    SetShadedFontsForTests(size % 2 == 0);
    LoadAsciiFontsFromBytes(bytes);
    (void)DrawAsciiTextWrapped(0, 8, 0, 0, "fuzzed text to wrap", 30, target, {-5, -5, 70, 40}, 2, 0, 1);
    FreeAsciiFonts();
    SetShadedFontsForTests(std::nullopt);

    // The offset table comes from the input's start; glyph records may point anywhere.
    std::vector<uint8_t> font(kUnicodeOffsetTableBytes, 0);
    for (size_t i = 0; i < size; ++i)
        font[(i * 4) % kUnicodeOffsetTableBytes] = data[i];
    font.insert(font.end(), data, data + size);
    SetUnicodeFontForTests(0, font);
    SelectUnicodeFont(0);
    PushUnicodeFontStyle(size > 0 ? data[0] * 0x101u : 0);
    DrawUnicodeTextWrapped(target, 40, u"\x01\x02\x03 abc\r\n\x4E00.", -3, -3, 0x7FFF, {0, 0, 64, 32}, 1);
    DrawUnicodeLineEllipsis(target, u"\x01\x02\x03\x04\x05\x06", 0, 0, 0x7FFF, {0, 0, 20, 32});
    PopUnicodeFontStyle();
    FreeUnicodeFonts();
    return 0;
}
