/*
 * Keeps named text settings in one file with a "key path|value name=value" line for each. Nothing
 * is cached: a read parses the file anew, and a write parses it, changes the lines in memory and
 * replaces the file as a whole. One mutex covers the override path and the file access, so writers
 * within this process do not lose each other's changes. It is not recursive, so the path must be
 * fetched with SettingsFilePath before the lock is taken.
 */
#include "platform/Settings.h"

#include "platform/Files.h"

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <strings.h>
#include <vector>

namespace platform
{
namespace
{

std::mutex g_settingsLock;
std::string g_overridePath;

constexpr char kNameSeparator = '|';

struct SettingLine
{
    std::string key; // "key path|value name"
    std::string value;
};

// XDG_CONFIG_HOME counts only as an absolute path; otherwise HOME is used, and with neither the
// result is empty and settings have no file.
std::string ConfigDirectory()
{
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg != nullptr && xdg[0] == '/')
        return std::string(xdg) + "/vantor-online";
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0')
        return std::string(home) + "/.config/vantor-online";
    return {};
}

std::string JoinKey(const std::string& keyPath, const std::string& valueName)
{
    return keyPath + kNameSeparator + valueName;
}

// Setting names may not break the line format.
bool IsStorable(const std::string& text)
{
    for (const char c : text)
        if (c == '\n' || c == '\r' || c == '\0')
            return false;
    return true;
}

// Returns the lines that parse, in file order, and none if the file cannot be read.
std::vector<SettingLine> ReadLines(const std::string& path)
{
    std::vector<SettingLine> lines;
    std::vector<uint8_t> bytes;
    if (!ReadWholeFile(path, bytes))
        return lines;
    std::string line;
    auto flush = [&]
    {
        const size_t equals = line.find('=');
        // Everything before the first '=' that follows the name separator is the key.
        const size_t separator = line.find(kNameSeparator);
        // Searching from the separator lets the key path and the value contain '='. "A=B|C=1=2"
        // has its separator at 3 and splits at 5, giving the key "A=B|C" and the value "1=2".
        const size_t split = separator == std::string::npos ? std::string::npos : line.find('=', separator);
        if (equals != std::string::npos && split != std::string::npos)
            lines.push_back({line.substr(0, split), line.substr(split + 1)});
        line.clear();
    };
    for (const uint8_t byte : bytes)
    {
        // A "\r\n" ending flushes twice; the second, empty line has no separator and is dropped.
        if (byte == '\n' || byte == '\r')
            flush();
        else
            line.push_back(static_cast<char>(byte));
    }
    // Takes in a last line that has no line break.
    flush();
    return lines;
}

} // namespace

std::string SettingsFilePath()
{
    std::lock_guard guard(g_settingsLock);
    if (!g_overridePath.empty())
        return g_overridePath;
    const std::string directory = ConfigDirectory();
    return directory.empty() ? std::string() : directory + "/settings.txt";
}

void SetSettingsFileForTests(const std::string& path)
{
    std::lock_guard guard(g_settingsLock);
    g_overridePath = path;
}

std::optional<std::string> ReadSetting(const std::string& keyPath, const std::string& valueName)
{
    const std::string path = SettingsFilePath();
    if (path.empty())
        return std::nullopt;
    const std::string key = JoinKey(keyPath, valueName);
    std::lock_guard guard(g_settingsLock);
    // Key path and value name match regardless of ASCII case, and the first matching line wins.
    for (const SettingLine& line : ReadLines(path))
        if (strcasecmp(line.key.c_str(), key.c_str()) == 0)
            return line.value;
    return std::nullopt;
}

bool WriteSetting(const std::string& keyPath, const std::string& valueName, const std::string& value)
{
    const std::string path = SettingsFilePath();
    // An '=' in the value name would move the split point when the line is read back, so "a=b" is
    // refused there.
    if (path.empty() || !IsStorable(keyPath) || !IsStorable(valueName) || !IsStorable(value) ||
        valueName.find('=') != std::string::npos)
    {
        std::fprintf(stderr, "error: setting %s%c%s cannot be stored\n", keyPath.c_str(), kNameSeparator,
                     valueName.c_str());
        return false;
    }
    const std::string key = JoinKey(keyPath, valueName);
    std::lock_guard guard(g_settingsLock);
    // Reading, changing and replacing happen under one lock; otherwise two writers could start
    // from the same lines and the later one would undo the earlier.
    std::vector<SettingLine> lines = ReadLines(path);
    bool replaced = false;
    for (SettingLine& line : lines)
    {
        // Each matching line gets the value, so duplicates agree afterwards, and the key keeps the
        // spelling already in the file.
        if (strcasecmp(line.key.c_str(), key.c_str()) == 0)
        {
            line.value = value;
            replaced = true;
        }
    }
    if (!replaced)
        lines.push_back({key, value});

    std::string text;
    for (const SettingLine& line : lines)
        text += line.key + "=" + line.value + "\n";
    // An overridden path gets no folder made for it.
    if (g_overridePath.empty())
    {
        // Make the configuration folder on first use.
        const std::string directory = ConfigDirectory();
        const size_t parentEnd = directory.rfind('/');
        // Makes the parent first, such as ".config" under HOME. Both results are ignored because a
        // missing folder shows up as a failed write below.
        if (parentEnd != std::string::npos && parentEnd > 0)
            (void)MakeDirectory(directory.substr(0, parentEnd));
        (void)MakeDirectory(directory);
    }
    int errorCode = 0;
    if (!ReplaceFileAtomically(path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
                               &errorCode))
    {
        std::fprintf(stderr, "error: settings file %s could not be written (errno %d)\n", path.c_str(),
                     errorCode);
        return false;
    }
    return true;
}

} // namespace platform
