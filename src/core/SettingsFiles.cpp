/*
 * Finds, reads and replaces settings files, and builds the relative names of those that belong to
 * a character. A name from GetPerCharacterFileName can be handed to the read and write functions,
 * which look it up through the file manager. The name depends on the server-stored switch and on
 * the account, shard and player in g_clientConfig, so it has to be asked for again after any of
 * these change.
 */
#include "core/SettingsFiles.h"

#include "core/ClientConfig.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "core/TextFilters.h"
#include "platform/Files.h"

#include <cstdio>
#include <cstring>
#include <span>

namespace
{

bool g_serverStoredSettings = false;

constexpr size_t kShardFolderLimit = 64;

// Where a settings file is written: where the file manager finds it, else in the data directory.
std::string WritePathOf(const std::string& name)
{
    // Search paths are tried in index order and the first that holds the file wins, so an existing
    // file is replaced where it lies and not duplicated in the data directory.
    const int count = FileManager::GetSearchPathCount();
    for (int i = 0; i < count; ++i)
    {
        if (std::optional<std::string> found =
                FileManager::FindInPath(FileManager::GetSearchPath(i), name.c_str()))
            return *found;
    }
    // The name is joined directly to the base directory; no separator is added here.
    return FileManager::ResolvePath(std::string(FileManager::GetBaseDir()) + name);
}

} // namespace

void SetServerStoredSettings(bool on)
{
    g_serverStoredSettings = on;
}

bool IsServerStoredSettings()
{
    return g_serverStoredSettings;
}

bool ReadConfigFileBytes(const std::string& name, std::string& bytes)
{
    // Cleared first, so the caller gets no stale bytes when the file cannot be opened. That case
    // is not logged, unlike a read error.
    bytes.clear();
    FILE* file = FileManager::Open(name.c_str(), "rb");
    if (file == nullptr)
        return false;
    char chunk[4096];
    size_t count = 0;
    // With an element size of 1 the count is in bytes, so a short last chunk is kept whole: 5000
    // bytes can arrive as 4096 and 904.
    while ((count = FileManager::Read(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, count);
    // A count of zero means either the end or an error, and the stream can tell which only until
    // it is closed. After an error the part already read is discarded, so half a file is never
    // taken for settings.
    const bool failed = std::ferror(file) != 0;
    FileManager::Close(file);
    if (failed)
    {
        LogError("cannot read %s; its settings are not used", name.c_str());
        bytes.clear();
        return false;
    }
    return true;
}

bool WriteConfigFileBytes(const std::string& name, std::string_view bytes, bool logFailure)
{
    int errorCode = 0;
    const std::string path = WritePathOf(name);
    const std::span<const uint8_t> data(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (platform::ReplaceFileAtomically(path, data, &errorCode))
        return true;
    if (logFailure)
        LogError("cannot write %s: %s; the old file is kept", path.c_str(), std::strerror(errorCode));
    return false;
}

std::optional<std::string> MakeSafeNameComponent(std::string_view name)
{
    std::string folder = MakeFolderName(name);
    for (char& c : folder)
    {
        // Without the unsigned conversion, bytes from 0x80 up would be negative where char is
        // signed, and UTF-8 letters would turn into underscores.
        const unsigned char unit = static_cast<unsigned char>(c);
        if (unit < 0x20 || unit == 0x7F)
            c = '_';
    }
    if (folder.empty())
        return std::nullopt;
    return folder;
}

// A name that could lead to another folder is refused, not repaired: ".." and "a/b" give nullopt.
// The test covers the full name, so a separator beyond the 64-byte cut is refused too. Control
// bytes are merely replaced.
std::optional<std::string> MakeSafeShardComponent(std::string_view shard)
{
    // The shard name comes from the server and must name exactly one folder.
    if (shard.empty() || shard == "." || shard == ".." ||
        shard.find_first_of("\\/:") != std::string_view::npos)
        return std::nullopt;
    std::string folder(shard.substr(0, kShardFolderLimit));
    for (char& c : folder)
    {
        const unsigned char unit = static_cast<unsigned char>(c);
        if (unit < 0x20 || unit == 0x7F)
            c = '_';
    }
    return folder;
}

bool IsCharacterSelected()
{
    return !g_clientConfig.shardName.empty() && !g_clientConfig.playerName.empty();
}

std::optional<std::string> GetPerCharacterFileName(std::string_view fileName)
{
    if (!IsCharacterSelected())
        return std::nullopt;
    // One folder serves all characters here, so the components are not checked, though a character
    // must still be selected.
    if (g_serverStoredSettings)
        return "Desktop/common/" + std::string(fileName);
    const std::optional<std::string> account = MakeSafeNameComponent(g_clientConfig.accountName);
    const std::optional<std::string> shard = MakeSafeShardComponent(g_clientConfig.shardName);
    const std::optional<std::string> character = MakeSafeNameComponent(g_clientConfig.playerName);
    // The account is first tested here, as IsCharacterSelected looks only at shard and player.
    if (!account || !shard || !character)
        return std::nullopt;
    return "Desktop/" + *account + "/" + *shard + "/" + *character + "/" + std::string(fileName);
}
