/*
 * Sets up, loads, saves and resets the session state that lives beside the configuration keys.
 * InitClientState drives startup: it clears the session fields, applies the configuration files
 * over them, then loads the hues, macros and speech keywords and probes the map files. That order
 * matters, because the clearing would wipe what the files set and the hue loader picks its slot
 * from the configured defaultChar. The parsers work on byte spans and touch no globals, while the
 * loading functions read the bytes and publish the results. ResetWorldState is separate and
 * returns facet, lights, world objects and walking state to their starting point.
 */
#include "app/ClientState.h"

#include "app/ConfigFile.h"
#include "app/SpeechQueue.h"
#include "core/ClientConfig.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "core/Memory.h"
#include "platform/Clock.h"
#include "render/BackBuffer.h"
#include "render/EffectSequence.h"
#include "render/Lighting.h"
#include "windows/character/CharacterServices.h"
#include "world/Facets.h"
#include "world/Mobile.h"
#include "world/ObjectStore.h"
#include "world/Seasons.h"
#include "world/Terrain.h"
#include "world/UpdateRange.h"
#include "world/Walking.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>
#include <utility>

uint32_t g_playerSerial = 0;
uint32_t g_stepInterval = kDefaultStepIntervalMs;
std::array<uint8_t, 3> g_warModeRequestBytes{4, 0, 0};
uint32_t g_mapFileMask = 0;

namespace
{

constexpr uint16_t kDefaultSpeechHue = 52;
constexpr uint16_t kDefaultSlotEmoteHue = 549;
constexpr uint16_t kDefaultEmoteHue = 995;
constexpr size_t kOlderFormSize = 20;
constexpr char kVersionHeader[] = " ver 1\n";
constexpr size_t kHeaderSize = 7;
// Six slots of two hue kinds at two bytes each make 24, so a complete file has at least 7 + 24 =
// 31 bytes.
constexpr size_t kCurrentFormSize = kHeaderSize + 24;

bool g_clientStateReady = false;
std::vector<SpeechKeyword> g_speechKeywords;

// Low byte first: the bytes 0x25 0x02 give 0x0225, which is 549. There is no bounds check, so the
// caller must have made sure that at + 1 lies inside the span.
uint16_t ReadLe16(std::span<const uint8_t> bytes, size_t at)
{
    return static_cast<uint16_t>(bytes[at] | (bytes[at + 1] << 8));
}

// The file's whole bytes through the file manager; false when it cannot be opened.
bool ReadWhole(const std::string& name, std::vector<uint8_t>& bytes)
{
    std::string text;
    if (!ReadConfigFileBytes(name, text))
        return false;
    bytes.assign(text.begin(), text.end());
    return true;
}

// Makes one slot's hues the current ones. The cast to size_t turns a negative defaultChar into a
// huge number, so one comparison sends both negative and too large values to slot 0.
void ApplySelectedSlot()
{
    ClientConfigValues& config = g_clientConfig;
    const size_t slot = static_cast<size_t>(config.defaultChar) < config.slotSpeechHues.size()
                            ? static_cast<size_t>(config.defaultChar)
                            : 0;
    config.speechHue = config.slotSpeechHues[slot];
    config.emoteHue = config.slotEmoteHues[slot];
}

void ResetSessionDefaults()
{
    ClientConfigValues& config = g_clientConfig;
    config.accountName.clear();
    config.accountLastName.clear();
    config.accountPassword.clear();
    config.characterPassword.clear();
    config.filterPassword.clear();
    config.cdRomDataPath.clear();
    config.speechHue = kDefaultSpeechHue;
    config.emoteHue = kDefaultEmoteHue;
    config.slotSpeechHues.fill(kDefaultSpeechHue);
    config.slotEmoteHues.fill(kDefaultSlotEmoteHue);
    g_playerSerial = 0;
    g_stepInterval = kDefaultStepIntervalMs;
}

} // namespace

void InitClientState()
{
    if (g_clientStateReady)
        return;
    g_clientStateReady = true;
    std::set_new_handler(OnOutOfMemory);
    ResetSessionDefaults();
    // Passing true makes the loader pass over LoginServer and BackupLoginServer lines in this
    // file; the second load below passes false and does add servers.
    if (!LoadConfigFile(kMainConfigName, true))
        LogMessage("%s not found: the defaults are used", kMainConfigName);
    // Then the login servers, from the file LoginServerFile names or "login.cfg".
    const std::string loginFile =
        g_clientConfig.loginServerFile.empty() ? kDefaultLoginServerFile : g_clientConfig.loginServerFile;
    if (!LoadConfigFile(loginFile, false))
        LogMessage("%s not found: no login server is configured", loginFile.c_str());
    // LoadCharacterData leaves the current hues alone when it finds no file, so this is the speech
    // hue that remains in that case.
    g_clientConfig.speechHue = kDefaultSpeechHue;
    LoadCharacterData();
    LoadMacros();
    LoadSpeechKeywords();
    g_warModeRequestBytes = {4, 0, 0};
    g_speechBudget = {0, platform::Ticks(), 0};
    g_mapFileMask = ProbeMapFiles();
}

