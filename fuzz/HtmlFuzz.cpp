// Arbitrary bytes as HTML markup (UTF-16 units, and bytes widened to units): the parser stays inside the
// text however the tags nest, and laying the document out into a fixed width, drawing it, measuring it and
// hit-testing it stay inside their picture.

#include "data/UnicodeFont.h"
#include "gump/html/HtmlDocument.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace
{

// Every printable ASCII unit a 5 x 8 block, so that layout has widths to work with.
const std::vector<uint8_t>& Font()
{
    static const std::vector<uint8_t> font = []
    {
        std::vector<uint8_t> out(kUnicodeOffsetTableBytes, 0);
        for (char16_t unit = u'!'; unit <= u'~'; ++unit)
        {
            const auto offset = static_cast<uint32_t>(out.size());
            for (int i = 0; i < 4; ++i)
                out[size_t(unit) * 4 + size_t(i)] = static_cast<uint8_t>(offset >> (8 * i));
            out.insert(out.end(), {0, 4, 5, 8});
            out.insert(out.end(), 8, 0xF8);
        }
        return out;
    }();
    return font;
}

void Exercise(const std::u16string& text, int32_t flags)
{
    CHtmlDocument document(text, flags, 0x7FFF);
    PixelBlock block(120, 90);
    const Rectangle clip{3, 2, 110, 85};
    const int32_t height = document.Render(block, &clip, flags & 0x3F, (flags >> 6) & 0x1F,
                                           (flags >> 11) & 0x1F, (flags & kHtmlNoFrame) != 0);
    (void)height;
    int32_t widest = 0;
    int32_t measured = 0;
    document.Measure(100, widest, measured, 0, flags & 3, (flags & 4) != 0);
    std::u16string href;
    (void)document.LinkAt(10, 10, href);
    (void)document.CharIndexAt(20, 30, clip, 0);
    int32_t x = 0;
    int32_t y = 0;
    (void)document.CaretPosition(static_cast<int32_t>(text.size() / 2), x, y, clip, 0);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool fonts = []
    {
        for (int n = 0; n < kUnicodeFontCount; ++n)
            SetUnicodeFontForTests(n, n <= 2 ? std::span<const uint8_t>(Font()) : std::span<const uint8_t>());
        return true;
    }();
    (void)fonts;
    if (size < 2)
        return 0;
    // The first two bytes choose the view flags; the rest is the text, both ways.
    const int32_t flags = data[0] | (data[1] << 8);
    std::u16string units;
    for (size_t i = 2; i + 1 < size; i += 2)
        units.push_back(static_cast<char16_t>(data[i] | (data[i + 1] << 8)));
    Exercise(units, flags);
    const std::u16string widened(data + 2, data + size);
    Exercise(widened, flags & ~kHtmlPlainText);
    return 0;
}
