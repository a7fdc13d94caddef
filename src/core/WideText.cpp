/*
 * Works on zero-terminated UTF-16 text through plain pointers: measuring, comparing, copying,
 * converting to and from 8-bit text, UTF-8 and numbers, and deciding where a line may break.
 * Nothing is kept between calls, and apart from WideDup the functions write into buffers the
 * caller provides. Where a function takes no size or count, the destination must have room for the
 * whole result and its terminator. Pointers must not be null unless the function tests them.
 */
#include "core/WideText.h"

#include <algorithm>
#include <array>

namespace
{

constexpr char16_t ToLowerAscii(char16_t unit)
{
    return (unit >= u'A' && unit <= u'Z') ? static_cast<char16_t>(unit + 0x20) : unit;
}

constexpr int Sign(int difference)
{
    return difference < 0 ? -1 : (difference > 0 ? 1 : 0);
}

// Characters that must not end a line (opening brackets, quotes, currency signs), sorted.
constexpr auto kNoLineEnd = std::to_array<char16_t>({
    0x22,   0x24,   0x27,   0x28,   0x5B,   0x5C,   0x7B,   0xA3,   0xA5,   0x3008, 0x300A,
    0x300C, 0x300E, 0x3010, 0x3014, 0xFF04, 0xFF08, 0xFF3B, 0xFF5B, 0xFF62, 0xFFE1, 0xFFE5,
});

// Characters that must not begin a line (closing brackets, punctuation, small kana marks), sorted.
constexpr auto kNoLineStart = std::to_array<char16_t>({
    0x21,   0x22,   0x25,   0x27,   0x29,   0x2C,   0x2E,   0x3A,   0x3B,   0x3F,   0x5D,   0x7D,   0xA2,
    0xB0,   0x2030, 0x2032, 0x2033, 0x2103, 0x3001, 0x3002, 0x3005, 0x3009, 0x300B, 0x300D, 0x300F, 0x3011,
    0x3015, 0x309B, 0x309C, 0x309D, 0x309E, 0x30FB, 0x30FD, 0x30FE, 0xFF01, 0xFF05, 0xFF09, 0xFF0C, 0xFF0E,
    0xFF1A, 0xFF1B, 0xFF1F, 0xFF3D, 0xFF5D, 0xFF61, 0xFF63, 0xFF64, 0xFF65, 0xFF9E, 0xFF9F, 0xFFE0,
});

// IsLineBreakAllowed uses binary search, which can miss entries of an unsorted table, so a
// misplaced entry stops the build. The counts below must be changed along with the tables.
static_assert(std::is_sorted(kNoLineEnd.begin(), kNoLineEnd.end()));
static_assert(std::is_sorted(kNoLineStart.begin(), kNoLineStart.end()));
static_assert(kNoLineEnd.size() == 22 && kNoLineStart.size() == 51);

// Fullwidth forms from 0xFF00 up lie outside these ranges, so a fullwidth bracket in the tables
// matters only next to a unit inside them.
constexpr bool IsCjk(char16_t unit)
{
    return (unit >= 0x3000 && unit <= 0x9FFF) || (unit >= 0xAC00 && unit <= 0xD7A3) ||
           (unit >= 0xF900 && unit <= 0xFAFF);
}

int HexDigitValue(char16_t unit)
{
    if (unit >= u'0' && unit <= u'9')
        return unit - u'0';
    if (unit >= u'a' && unit <= u'f')
        return unit - u'a' + 10;
    if (unit >= u'A' && unit <= u'F')
        return unit - u'A' + 10;
    return -1;
}

// Signs and digits as the two parsers share them; unsigned arithmetic so that overflow wraps.
int32_t ParseSignedNumber(const char16_t* text, uint32_t base)
{
    if (text == nullptr)
        return 0;
    uint32_t value = 0;
    bool negative = false;
    for (; *text != 0; ++text)
    {
        const char16_t unit = *text;
        // A sign is accepted at any position and each '-' flips the result: "--5" gives 5 and
        // "1-2" gives -12.
        if (unit == u'-')
        {
            negative = !negative;
            continue;
        }
        if (unit == u'+')
            continue;
        const int digit = base == 16 ? HexDigitValue(unit) : (IsWideDigit(unit) ? unit - u'0' : -1);
        // The first other unit ends the number and keeps what was read so far, so "0x1F" in base
        // 16 gives 0.
        if (digit < 0)
            break;
        value = value * base + static_cast<uint32_t>(digit);
    }
    // Negating as unsigned also reaches the lowest value: "-2147483648" has 2147483648 in value
    // here.
    return static_cast<int32_t>(negative ? 0u - value : value);
}

} // namespace

int32_t WideLen(const char16_t* text)
{
    int32_t length = 0;
    while (text[length] != 0)
        ++length;
    return length;
}

