/*
 * Scans a text file line by line for a known edition identifier and parses the number behind it.
 * The first line that matches decides the result, even when no number follows.
 */
#include "net/PatchNumber.h"

#include "core/FileManager.h"

#include <cstring>
#include <string>

namespace
{

// A longer identifier comes before any identifier that is its prefix.
constexpr const char* kEditionIdentifiers[] = {
    "Win32_WL_BETA", "Win32_WL",
    "Win32_QE",      "Win32_RDM3D",
    "Win32_RDM2D",   "Win32_KVR3D_FanEvent",
    "Win32_KVR3D",   "Win32_KVR2D_FanEvent",
    "Win32_KVR2D",   "Win32_ZQTR",
    "Win32_ZQ_Kesh", "Win32_client_555",
};
constexpr int kLineChars = 127;

} // namespace

int32_t ReadPatchNumberFrom(FILE* file)
{
    if (file == nullptr)
        return -1;
    char line[kLineChars + 1];
    while (std::fgets(line, sizeof line, file) != nullptr)
    {
        for (const char* const identifier : kEditionIdentifiers)
        {
            // Only the start of the line is compared. If "Win32_WL" were tried first,
            // "Win32_WL_BETA 12" would match it, fail to parse at "_BETA" and give -1.
            const size_t length = std::strlen(identifier);
            if (std::strncmp(line, identifier, length) != 0)
                continue;
            // The space in the format accepts any run of whitespace before the number.
            const std::string format = std::string(identifier) + " %d";
            int number = -1;
            if (std::sscanf(line, format.c_str(), &number) != 1)
                return -1;
            return number;
        }
    }
    return -1;
}

int32_t ReadPatchNumber()
{
    FILE* const file = FileManager::Open("verinfo", "r");
    if (file == nullptr)
        return -1;
    const int32_t number = ReadPatchNumberFrom(file);
    FileManager::Close(file);
    return number;
}
