/*
 * Rotates printable ASCII characters by a fixed step within their own range, in place; decoding is
 * the same rotation backwards, and other bytes pass unchanged.
 */
#include "core/StoredText.h"

namespace
{
constexpr int kFirstPrintable = 0x20;
constexpr int kPrintableCount = 0x7F - 0x20;
constexpr int kShift = 17;

void Shift(std::string& text, int shift)
{
    for (char& c : text)
    {
        const int value = static_cast<unsigned char>(c);
        if (value < kFirstPrintable || value >= kFirstPrintable + kPrintableCount)
            continue;
        // Adding the count of 95 keeps the left side of % from going negative when decoding. '~'
        // is 94: (94 + 17 + 95) % 95 is 16, which is '0'; back, (16 - 17 + 95) % 95 is 94 again.
        const int moved = (value - kFirstPrintable + shift + kPrintableCount) % kPrintableCount;
        c = static_cast<char>(kFirstPrintable + moved);
    }
}
} // namespace

void EncodeStoredText(std::string& text)
{
    Shift(text, kShift);
}

void DecodeStoredText(std::string& text)
{
    Shift(text, -kShift);
}
