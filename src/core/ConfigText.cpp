/*
 * Takes settings text apart in stages: bytes into lines, a line into key and value, and a value
 * into a flag, number, colour or server address. The line and token results are views into the
 * caller's bytes, so those bytes must outlive them. The address parsers share helpers that move a
 * position forward and leave it to the caller to check what follows. Host name lookups also share
 * one index, which moves on with each successful lookup.
 */
#include "core/ConfigText.h"

#include "platform/Socket.h"

#include <algorithm>
#include <cctype>
#include <limits>

namespace
{
// The cast is needed because tolower is undefined for negative values other than EOF, which a
// signed char above 127 would give.
char LowerAscii(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return 0;
}

// A run of 1..maxDigits digits at pos; its value, or nullopt.
std::optional<uint32_t> ReadDigits(std::string_view text, size_t& pos, size_t minDigits, size_t maxDigits)
{
    uint32_t value = 0;
    size_t count = 0;
    while (pos < text.size() && IsDigit(text[pos]) && count < maxDigits)
    {
        value = value * 10 + static_cast<uint32_t>(text[pos] - '0');
        ++pos;
        ++count;
    }
    // A run longer than maxDigits fails instead of being cut: with a maximum of 3, "1234" stops at
    // the 4 and gives nullopt, not 123. The position has moved by then, even on failure.
    if (count < minDigits || (pos < text.size() && IsDigit(text[pos])))
        return std::nullopt;
    return value;
}

std::optional<uint32_t> ParseIpv4(std::string_view text, size_t& pos)
{
    uint32_t address = 0;
    for (int group = 0; group < 4; ++group)
    {
        if (group > 0)
        {
            if (pos >= text.size() || text[pos] != '.')
                return std::nullopt;
            ++pos;
        }
        const std::optional<uint32_t> octet = ReadDigits(text, pos, 1, 3);
        if (!octet || *octet > 255)
            return std::nullopt;
        address = (address << 8) | *octet;
    }
    return address;
}
} // namespace

std::vector<ConfigLine> SplitConfigLines(std::string_view bytes)
{
    std::vector<ConfigLine> lines;
    size_t pos = 0;
    while (pos < bytes.size())
    {
        ConfigLine line;
        line.start = pos;
        while (pos < bytes.size() && bytes[pos] != '\r' && bytes[pos] != '\n')
            ++pos;
        line.full = bytes.substr(line.start, pos - line.start);
        line.text = line.full.substr(0, kConfigLineLimit);
        if (pos < bytes.size())
        {
            const char first = bytes[pos++];
            // Only two different characters form one line end. "a\n\nb" therefore gives three
            // lines, the middle one empty.
            const char pair = first == '\r' ? '\n' : '\r';
            if (pos < bytes.size() && bytes[pos] == pair)
                ++pos;
        }
        // Equal to the next line's start, so the lines cover the bytes without gaps, even where
        // text was cut at the limit.
        line.end = pos;
        lines.push_back(line);
    }
    return lines;
}

ConfigKeyValue SplitConfigLine(std::string_view line, std::string_view valueDelimiters)
{
    // Text after a NUL byte is not part of the line's text.
    const size_t nul = line.find('\0');
    if (nul != std::string_view::npos)
        line = line.substr(0, nul);

    ConfigKeyValue result;
    size_t pos = line.find_first_not_of(kKeyDelimiters);
    if (pos == std::string_view::npos)
        return result;
    size_t end = line.find_first_of(kKeyDelimiters, pos);
    if (end == std::string_view::npos)
        end = line.size();
    result.key = line.substr(pos, end - pos);
    if (end >= line.size())
        return result;

    // '=' is no value delimiter, so only the one right after the key is skipped. "Name=Bob Lee"
    // gives "Bob Lee" with the default delimiters and "Bob" with kBlankValueDelimiters.
    pos = line.find_first_not_of(valueDelimiters, end + 1); // the key's delimiter is consumed
    if (pos == std::string_view::npos)
        return result;
    end = line.find_first_of(valueDelimiters, pos);
    if (end == std::string_view::npos)
        end = line.size();
    result.value = line.substr(pos, end - pos);
    return result;
}

std::string_view OneLineValue(std::string_view value)
{
    // The explicit length of 3 keeps the NUL in the set; without it the literal would end there.
    const size_t end = value.find_first_of(std::string_view("\r\n\0", 3));
    return end == std::string_view::npos ? value : value.substr(0, end);
}

bool ConfigWordEquals(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
    {
        if (LowerAscii(a[i]) != LowerAscii(b[i]))
            return false;
    }
    return true;
}

bool ConfigWordStartsWith(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && ConfigWordEquals(text.substr(0, prefix.size()), prefix);
}

bool IsOnWord(std::string_view value)
{
    return ConfigWordEquals(value, "on") || ConfigWordEquals(value, "yes");
}

bool IsTrueWord(std::string_view value)
{
    return ConfigWordEquals(value, "true") || ConfigWordEquals(value, "yes") ||
           ConfigWordEquals(value, "on") || ParseConfigInteger(value) != 0;
}

