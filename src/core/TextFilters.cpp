/*
 * Turns names into folder names and masks the player's listed words in 8-bit and UTF-16 text.
 * Masking is done in place and keeps the length of the text. The word list is looked up at each
 * call, so an edit counts from the next text on. All matching happens in the UTF-16 filter: the
 * 8-bit one widens its text and hands it over, and the combined one runs the 8-bit filter first,
 * then the UTF-16 one.
 */
#include "core/TextFilters.h"

#include "core/UserWordLists.h"
#include "core/WideSearch.h"

#include <algorithm>
#include <string>

namespace
{
constexpr std::string_view kFolderSeparators = "\\/:*?\"<>|.";
constexpr size_t kFolderNameLimit = 27;
} // namespace

std::string MakeFolderName(std::string_view name)
{
    std::string result;
    if (name.find_first_of(kFolderSeparators) == std::string_view::npos)
    {
        result = std::string(name);
        if (!result.empty() && result.back() == ' ')
            result.back() = '_';
    }
    else
    {
        size_t pos = 0;
        while (pos < name.size())
        {
            // A whole run of separators is skipped here, so "a::b" gives "a_b_", leading
            // separators add nothing, and a name made only of them ends up empty.
            pos = name.find_first_not_of(kFolderSeparators, pos);
            if (pos == std::string_view::npos)
                break;
            size_t end = name.find_first_of(kFolderSeparators, pos);
            if (end == std::string_view::npos)
                end = name.size();
            result.append(name.substr(pos, end - pos));
            result.push_back('_');
            pos = end;
        }
    }
    if (result.size() > kFolderNameLimit)
        result.resize(kFolderNameLimit);
    return result;
}

namespace
{

constexpr char16_t kObscenityReplacements[] = u"!@#$%&*";
constexpr size_t kObscenity8BitLimit = 8191;

} // namespace

void FilterObscenityW(char16_t* text)
{
    if (text == nullptr)
        return;
    const size_t length = std::char_traits<char16_t>::length(text);
    for (const std::u16string& word : GetUserWordLists().obsceneWords)
    {
        size_t start = 0;
        while (start < length)
        {
            const int32_t found = FindWideNoCase(word.c_str(), text + start);
            if (found < 0)
                break;
            const size_t at = start + static_cast<size_t>(found);
            // The remainder is 0 to 6, so the array's terminator is never picked and length stays
            // right for the later words. For 'd', 100 % 7 = 2 gives '#'.
            for (size_t index = at; index < at + word.size(); ++index)
                text[index] = kObscenityReplacements[text[index] % 7];
            start = at + word.size();
        }
    }
}

void FilterObscenity(char* text)
{
    // Most players keep no words: every line the server sends passes through here.
    if (text == nullptr || GetUserWordLists().obsceneWords.empty())
        return;
    size_t length = 0;
    while (length < kObscenity8BitLimit && text[length] != 0)
        ++length;
    std::u16string wide(length, u'\0');
    for (size_t index = 0; index < length; ++index)
        wide[index] = static_cast<char16_t>(static_cast<uint8_t>(text[index]));
    FilterObscenityW(wide.data());
    for (size_t index = 0; index < wide.size(); ++index)
        text[index] = static_cast<char>(wide[index] & 0xFF);
}

void ApplyObscenityFilters(char16_t* text)
{
    if (text == nullptr)
        return;
    const size_t length = std::char_traits<char16_t>::length(text);
    std::string projection(std::min(length, kObscenity8BitLimit), ' ');
    // One blank for each unit of 128 or above keeps the indexes of both texts equal. A listed "a
    // b" therefore also matches 'a', 0xE9, 'b', which becomes '*', 0xE9, '!'.
    for (size_t index = 0; index < projection.size(); ++index)
        projection[index] = text[index] < 128 ? static_cast<char>(text[index]) : ' ';
    const std::string before = projection;
    FilterObscenity(projection.data());
    for (size_t index = 0; index < projection.size(); ++index)
        if (text[index] < 128 && projection[index] != before[index])
            text[index] = static_cast<char16_t>(static_cast<uint8_t>(projection[index]));
    FilterObscenityW(text);
}
