/*
 * Turns the music list's text into a map from number to entries, and holds the rules for reading
 * those entries. ParseDigitalMusicConfig cuts the text into lines and tokens, takes the first
 * token as the number and checks the file name in each of the others. Accepted tokens are stored
 * whole, so a reader of the map has to split off the option again with SplitDigitalMusicEntry. No
 * state is kept between calls.
 */
#include "media/DigitalMusicConfig.h"

#include "core/Log.h"

#include <algorithm>

namespace
{

// The number as atoi reads it: blanks, a sign, digits; anything else ends it.
int32_t LeadingNumber(std::string_view token)
{
    size_t at = 0;
    while (at < token.size() && (token[at] == ' ' || (token[at] >= '\t' && token[at] <= '\r')))
        ++at;
    bool negative = false;
    if (at < token.size() && (token[at] == '-' || token[at] == '+'))
        negative = token[at++] == '-';
    int64_t value = 0;
    // Stopping once the value reaches the limit keeps it well within 64 bits, however many digits
    // follow; the clamp below then brings 99999999999 to 2147483647. "-12abc" gives -12, and a
    // token without leading digits gives 0.
    while (at < token.size() && token[at] >= '0' && token[at] <= '9' && value < 0x7FFFFFFF)
        value = value * 10 + (token[at++] - '0');
    value = std::min<int64_t>(value, 0x7FFFFFFF);
    return static_cast<int32_t>(negative ? -value : value);
}

char Lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

DigitalMusicEntry SplitDigitalMusicEntry(std::string_view entry)
{
    const size_t comma = entry.find(',');
    if (comma == std::string_view::npos)
        return {std::string(entry), {}};
    // Only the first comma splits: "a,b,c" gives the name "a" and the option "b,c".
    return {std::string(entry.substr(0, comma)), std::string(entry.substr(comma + 1))};
}

std::string DigitalMusicFileName(std::string_view name)
{
    // "theme" becomes "theme.mp3" and "song.mp3" stays as it is. A dot further forward doesn't
    // count, so "v1.theme" becomes "v1.theme.mp3".
    const std::string_view tail = name.size() > 4 ? name.substr(name.size() - 4) : name;
    std::string file(name);
    if (tail.find('.') == std::string_view::npos)
        file += ".mp3";
    return file;
}

bool IsMp3Name(std::string_view name)
{
    const size_t dot = name.rfind('.');
    // Exactly three characters must follow the dot, which also keeps the indexes below within the
    // name.
    if (dot == std::string_view::npos || name.size() - dot != 4)
        return false;
    return Lower(name[dot + 1]) == 'm' && Lower(name[dot + 2]) == 'p' && name[dot + 3] == '3';
}

bool IsNameInsideFolder(std::string_view name)
{
    if (name.empty() || name.front() == '/' || name.front() == '\\' ||
        name.find(':') != std::string_view::npos)
        return false;
    size_t start = 0;
    // The test is <= so that a trailing separator still yields one last, empty component: for "a/"
    // start reaches 2, the size, and the name is refused. After a normal last component start is
    // size + 1 and the loop ends.
    while (start <= name.size())
    {
        size_t end = name.find_first_of("/\\", start);
        if (end == std::string_view::npos)
            end = name.size();
        const std::string_view component = name.substr(start, end - start);
        if (component.empty() || component == "." || component == "..")
            return false;
        start = end + 1;
    }
    return true;
}

bool IsLoopOption(std::string_view option)
{
    // The comparison is exact, so "Loop" is not a loop option.
    return option == "loop" || option == "lop";
}

DigitalMusicConfig ParseDigitalMusicConfig(std::string_view text)
{
    DigitalMusicConfig config;
    int32_t lineNumber = 0;
    while (!text.empty())
    {
        const size_t newline = text.find('\n');
        std::string_view line = text.substr(0, newline);
        // The npos case needs its own branch: npos + 1 wraps to 0, and the last line would be read
        // again forever.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        // Blank and comment lines are counted too, so the logged numbers match the lines of the
        // file.
        ++lineNumber;
        if (line.size() > kDigitalMusicLineLength)
        {
            LogError("%s line %d: longer than %zu characters; the rest of it is ignored",
                     kDigitalMusicConfigName, lineNumber, kDigitalMusicLineLength);
            line = line.substr(0, kDigitalMusicLineLength);
        }
        // Trailing bytes of signed value 32 or less: blanks, control characters and bytes 128..255.
        while (!line.empty() && static_cast<signed char>(line.back()) <= 32)
            line.remove_suffix(1);
        // '#' starts a comment only as the very first character of the line.
        if (line.empty() || line.front() == '#')
            continue;
        std::vector<std::string_view> tokens;
        size_t at = 0;
        while (at < line.size())
        {
            while (at < line.size() && line[at] == ' ')
                ++at;
            // The last token has no blank after it; min turns the npos from find into the end of
            // the line. Only spaces separate, so a tab stays inside its token.
            const size_t end = std::min(line.find(' ', at), line.size());
            if (end > at)
                tokens.push_back(line.substr(at, end - at));
            at = end;
        }
        if (tokens.empty())
            continue;
        const int32_t number = LeadingNumber(tokens.front());
        for (size_t i = 1; i < tokens.size(); ++i)
        {
            const DigitalMusicEntry entry = SplitDigitalMusicEntry(tokens[i]);
            if (!IsNameInsideFolder(entry.name))
            {
                LogError("%s line %d: \"%.*s\" is not a file inside the music folder; it is skipped",
                         kDigitalMusicConfigName, lineNumber, static_cast<int>(entry.name.size()),
                         entry.name.data());
                continue;
            }
            // The number enters the map only here, so one whose entries were all refused, or that
            // had none, is absent. Lines that repeat a number add to the same list in file order.
            config[number].emplace_back(tokens[i]);
        }
    }
    return config;
}
