#pragma once

// Functions on zero-terminated UTF-16 arrays. Code units are handled one by one; surrogate pairs are never
// combined. Unless a size is taken, the caller provides an output buffer with room for the whole result.

#include <cstdint>
#include <memory>

// Units before the terminator.
[[nodiscard]] int32_t WideLen(const char16_t* text);

// Unit-by-unit comparison as unsigned values: -1, 0 or 1.
[[nodiscard]] int WideCompare(const char16_t* a, const char16_t* b);
// The same after mapping A-Z to a-z (only those 26 letters).
[[nodiscard]] int WideCompareNoCase(const char16_t* a, const char16_t* b);
// WideCompareNoCase over at most count units; a count of 0 or less gives 0.
[[nodiscard]] int WideCompareNoCaseN(const char16_t* a, const char16_t* b, int32_t count);

// Copies source with its terminator.
char16_t* WideCopy(char16_t* destination, const char16_t* source);
// Copies at most count units, then always a terminator (up to count + 1 units written). Null pointers do
// nothing.
char16_t* WideCopyN(char16_t* destination, const char16_t* source, int32_t count);
// A new array of length + 1 units holding a copy; null for a null text.
[[nodiscard]] std::unique_ptr<char16_t[]> WideDup(const char16_t* text);
// Appends source at the destination's terminator.
char16_t* WideCat(char16_t* destination, const char16_t* source);
// Bounded append into a destination array of size units: the result never exceeds size - 1 units and is
// always terminated (an existing text of size - 1 units or more is cut to size - 1). A size of 0 or less
// writes nothing.
char16_t* WideCopyTail(char16_t* destination, const char16_t* source, int32_t size);
// Appends 8-bit text, each byte widened to the unit of the same value.
char16_t* WideCatAscii(char16_t* destination, const char* source);

// Each byte becomes the unit of the same value (0-255); terminated.
char16_t* AsciiToWide(char16_t* destination, const char* source);
// At most count bytes, then a terminator (up to count + 1 units written). Null pointers do nothing.
char16_t* AsciiToWideN(char16_t* destination, const char* source, int32_t count);
// Keeps the low 8 bits of every unit.
char* WideToAscii(char* destination, const char16_t* source);
// Keeps only units below 128; the others are dropped.
char* WideToAsciiStrict(char* destination, const char16_t* source);

// Decodes UTF-8 into a destination of size units; at most size - 1 units survive and the result is always
// terminated. Continuation bytes are not validated. A sequence cut short by the source's terminator is
// dropped: the terminator is never read past.
void Utf8ToWide(char16_t* destination, const char* source, int32_t size);
// Encodes into a destination of size bytes and returns the bytes written including the terminator. A size
// of 0 only counts: the destination may be null and the result is the bytes the whole text needs plus one.
// A negative size, a null source, or a null destination with a non-zero size give 0.
int32_t WideToUtf8(char* destination, const char16_t* source, int32_t size);

// Decimal value: every '-' flips the sign, '+' is skipped, the first other non-digit ends the scan. Null
// gives 0. Overflow wraps modulo 2^32.
[[nodiscard]] int32_t WideToInt(const char16_t* text);
// The same with the hexadecimal digits 0-9, a-f and A-F.
[[nodiscard]] int32_t WideHexToInt(const char16_t* text);
// Text of value in base 2-16 (any other base counts as 10), lower-case digits beyond 9. The destination
// needs room for 34 units in base 2, 12 in base 10.
char16_t* IntToWide(int32_t value, char16_t* destination, int base);

[[nodiscard]] constexpr uint8_t LowByte(uint32_t value)
{
    return static_cast<uint8_t>(value & 0xFF);
}
[[nodiscard]] constexpr bool IsWideSpace(char16_t unit)
{
    return unit == u' ';
}
[[nodiscard]] constexpr bool IsWideDigit(char16_t unit)
{
    return unit >= u'0' && unit <= u'9';
}
// a-z become A-Z; everything else is unchanged.
[[nodiscard]] constexpr char16_t WideCharToUpper(char16_t unit)
{
    return (unit >= u'a' && unit <= u'z') ? static_cast<char16_t>(unit - 0x20) : unit;
}
// Whether wrapped text may break a line between previous and next. Latin text breaks only after spaces;
// CJK text breaks anywhere except before or after the punctuation that must stay with its neighbour.
[[nodiscard]] bool IsLineBreakAllowed(char16_t previous, char16_t next);

// Elapsed ticks from b to a on the 32-bit millisecond counter, correct across its wrap.
[[nodiscard]] constexpr uint32_t TickDiff(uint32_t a, uint32_t b)
{
    return a - b;
}
