/*
 * Converts text between UTF-8 and UTF-16 and makes UTF-8 fit for a log line. Both readers of UTF-8
 * step through their input with one strict decoder, which reports how many bytes it used and
 * whether they were valid. Malformed input never fails a call: the conversions put a replacement
 * character in its place, and the log form shows its bytes in hex.
 */
#include "platform/Text.h"

#include <cstdint>
#include <string_view>

namespace platform
{
namespace
{

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(uint8_t byte)
{
    return (byte & 0xC0) == 0x80;
}

// Code points past 0xFFFF become a surrogate pair: U+1F600 less 0x10000 is 0xF600, which splits
// into 0xD83D and 0xDE00.
void AppendCodePoint(std::u16string& out, uint32_t codePoint)
{
    if (codePoint < 0x10000)
    {
        out.push_back(static_cast<char16_t>(codePoint));
        return;
    }
    codePoint -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (codePoint >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (codePoint & 0x3FF)));
}

// Does not check for surrogates, so the caller must have replaced them. U+20AC takes the
// three-byte branch and gives E2 82 AC.
void AppendUtf8(std::string& out, uint32_t codePoint)
{
    if (codePoint < 0x80)
    {
        out.push_back(static_cast<char>(codePoint));
    }
    else if (codePoint < 0x800)
    {
        out.push_back(static_cast<char>(0xC0 | (codePoint >> 6)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else if (codePoint < 0x10000)
    {
        out.push_back(static_cast<char>(0xE0 | (codePoint >> 12)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
    else
    {
        out.push_back(static_cast<char>(0xF0 | (codePoint >> 18)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((codePoint >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (codePoint & 0x3F)));
    }
}

// One UTF-8 sequence at the start of the text: how many bytes it takes and whether they form a valid code
// point. The allowed range of the second byte rules out overlong forms, surrogates and values past U+10FFFF
// before they are decoded; a bad or missing byte ends the sequence, to be looked at again as the start of the
// next one.
struct Utf8Sequence
{
    // Starts at 1 so that even a bad lead byte is consumed and the callers' loops always advance.
    size_t taken = 1;
    bool valid = false;
    // Holds only partial bits when the sequence is not valid.
    uint32_t codePoint = 0;
};

// The text must not be empty, as the first byte is read unchecked.
Utf8Sequence DecodeUtf8Sequence(std::string_view text)
{
    Utf8Sequence sequence;
    const auto lead = static_cast<uint8_t>(text[0]);
    if (lead < 0x80)
    {
        sequence.valid = true;
        sequence.codePoint = lead;
        return sequence;
    }
    size_t length = 0;
    uint8_t secondLow = 0x80;
    uint8_t secondHigh = 0xBF;
    // C0 and C1 are left out because they could only encode values below 0x80, which is overlong.
    if (lead >= 0xC2 && lead <= 0xDF)
    {
        length = 2;
        sequence.codePoint = lead & 0x1F;
    }
    else if (lead >= 0xE0 && lead <= 0xEF)
    {
        length = 3;
        sequence.codePoint = lead & 0x0F;
        if (lead == 0xE0)
            secondLow = 0xA0;
        else if (lead == 0xED)
            secondHigh = 0x9F;
    }
    else if (lead >= 0xF0 && lead <= 0xF4)
    {
        length = 4;
        sequence.codePoint = lead & 0x07;
        if (lead == 0xF0)
            secondLow = 0x90;
        else if (lead == 0xF4)
            secondHigh = 0x8F;
    }
    else
    {
        // A stray continuation byte, or a lead that no valid sequence starts with, counts as one
        // invalid byte.
        return sequence;
    }
    while (sequence.taken < length && sequence.taken < text.size())
    {
        const auto byte = static_cast<uint8_t>(text[sequence.taken]);
        // Only the second byte has a narrowed range. E2 82 41 stops here with two bytes taken, so
        // the 41 is still read as a letter.
        if (!IsContinuation(byte) || (sequence.taken == 1 && (byte < secondLow || byte > secondHigh)))
            break;
        sequence.codePoint = (sequence.codePoint << 6) | (byte & 0x3F);
        ++sequence.taken;
    }
    sequence.valid = sequence.taken == length;
    return sequence;
}

} // namespace

std::u16string Utf8ToUtf16(std::string_view text)
{
    std::u16string out;
    // Enough for any input, since no sequence yields more units than it has bytes; four bytes make
    // two units.
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const Utf8Sequence sequence = DecodeUtf8Sequence(text.substr(i));
        if (sequence.valid)
            AppendCodePoint(out, sequence.codePoint);
        else
            out.push_back(kReplacement);
        i += sequence.taken;
    }
    return out;
}

// Keeps valid printable characters and writes the rest as \xNN, so a line break in the input
// becomes \x0A and cannot split the log line.
std::string EscapeForLog(std::string_view text)
{
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const Utf8Sequence sequence = DecodeUtf8Sequence(text.substr(i));
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte == '\\')
        {
            // Doubled so that a literal backslash in the text cannot be mistaken for an escape
            // written here.
            out += "\\\\";
        }
        else if (sequence.valid && sequence.codePoint >= 0x20 && sequence.codePoint != 0x7F &&
                 (sequence.codePoint < 0x80 || sequence.codePoint >= 0xA0))
        {
            out.append(text.substr(i, sequence.taken));
            i += sequence.taken;
            continue;
        }
        else
        {
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
        }
        ++i; // an invalid sequence is escaped byte by byte
    }
    return out;
}

std::string Utf16ToUtf8(std::u16string_view text)
{
    std::string out;
    // Only a starting size: one unit can need three bytes, so the string may still grow.
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i)
    {
        uint32_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF)
        {
            // Joins a pair back into one code point: D83D DE00 gives 0x10000 + 0xF400 + 0x200 =
            // 0x1F600. The extra increment skips the second half.
            unit = 0x10000 + ((unit - 0xD800) << 10) + (text[i + 1] - 0xDC00);
            ++i;
        }
        else if (unit >= 0xD800 && unit <= 0xDFFF)
        {
            // A surrogate without its partner has no valid UTF-8 form. Only this unit is replaced;
            // the one after it is examined on its own.
            unit = kReplacement;
        }
        AppendUtf8(out, unit);
    }
    return out;
}

} // namespace platform