void DestroyClientState()
{
    g_clientStateReady = false;
    g_speechKeywords.clear();
    g_speechKeywords.shrink_to_fit();
    FreeMacros();
}

void ResetClientStateForTests()
{
    g_clientStateReady = false;
    g_speechKeywords.clear();
}

uint32_t RandomBelow(uint32_t n)
{
    return n != 0 ? static_cast<uint32_t>(std::rand()) % n : 0;
}

// Tells the forms apart by size first, so exactly 20 bytes are read as the older form without a
// look for the header. All checks come before the first write, which is what keeps the arrays
// untouched on failure.
bool ParseCharacterData(std::span<const uint8_t> bytes, std::array<uint16_t, 6>& speechHues,
                        std::array<uint16_t, 6>& emoteHues)
{
    if (bytes.size() == kOlderFormSize)
    {
        for (size_t slot = 0; slot < 5; ++slot)
        {
            speechHues[slot] = ReadLe16(bytes, slot * 2);
            // The emote hues follow the five speech hues, so slot 2 has its speech hue at 4 and
            // its emote hue at 14. The sixth entry of both arrays keeps what the caller put there.
            emoteHues[slot] = ReadLe16(bytes, 10 + slot * 2);
        }
        return true;
    }
    if (bytes.size() < kHeaderSize)
        return false;
    // " ver %ld\n": a blank, "ver", blanks, a number and the line feed.
    const std::string header(reinterpret_cast<const char*>(bytes.data()), kHeaderSize);
    long version = 0;
    char end = 0;
    // Both conversions must succeed, and the character right behind the number must be the line
    // feed. " ver 12" fails: the number takes both digits and nothing is left for %c.
    if (std::sscanf(header.c_str(), " ver %ld%c", &version, &end) != 2 || end != '\n' || version != 1)
        return false;
    if (bytes.size() < kCurrentFormSize)
        return false;
    for (size_t slot = 0; slot < 6; ++slot)
    {
        speechHues[slot] = ReadLe16(bytes, kHeaderSize + slot * 2);
        emoteHues[slot] = ReadLe16(bytes, kHeaderSize + 12 + slot * 2);
    }
    return true;
}

void LoadCharacterData()
{
    ClientConfigValues& config = g_clientConfig;
    config.slotSpeechHues.fill(kDefaultSpeechHue);
    config.slotEmoteHues.fill(kDefaultSlotEmoteHue);
    std::vector<uint8_t> bytes;
    std::string name;
    bool opened = false;
    if (const std::optional<std::string> own = GetPerCharacterFileName(kCharacterDataName))
    {
        opened = ReadWhole(*own, bytes);
        name = *own;
    }
    if (!opened)
    {
        opened = ReadWhole(kCharacterDataName, bytes);
        name = kCharacterDataName;
    }
    if (!opened)
        return;
    // Parsing works on copies that start with the defaults, so the sixth slot of an older file
    // gets the default hues.
    std::array<uint16_t, 6> speech = config.slotSpeechHues;
    std::array<uint16_t, 6> emote = config.slotEmoteHues;
    if (ParseCharacterData(bytes, speech, emote))
    {
        config.slotSpeechHues = speech;
        config.slotEmoteHues = emote;
    }
    else
        LogError(
            "%s: %zu bytes, neither the 20-byte form nor version 1 of %zu bytes; the default hues are used",
            name.c_str(), bytes.size(), kCurrentFormSize);
    // Runs after a failed parse too: the defaults then become the current hues.
    ApplySelectedSlot();
}

void SaveCharacterData()
{
    const ClientConfigValues& config = g_clientConfig;
    std::string bytes(kVersionHeader, kHeaderSize);
    for (const uint16_t hue : config.slotSpeechHues)
        bytes.append({static_cast<char>(hue & 0xFF), static_cast<char>(hue >> 8)});
    for (const uint16_t hue : config.slotEmoteHues)
        bytes.append({static_cast<char>(hue & 0xFF), static_cast<char>(hue >> 8)});
    if (const std::optional<std::string> own = GetPerCharacterFileName(kCharacterDataName))
        if (WriteConfigFileBytes(*own, bytes, false))
            return;
    if (!WriteConfigFileBytes(kCharacterDataName, bytes))
        LogError("%s could not be written; the hues are kept for this session only", kCharacterDataName);
}