int WideCompare(const char16_t* a, const char16_t* b)
{
    // Testing a alone for its end is enough: if b ends first, the units differ and the loop stops.
    while (*a != 0 && *a == *b)
    {
        ++a;
        ++b;
    }
    return Sign(static_cast<int>(*a) - static_cast<int>(*b));
}

int WideCompareNoCase(const char16_t* a, const char16_t* b)
{
    while (*a != 0 && ToLowerAscii(*a) == ToLowerAscii(*b))
    {
        ++a;
        ++b;
    }
    return Sign(static_cast<int>(ToLowerAscii(*a)) - static_cast<int>(ToLowerAscii(*b)));
}

int WideCompareNoCaseN(const char16_t* a, const char16_t* b, int32_t count)
{
    for (int32_t i = 0; i < count; ++i)
    {
        const char16_t left = ToLowerAscii(a[i]);
        const char16_t right = ToLowerAscii(b[i]);
        if (left != right)
            return Sign(static_cast<int>(left) - static_cast<int>(right));
        // Equal and zero means both texts have ended; going on would read behind their
        // terminators.
        if (left == 0)
            return 0;
    }
    return 0;
}

char16_t* WideCopy(char16_t* destination, const char16_t* source)
{
    char16_t* out = destination;
    while ((*out++ = *source++) != 0)
    {
    }
    return destination;
}

// With non-null pointers a terminator is always written after the copied units, so destination
// needs count + 1 units.
char16_t* WideCopyN(char16_t* destination, const char16_t* source, int32_t count)
{
    if (destination == nullptr || source == nullptr)
        return destination;
    int32_t i = 0;
    for (; i < count && source[i] != 0; ++i)
        destination[i] = source[i];
    destination[i] = 0;
    return destination;
}

std::unique_ptr<char16_t[]> WideDup(const char16_t* text)
{
    if (text == nullptr)
        return nullptr;
    const int32_t length = WideLen(text);
    auto copy = std::make_unique_for_overwrite<char16_t[]>(static_cast<size_t>(length) + 1);
    std::copy_n(text, length + 1, copy.get());
    return copy;
}

char16_t* WideCat(char16_t* destination, const char16_t* source)
{
    WideCopy(destination + WideLen(destination), source);
    return destination;
}

// Appends source to the text already in destination; size counts all of destination's units,
// terminator included. With size 6, "abc" and "defg" give "abcde". If destination has no
// terminator within size, its last unit is overwritten with one.
char16_t* WideCopyTail(char16_t* destination, const char16_t* source, int32_t size)
{
    if (size <= 0)
        return destination;
    char16_t* out = destination;
    int32_t room = size;
    while (room > 1 && *out != 0)
    {
        ++out;
        --room;
    }
    while (room > 1 && *source != 0)
    {
        *out++ = *source++;
        --room;
    }
    *out = 0;
    return destination;
}

char16_t* WideCatAscii(char16_t* destination, const char* source)
{
    AsciiToWide(destination + WideLen(destination), source);
    return destination;
}

char16_t* AsciiToWide(char16_t* destination, const char* source)
{
    char16_t* out = destination;
    // The unsigned step keeps high bytes in 0x80-0xFF: 0xE9 becomes 0x00E9, where a signed char
    // would give 0xFFE9.
    while (*source != 0)
        *out++ = static_cast<unsigned char>(*source++);
    *out = 0;
    return destination;
}

char16_t* AsciiToWideN(char16_t* destination, const char* source, int32_t count)
{
    if (destination == nullptr || source == nullptr)
        return destination;
    int32_t i = 0;
    for (; i < count && source[i] != 0; ++i)
        destination[i] = static_cast<unsigned char>(source[i]);
    destination[i] = 0;
    return destination;
}

char* WideToAscii(char* destination, const char16_t* source)
{
    char* out = destination;
    while (*source != 0)
        *out++ = static_cast<char>(LowByte(*source++));
    *out = 0;
    return destination;
}

// Units of 0x80 and above are dropped, so the result can be shorter than the source and later
// positions shift; WideToAscii writes one byte for each unit instead.
char* WideToAsciiStrict(char* destination, const char16_t* source)
{
    char* out = destination;
    for (; *source != 0; ++source)
    {
        if (*source < 0x80)
            *out++ = static_cast<char>(*source);
    }
    *out = 0;
    return destination;
}

