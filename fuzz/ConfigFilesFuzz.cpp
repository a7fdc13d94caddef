// Arbitrary bytes as "zq.cfg", "login.cfg", a per-character "zq.cfg", the per-character word lists or the
// settings store's file, read through the client's own readers: every line is applied or refused, the
// values read back stay as the readers bound them, a key is rewritten over the same bytes, the options
// written back over them are read again, and the word lists read the same once written back.

#include "FuzzSupport.h"
#include "app/ConfigFile.h"
#include "app/OptionTables.h"
#include "core/ClientConfig.h"
#include "core/ConfigKeys.h"
#include "core/UserWordLists.h"
#include "platform/Settings.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>

namespace
{

volatile uint32_t g_sink = 0;

void ReadConfiguration(std::string_view text, uint8_t mode, ConfigKeyId key)
{
    fuzzsupport::ResetFileManager();
    ResetConfigReaderState();
    ResetClientConfigValues();
    ResetOptionsToDefaults();
    g_clientConfig.obscenityRuleApplied = true; // the once-per-run rule writes to the file
    const auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    switch (mode % 3)
    {
    case 0:
        fuzzsupport::WriteScratchFile(kMainConfigName, bytes);
        (void)LoadConfigFile(kMainConfigName, true);
        break;
    case 1:
        fuzzsupport::WriteScratchFile(kDefaultLoginServerFile, bytes);
        (void)LoadConfigFile(kDefaultLoginServerFile, false);
        break;
    default:
    {
        g_clientConfig.accountName = "acct";
        g_clientConfig.shardName = "Shard";
        g_clientConfig.playerName = "Hero";
        const std::optional<std::string> name = GetPerCharacterFileName(kMainConfigName);
        if (!name)
            __builtin_trap();
        std::filesystem::create_directories(fuzzsupport::ScratchDirectory() + "Desktop/acct/Shard/Hero");
        fuzzsupport::WriteScratchFile(name->c_str(), bytes);
        (void)LoadConfigFile(kMainConfigName, true);
        break;
    }
    }
    g_sink =
        g_sink + static_cast<uint32_t>(g_clientConfig.loginServers.size() + g_clientConfig.playerName.size());
    if (g_clientConfig.loginServers.size() > ClientConfigValues::kMaxLoginServers)
        __builtin_trap();
    if (const std::optional<std::string> value = ReadConfigValue(key))
        g_sink = g_sink + static_cast<uint32_t>(value->size());

    // A rewrite keeps the bytes before the key's first line.
    const std::string rewritten = RewriteConfigText(text, key, std::string_view("7"), (mode & 4) != 0);
    const std::string removed = RewriteConfigText(text, key, std::nullopt, false, (mode & 8) != 0);
    // The options as the client writes them back over the same file, and read again.
    const std::string options = BuildOptionsFileText(text, mode % 3 == 2);
    fuzzsupport::WriteScratchFile(
        kMainConfigName, std::span(reinterpret_cast<const uint8_t*>(options.data()), options.size()));
    (void)LoadConfigFile(kMainConfigName, false);
    g_sink = g_sink + static_cast<uint32_t>(rewritten.size() + removed.size());
}

// The per-character word lists: what is read is written back in the files' forms and reads the same.
void ReadWordLists(std::span<const uint8_t> bytes, uint8_t mode)
{
    fuzzsupport::ResetFileManager();
    ResetConfigReaderState();
    ResetClientConfigValues();
    g_clientConfig.accountName = "acct";
    g_clientConfig.shardName = "Shard";
    g_clientConfig.playerName = "Hero";
    std::filesystem::create_directories(fuzzsupport::ScratchDirectory() + "Desktop/acct/Shard/Hero");
    const auto parts = fuzzsupport::SplitInput(bytes, 2);
    fuzzsupport::WriteScratchFile("Desktop/acct/Shard/Hero/zqobscene.lst", parts[0]);
    fuzzsupport::WriteScratchFile("Desktop/acct/Shard/Hero/ignore.lst", parts[1]);
    LoadUserWordLists();
    const UserWordLists& lists = GetUserWordLists();
    if (lists.obsceneWords.size() > kMaxUserObsceneWords || lists.ignored.size() > kMaxIgnoreEntries)
        __builtin_trap();
    for (const IgnoreEntry& entry : lists.ignored)
        if (!IsIgnoredSerial(entry.serial))
            __builtin_trap();
    const std::string words = BuildUserObsceneWordsFile(lists.obsceneWords);
    if (ParseUserObsceneWords(std::span(reinterpret_cast<const uint8_t*>(words.data()), words.size())) !=
        lists.obsceneWords)
        __builtin_trap();
    const std::string ignore = BuildIgnoreListFile(lists.ignored);
    const std::vector<IgnoreEntry> again =
        ParseIgnoreList(std::span(reinterpret_cast<const uint8_t*>(ignore.data()), ignore.size()));
    if (again.size() != lists.ignored.size())
        __builtin_trap();
    if ((mode & 1) != 0)
        SaveUserWordList(mode & 2 ? 1 : 0);
    GetUserWordLists() = {};
}

void ReadSettings(std::string_view text, std::string_view name)
{
    const std::string path = fuzzsupport::ScratchDirectory() + "settings.txt";
    platform::SetSettingsFileForTests(path);
    fuzzsupport::WriteScratchFile("settings.txt",
                                  std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    const std::string keyPath = "SOFTWARE\\Fuzz\\1.0\\";
    const std::optional<std::string> before = platform::ReadSetting(keyPath, std::string(name));
    // A value written is read back as written, whatever else the file held.
    if (platform::WriteSetting(keyPath, "Fuzzed", "value 1"))
    {
        const std::optional<std::string> after = platform::ReadSetting(keyPath, "fuzzed");
        if (!after || *after != "value 1")
            __builtin_trap();
    }
    g_sink = g_sink + static_cast<uint32_t>(before ? before->size() : 0);
    platform::SetSettingsFileForTests("");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, const std::size_t size)
{
    if (size < 2)
        return 0;
    const uint8_t mode = data[0];
    const auto key = static_cast<ConfigKeyId>(data[1] % kConfigKeyCount);
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    if ((mode & 0xC0) == 0xC0)
        ReadWordLists(std::span(data + 2, size - 2), mode);
    else if ((mode & 0x80) != 0)
        ReadSettings(text, text.substr(0, 8));
    else
        ReadConfiguration(text, mode, key);
    ResetConfigReaderState();
    ResetClientConfigValues();
    return 0;
}