// Walks the records from front to back with at as the read position. For 00 05 00 03 'a' 'b' 'c'
// the id is 5 and the length 3, and at moves from 0 to 4 and then to 7. Records read before a cut
// one are kept.
std::vector<SpeechKeyword> ParseSpeechKeywords(std::span<const uint8_t> bytes, bool& truncated)
{
    std::vector<SpeechKeyword> keywords;
    truncated = false;
    size_t at = 0;
    while (at < bytes.size())
    {
        if (bytes.size() - at < 4)
        {
            truncated = true;
            break;
        }
        const auto id = static_cast<uint16_t>((bytes[at] << 8) | bytes[at + 1]);
        const size_t length = static_cast<size_t>((bytes[at + 2] << 8) | bytes[at + 3]);
        at += 4;
        if (bytes.size() - at < length)
        {
            truncated = true;
            break;
        }
        SpeechKeyword keyword;
        keyword.id = id;
        keyword.text.assign(reinterpret_cast<const char*>(bytes.data() + at), length);
        // The text ends at its first zero, as a zero-terminated copy does.
        keyword.text.resize(std::strlen(keyword.text.c_str()));
        keywords.push_back(std::move(keyword));
        // Steps over the full stored length, even when the text was shortened at a zero, so that
        // the next record is found.
        at += length;
    }
    return keywords;
}

void LoadSpeechKeywords()
{
    g_speechKeywords.clear();
    std::vector<uint8_t> bytes;
    if (!ReadWhole(kSpeechKeywordName, bytes))
        return;
    bool truncated = false;
    g_speechKeywords = ParseSpeechKeywords(bytes, truncated);
    if (truncated)
        LogError(
            "%s: a record runs past the end of the file's %zu bytes; the %zu keywords before it are used",
            kSpeechKeywordName, bytes.size(), g_speechKeywords.size());
}

// Refers to the live table: loading, setting or clearing it invalidates references to its entries.
const std::vector<SpeechKeyword>& GetSpeechKeywords()
{
    return g_speechKeywords;
}

void SetSpeechKeywords(std::vector<SpeechKeyword> keywords)
{
    g_speechKeywords = std::move(keywords);
}

// With map0.mul and map2.mul present the mask is 1 + 2 + 4 = 7.
uint32_t ProbeMapFiles()
{
    uint32_t mask = 0;
    for (uint32_t number = 0; number < 16; ++number)
    {
        if (number == 1)
            continue;
        char name[32];
        std::snprintf(name, sizeof name, "map%u.mul", number);
        std::error_code error;
        // The error_code form does not throw on a failed lookup; such a map counts as absent.
        if (std::filesystem::exists(FileManager::ResolvePath(BuildDataPath(name)), error))
            mask |= 1u << number;
        // Facet 1 uses facet 0's map file.
        if (number == 0 && mask != 0)
            mask |= 2u;
    }
    return mask;
}

// A slash is added unless the directory already ends in one of either kind: "data" and "map0.mul"
// give "data/map0.mul".
std::string JoinDataPath(const std::string& directory, const std::string& name)
{
    if (directory.empty())
        return name.empty() ? std::string("./") : name;
    const char last = directory.back();
    return last == '/' || last == '\\' ? directory + name : directory + "/" + name;
}

std::string BuildDataPath(const std::string& name)
{
    return JoinDataPath(FileManager::GetBaseDir(), name);
}

std::string BuildInstallPath(const std::string& name)
{
    const std::string directory = FileManager::GetInstallDir();
    if (directory.empty())
        LogFatal("No support for this hardware version of the client.\n");
    return JoinDataPath(directory, name);
}

void ResetWorldForLogin()
{
    ResetWorldState();
}

void ResetWorldState()
{
    SetGlobalLightLevel(0);
    SetPersonalLightLevel(0);
    g_currentFacet = 0;
    SetFacet(0);
    SetSeason(0);
    if (g_playerMobile != nullptr)
        g_playerMobile->SetPersonalLight(0);
    g_backBuffer.ResetRingPosition();
    ClearWorld();
    // A sequence the last session began and never ended would swallow every effect of the next one.
    DestroyEffectSequences();
    ResetStaticsWindow();
    ResetPlayerStepState();
    ResetUpdateRange();
}