void Utf8ToWide(char16_t* destination, const char* source, int32_t size)
{
    if (size <= 0 || destination == nullptr)
        return;
    destination[0] = 0;
    if (source == nullptr)
        return;
    const auto* in = reinterpret_cast<const unsigned char*>(source);
    for (int32_t i = 0; i < size; ++i)
    {
        const unsigned lead = *in++;
        unsigned unit = lead;
        if (lead >= 0xE0)
        {
            // The third byte is read only when the second is not zero, so a sequence cut off by
            // the terminator ends the text instead of leading past it. E2 82 AC gives 0x2000 |
            // 0x80 | 0x2C = 0x20AC.
            const unsigned second = in[0];
            const unsigned third = second != 0 ? in[1] : 0;
            if (third == 0)
            {
                destination[i] = 0;
                break;
            }
            in += 2;
            unit = ((lead & 0x0F) << 12) | ((second & 0x3F) << 6) | (third & 0x3F);
        }
        else if (lead >= 0x80)
        {
            const unsigned continuation = *in;
            if (continuation == 0)
            {
                destination[i] = 0;
                break;
            }
            ++in;
            unit = ((lead & 0x1F) << 6) | (continuation & 0x3F);
        }
        destination[i] = static_cast<char16_t>(unit);
        if (unit == 0)
            break;
    }
    // The loop may fill all size units; the last one gives way to the terminator, leaving at most
    // size - 1 units of text.
    destination[size - 1] = 0;
}

int32_t WideToUtf8(char* destination, const char16_t* source, int32_t size)
{
    // A size of 0 only measures, and the result includes the terminator. Because writing leaves
    // one byte unused, the whole text needs that result plus 1: "abcd" measures 5 and is written
    // uncut with size 6.
    const bool counting = size == 0;
    if (size < 0 || (!counting && destination == nullptr))
        return 0;
    if (!counting)
        destination[0] = 0;
    if (source == nullptr)
        return 0;
    int32_t position = 0;
    for (; *source != 0; ++source)
    {
        const char16_t unit = *source;
        uint8_t bytes[3];
        int32_t count = 0;
        if (unit < 0x80)
        {
            bytes[count++] = static_cast<uint8_t>(unit);
        }
        else if (unit < 0x800)
        {
            bytes[count++] = static_cast<uint8_t>(0xC0 | (unit >> 6));
            bytes[count++] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
        }
        else
        {
            bytes[count++] = static_cast<uint8_t>(0xE0 | (unit >> 12));
            bytes[count++] = static_cast<uint8_t>(0x80 | ((unit >> 6) & 0x3F));
            bytes[count++] = static_cast<uint8_t>(0x80 | (unit & 0x3F));
        }
        if (!counting)
        {
            // One byte of the room is always left unused beyond the terminator.
            if (position + count >= size - 1)
                break;
            std::copy_n(bytes, count, destination + position);
        }
        position += count;
    }
    if (!counting)
        destination[position] = 0;
    return position + 1;
}

int32_t WideToInt(const char16_t* text)
{
    return ParseSignedNumber(text, 10);
}

int32_t WideHexToInt(const char16_t* text)
{
    return ParseSignedNumber(text, 16);
}

// In base 10, 12 units hold any value; base 2 can take 34. A base outside 2 to 16 counts as 10.
// Negative values get a '-' in every base, so -255 in base 16 is "-ff".
char16_t* IntToWide(int32_t value, char16_t* destination, int base)
{
    const uint32_t radix = (base >= 2 && base <= 16) ? static_cast<uint32_t>(base) : 10u;
    char16_t* out = destination;
    // The magnitude is taken unsigned so that the most negative value needs no negation.
    uint32_t magnitude = static_cast<uint32_t>(value);
    if (value < 0)
    {
        *out++ = u'-';
        magnitude = 0u - magnitude;
    }
    // Kept in 64 bits because divisor * radix can exceed 32: for 2147483648 in base 10 the last
    // comparison uses 10000000000. For 305 the divisor stops at 100 and yields 3, 0, 5; for 0 it
    // stays 1 and yields a single '0'.
    uint64_t divisor = 1;
    while (divisor * radix <= magnitude)
        divisor *= radix;
    for (; divisor != 0; divisor /= radix)
    {
        const auto digit = static_cast<uint32_t>(magnitude / divisor);
        magnitude -= static_cast<uint32_t>(digit * divisor);
        *out++ = static_cast<char16_t>(digit < 10 ? u'0' + digit : u'a' + (digit - 10));
    }
    *out = 0;
    return destination;
}

bool IsLineBreakAllowed(char16_t previous, char16_t next)
{
    if (previous == u' ')
        return true;
    // Without a CJK unit on either side only a space allows a break, which keeps Latin words
    // whole.
    if (!IsCjk(previous) && !IsCjk(next))
        return false;
    // A zero beside a CJK unit allows the break before the tables are consulted, even if that unit
    // is listed in them.
    if (previous == 0 || next == 0)
        return true;
    if (std::binary_search(kNoLineEnd.begin(), kNoLineEnd.end(), previous))
        return false;
    // 0x4E00 followed by 0x3002 is refused here, while 0x4E00 followed by 'a' is in neither table
    // and may break.
    if (std::binary_search(kNoLineStart.begin(), kNoLineStart.end(), next))
        return false;
    return true;
}