bool IsFalseWord(std::string_view value)
{
    return ConfigWordEquals(value, "false") || ConfigWordEquals(value, "no") ||
           ConfigWordEquals(value, "off") || value == "0";
}

int32_t ParseConfigInteger(std::string_view value)
{
    size_t pos = 0;
    while (pos < value.size() && std::isspace(static_cast<unsigned char>(value[pos])))
        ++pos;
    bool negative = false;
    if (pos < value.size() && (value[pos] == '+' || value[pos] == '-'))
        negative = value[pos++] == '-';
    int64_t magnitude = 0;
    // One above the largest int32_t, so that -2147483648 can still be reached. Clamping after each
    // digit keeps the 64-bit value from overflowing however long the number is.
    constexpr int64_t kLimit = int64_t{std::numeric_limits<int32_t>::max()} + 1;
    while (pos < value.size() && IsDigit(value[pos]))
    {
        magnitude = magnitude * 10 + (value[pos] - '0');
        if (magnitude > kLimit)
            magnitude = kLimit;
        ++pos;
    }
    const int64_t signedValue = negative ? -magnitude : magnitude;
    // Only the positive side can be one too large here; the negative limit fits exactly.
    if (signedValue > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    return static_cast<int32_t>(signedValue);
}

int32_t ParseColorText(std::string_view text)
{
    uint32_t red = 0;
    uint32_t green = 0;
    uint32_t blue = 0;
    if (!text.empty() && text[0] == '#')
    {
        // Missing digits count as 0, like any other character that is no hexadecimal digit.
        int digits[6] = {};
        // "#FF" fills only the red digits, leaving green and blue at 0.
        for (size_t i = 0; i < 6 && i + 1 < text.size(); ++i)
            digits[i] = HexDigitValue(text[i + 1]);
        red = static_cast<uint32_t>(digits[0] * 16 + digits[1]);
        green = static_cast<uint32_t>(digits[2] * 16 + digits[3]);
        blue = static_cast<uint32_t>(digits[4] * 16 + digits[5]);
    }
    else if (!text.empty() && text[0] == '-')
    {
        return ParseConfigInteger(text);
    }
    else
    {
        const uint32_t rgb = static_cast<uint32_t>(ParseConfigInteger(text));
        red = (rgb >> 16) & 0xFF;
        green = (rgb >> 8) & 0xFF;
        blue = rgb & 0xFF;
    }
    // Each channel keeps its top five bits. "#FF8000" gives 31, 16 and 0, which pack to 0x7E00.
    return static_cast<int32_t>(((red >> 3) << 10) | ((green >> 3) << 5) | (blue >> 3));
}

std::optional<ServerAddress> ParseDottedAddress(std::string_view text)
{
    size_t pos = 0;
    const std::optional<uint32_t> address = ParseIpv4(text, pos);
    if (!address || pos >= text.size() || text[pos] != ',')
        return std::nullopt;
    ++pos;
    const std::optional<uint32_t> port = ReadDigits(text, pos, 4, 5);
    if (!port || pos != text.size() || *port > 0xFFFF)
        return std::nullopt;
    ServerAddress result;
    result.address = *address;
    result.port = static_cast<uint16_t>(*port);
    return result;
}

namespace
{

std::function<std::vector<uint32_t>(std::string_view host)> g_hostResolver;
size_t g_resolvedAddressIndex = 0; // shared by every host, as the list index of the lookups

} // namespace

ServerAddress ResolveServerAddress(std::string_view text)
{
    ServerAddress result;
    const size_t comma = text.find(',');
    const std::string_view host = text.substr(0, comma);
    if (comma != std::string_view::npos)
    {
        const int32_t port = ParseConfigInteger(text.substr(comma + 1));
        // A port outside 0 to 65535 becomes 0 and is not truncated to 16 bits.
        result.port = port >= 0 && port <= 0xFFFF ? static_cast<uint16_t>(port) : 0;
    }
    size_t pos = 0;
    const std::optional<uint32_t> numeric = ParseIpv4(host, pos);
    if (numeric && pos == host.size())
        result.address = *numeric;
    else
    {
        result.host = std::string(host);
        const std::vector<uint32_t> addresses =
            g_hostResolver ? g_hostResolver(host) : platform::ResolveIpv4All(host);
        if (!addresses.empty())
        {
            // Checked before use because the index may come from another host's longer list.
            // Starting at 0, a host with three addresses gives entries 0, 1, 2 and then 0 again.
            if (g_resolvedAddressIndex >= addresses.size())
                g_resolvedAddressIndex = 0;
            result.address = addresses[g_resolvedAddressIndex++];
        }
    }
    return result;
}

void SetHostResolverForTests(std::function<std::vector<uint32_t>(std::string_view host)> resolver)
{
    g_hostResolver = std::move(resolver);
    // Starts the rotation over, so the next lookup takes the first address of its list.
    g_resolvedAddressIndex = 0;
}
