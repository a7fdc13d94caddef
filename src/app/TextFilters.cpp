/*
 * Builds a folder-safe name by copying the runs between separators and joining them with '_'.
 */
#include "app/TextFilters.h"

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
        // Each run of separators is skipped whole: "a.:b" gives "a_b_", and "..." gives an empty
        // string.
        size_t pos = 0;
        while (pos < name.size())
        {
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
    // The cut comes last, so it counts the added '_' and may remove the closing one.
    if (result.size() > kFolderNameLimit)
        result.resize(kFolderNameLimit);
    return result;
}
