#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text side of the settings files: lines, key and value tokens, and the forms a value takes.

// Characters of a line beyond these are not looked at when a line is parsed.
inline constexpr size_t kConfigLineLimit = 256;

struct ConfigLine
{
    std::string_view text; // the first kConfigLineLimit characters, without the line end
    std::string_view full; // the whole line, without the line end
    size_t start = 0;      // offset of the line's first byte
    size_t end = 0;        // offset just past its line end (CR, LF, CR LF or LF CR)
};

// Splits file bytes into lines; a last line without a line end is a line too.
[[nodiscard]] std::vector<ConfigLine> SplitConfigLines(std::string_view bytes);

inline constexpr std::string_view kKeyDelimiters = " \t\n\r\f=";
inline constexpr std::string_view kValueDelimiters = "\t\n\r\f";
inline constexpr std::string_view kBlankValueDelimiters = " \t\n\r\f";

struct ConfigKeyValue
{
    std::string_view key;
    std::string_view value;
};

// The key is the first token ended by kKeyDelimiters; the value is the next token ended by the given
// delimiters, so "Sound = on" has the value "= on". Either may be empty.
[[nodiscard]] ConfigKeyValue SplitConfigLine(std::string_view line,
                                             std::string_view valueDelimiters = kValueDelimiters);

// A value as it can be written on one line: cut at its first CR, LF or NUL, so that a value can never add
// lines of its own to a file.
[[nodiscard]] std::string_view OneLineValue(std::string_view value);

// Equal but for the case of ASCII letters.
[[nodiscard]] bool ConfigWordEquals(std::string_view a, std::string_view b);
[[nodiscard]] bool ConfigWordStartsWith(std::string_view text, std::string_view prefix);

// "on" or "yes".
[[nodiscard]] bool IsOnWord(std::string_view value);
// "true", "yes", "on", or a leading decimal number that is not 0.
[[nodiscard]] bool IsTrueWord(std::string_view value);
// "false", "no", "off" or "0".
[[nodiscard]] bool IsFalseWord(std::string_view value);

// The leading decimal number after blanks, with an optional sign; 0 when there is none. Numbers past
// the 32-bit range saturate.
[[nodiscard]] int32_t ParseConfigInteger(std::string_view value);

// '#rrggbb', an integer 0xRRGGBB, or a negative number passed through; the result is a 5-5-5 colour.
[[nodiscard]] int32_t ParseColorText(std::string_view text);

// Four octets with the first in the highest byte.
[[nodiscard]] constexpr uint32_t PackAddress(uint8_t a, uint8_t b, uint8_t c, uint8_t d)
{
    return (uint32_t{a} << 24) | (uint32_t{b} << 16) | (uint32_t{c} << 8) | uint32_t{d};
}

struct ServerAddress
{
    uint32_t address = 0; // first octet highest; 0 until known
    uint16_t port = 0;
    std::string host; // the host text when it is a name still to be resolved
};

// Exactly 'a.b.c.d,port': four groups of 1-3 digits (each at most 255) and a port of 4 or 5 digits.
[[nodiscard]] std::optional<ServerAddress> ParseDottedAddress(std::string_view text);

// 'host,port' (no ',' gives port 0). A numeric host gives its address at once; a host name is resolved,
// and successive calls take successive addresses of its list (one index for all hosts, wrapping), so that
// repeated connects rotate through the host's addresses. The host text is kept; address 0 when it cannot
// be resolved.
[[nodiscard]] ServerAddress ResolveServerAddress(std::string_view text);
// Tests answer the host lookups themselves; an empty function goes back to the system's resolver.
void SetHostResolverForTests(std::function<std::vector<uint32_t>(std::string_view host)> resolver);
