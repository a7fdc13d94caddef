/*
 * Reads key=value configuration text into the global client settings and option tables, and writes
 * single keys back while keeping the rest of the text. LoadConfigFile picks the file and filters
 * its lines, and ApplyConfigValue stores one value at a time in file order, so a later line can
 * override an earlier one. Writing goes through RewriteConfigText, which builds the new text in
 * memory, and it changes the file rather than the loaded settings. With a character selected,
 * SetConfigValue, ReadConfigValue and a per-character load prefer that character's file and fall
 * back to the main one.
 */
#include "app/ConfigFile.h"

#include "app/OptionEffects.h"
#include "app/OptionTables.h"
#include "core/ClientConfig.h"
#include "core/ConfigText.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "core/StoredText.h"
#include "core/TextFilters.h"
#include "platform/Files.h"
#include "render/CircleOfTransparency.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <span>

namespace
{

constexpr size_t kCdRomPathLimit = 259;
constexpr size_t kPlayerNameLimit = 31;

// Keys that a per-character file does not set: secrets, account and login state, and every key that
// names a path or an address, since the server may send that file.
bool IsExcludedPerCharacter(ConfigKeyId id)
{
    // A key not listed here is accepted from a per-character file, so a new key that holds a
    // secret, a path or an address has to be added to this list.
    switch (id)
    {
    case ConfigKeyId::RememberAcctPW:
    case ConfigKeyId::GlobalQueue:
    case ConfigKeyId::AcctPassword:
    case ConfigKeyId::NextLoginKey:
    case ConfigKeyId::TranslationServer:
    case ConfigKeyId::TranslationServerIPAddress:
    case ConfigKeyId::TranslationServerTranslatorName:
    case ConfigKeyId::TranslationServerSystranNFWMarker:
    case ConfigKeyId::TranslationServerSystranTopicalGlossaries:
    case ConfigKeyId::TranslationServerSystranDocumentType:
    case ConfigKeyId::NumPassTries:
    case ConfigKeyId::CdRomDataPath:
    case ConfigKeyId::EditServer:
    case ConfigKeyId::UserCentral:
    case ConfigKeyId::LoginServerFile:
    case ConfigKeyId::LoginServer:
    case ConfigKeyId::BackupLoginServer:
    case ConfigKeyId::JournalSaveFile:
    case ConfigKeyId::FileManagerAddSearchPath:
        return true;
    default:
        return false;
    }
}

// A subset of the keys excluded above. It decides which skipped lines LoadConfigFile reports as an
// error; the other excluded keys are passed over silently.
bool IsPathBearingKey(ConfigKeyId id)
{
    return id == ConfigKeyId::CdRomDataPath || id == ConfigKeyId::EditServer ||
           id == ConfigKeyId::UserCentral || id == ConfigKeyId::LoginServerFile ||
           id == ConfigKeyId::JournalSaveFile || id == ConfigKeyId::FileManagerAddSearchPath;
}

// Adds one server in one of two forms: a dotted address is stored parsed, anything else is stored
// as host text without a lookup at this point. A list that already holds kMaxLoginServers entries
// drops the new one with a log line, so the first entries win.
void AppendLoginServer(std::vector<ServerAddress>& list, std::string_view value, const char* key)
{
    if (list.size() >= ClientConfigValues::kMaxLoginServers)
    {
        LogError("%s '%.*s' ignored: at most %zu are kept", key, static_cast<int>(value.size()), value.data(),
                 ClientConfigValues::kMaxLoginServers);
        return;
    }
    if (std::optional<ServerAddress> dotted = ParseDottedAddress(value))
    {
        list.push_back(*dotted);
        return;
    }
    ServerAddress entry;
    entry.host = std::string(value);
    list.push_back(entry);
}

std::string DecodedPassword(std::string_view value)
{
    std::string text(value);
    DecodeStoredText(text);
    return text;
}

// Raises to low first, then cuts to high: with 0 and 6, -3 gives 0 and 9 gives 6. low must not
// exceed high.
int32_t Clamp(int32_t value, int32_t low, int32_t high)
{
    return std::min(std::max(value, low), high);
}

void ApplyToggle(std::string_view key, std::string_view value)
{
    StoreToggleOption(key, IsOnWord(value));
}

// The key's text doubles as the option's name, so the two tables must spell it alike.
void ApplyColorOfSameName(ConfigKeyId id, std::string_view value)
{
    StoreColorOption(GetConfigKeyText(id), ParseColorText(value));
}

// Keeps the colour in two places: the option table gets the plain integer, and highlightColors the
// parsed colour with its lowest bit set, so 88 becomes 89 and 0 becomes 1.
void ApplyHighlightColor(ConfigKeyId id, std::string_view value)
{
    StoreColorOption(GetConfigKeyText(id), ParseConfigInteger(value));
    // The distance from HighlightColorInnocent is the array index, so the six highlight ids must
    // stay consecutive in the enum and in the array's order.
    const size_t index = static_cast<size_t>(id) - static_cast<size_t>(ConfigKeyId::HighlightColorInnocent);
    g_clientConfig.highlightColors[index] = ParseColorText(value) | 1;
}

} // namespace

void ResetConfigReaderState()
{
    ResetClientConfigValues();
    ResetOptionTables();
    SetServerStoredSettings(false);
}

void ResetDesktopDefaults()
{
    ResetOptionsToDefaults();
}

// Stores one value and carries out its side effects. LoadConfigFile never passes an empty value,
// so the tests for one matter to other callers. Only the two login server lists look at
// perCharacter; the rules for which keys a character's file may set are applied before the call.
void ApplyConfigValue(ConfigKeyId id, std::string_view value, bool perCharacter)
{
    ClientConfigValues& config = g_clientConfig;
    const std::string_view key = GetConfigKeyText(id);
    switch (id)
    {
    case ConfigKeyId::CdRomDataPath:
        config.cdRomDataPath = std::string(value.substr(0, kCdRomPathLimit));
        break;
    case ConfigKeyId::CacheSize:
        config.cacheSize = ParseConfigInteger(value);
        break;
    case ConfigKeyId::PlayerName:
        if (!value.empty())
            config.playerName = std::string(value.substr(0, kPlayerNameLimit));
        break;
    case ConfigKeyId::Password:
        config.characterPassword = DecodedPassword(value);
        break;
    case ConfigKeyId::FilterPassword:
        config.filterPassword = DecodedPassword(value);
        break;
    case ConfigKeyId::AcctPassword:
        // RememberAcctPW must be on by the time this line is read. In a file it therefore has to
        // stand above AcctPassword, unless the option is already on.
        if (GetToggleOption(u"RememberAcctPW"))
            config.accountPassword = DecodedPassword(value);
        break;

    case ConfigKeyId::Sound:
    case ConfigKeyId::Music:
    case ConfigKeyId::ObscenityFilter:
    case ConfigKeyId::FullScreen:
    case ConfigKeyId::ShowIntroAnim:
    case ConfigKeyId::OrderCacheOnStartup:
    case ConfigKeyId::RememberAcctPW:
    case ConfigKeyId::JournalSaveUnicode:
    case ConfigKeyId::NotorietyQuery:
    case ConfigKeyId::UseCircleTrans:
    case ConfigKeyId::FilterPWOn:
    case ConfigKeyId::Footsteps:
    case ConfigKeyId::ScaleBarkTimes:
    case ConfigKeyId::FrameSkipping:
    case ConfigKeyId::AllowPathfind:
    case ConfigKeyId::HoldTabForCombat:
    case ConfigKeyId::OffsetGumps:
    case ConfigKeyId::AutoArrangeMinimized:
    case ConfigKeyId::AssumePlayAsGhost:
    case ConfigKeyId::UseToolTips:
    case ConfigKeyId::ColoredLighting:
    case ConfigKeyId::ShadedFonts:
    case ConfigKeyId::ShowIncomingNames:
    case ConfigKeyId::StatReport:
    case ConfigKeyId::DarkNights:
    case ConfigKeyId::AlwaysRun:
    case ConfigKeyId::NewbieDesktop:
    case ConfigKeyId::TreeCanopies:
    case ConfigKeyId::Desolation:
    case ConfigKeyId::CombatMusic:
    case ConfigKeyId::ShiftForContext:
    case ConfigKeyId::DisableMenubar:
    case ConfigKeyId::ItemPropsIcon:
    case ConfigKeyId::CollectMetrics:
    case ConfigKeyId::ObjectHandles:
    case ConfigKeyId::CurrentStatusGump:
        ApplyToggle(key, value);
        break;
    // Tested with IsTrueWord instead of IsOnWord, as are some keys further down. Each key should
    // keep its own test, since the two functions need not accept the same words.
    case ConfigKeyId::IgnoreGuildChat:
    case ConfigKeyId::IgnoreAllianceChat:
        StoreToggleOption(key, IsTrueWord(value));
        break;
    // These can be switched on but not off from a file: any other word leaves the option as it is.
    case ConfigKeyId::GlobalQueue:
    case ConfigKeyId::ReduceFramerate:
        if (IsOnWord(value))
            StoreToggleOption(key, true);
        break;
    case ConfigKeyId::ColorOutOfRange:
    {
        const bool on = IsOnWord(value);
        // Compared with the old option before the new one is stored; after the store the two would
        // be equal and the change would go unnoticed.
        const bool changed = (GetToggleOption(u"ColorOutOfRange") != 0) != on;
        StoreToggleOption(key, on);
        if (changed)
            OptionEffects().OnColorOutOfRangeChanged();
        break;
    }

    case ConfigKeyId::SoundVol:
    case ConfigKeyId::MusicVol:
    case ConfigKeyId::BarkTimeModifier:
    case ConfigKeyId::QuestionFlags:
        StoreNumberOption(key, ParseConfigInteger(value));
        break;
    case ConfigKeyId::HouseCacheSize:
        StoreNumberOption(key, ParseConfigInteger(value));
        OptionEffects().TrimMultiCache(ParseConfigInteger(value));
        break;
    case ConfigKeyId::CircleTransRadius:
        StoreNumberOption(key, ParseConfigInteger(value));
        OptionEffects().SetCircleTransRadius(ParseConfigInteger(value));
        break;
    case ConfigKeyId::CircleTransPos:
    {
        // With "20,15" the comma is at 2, so X comes from "20" and Y from "15". Without a comma
        // the old offsets and centre stay.
        const size_t comma = value.find(',');
        if (comma != std::string_view::npos)
        {
            config.circleTransOffsetX = ParseConfigInteger(value.substr(0, comma));
            config.circleTransOffsetY = ParseConfigInteger(value.substr(comma + 1));
            SetCircleTransCentre(config.circleTransOffsetX, config.circleTransOffsetY);
        }
        break;
    }
    case ConfigKeyId::ToolTipPreDelay:
        StoreNumberOption(key, std::max(ParseConfigInteger(value), 100));
        break;
    case ConfigKeyId::PopupHelpPreDelay:
        config.popupHelpDelay = std::max(ParseConfigInteger(value), 100);
        StoreNumberOption(key, config.popupHelpDelay);
        break;
    case ConfigKeyId::SkillReportDiff:
        StoreNumberOption(key, std::min(ParseConfigInteger(value), 100));
        break;

    case ConfigKeyId::ChatFontNumber:
    case ConfigKeyId::BarkFontNumber:
        StoreFontOption(key, ParseConfigInteger(value));
        break;
    case ConfigKeyId::ToolTipFont:
        config.toolTipFont = Clamp(ParseConfigInteger(value), 0, 6);
        StoreFontOption(key, config.toolTipFont);
        break;
    case ConfigKeyId::PopupHelpTextFont:
        config.popupHelpFont = Clamp(ParseConfigInteger(value), 0, 6);
        StoreFontOption(key, config.popupHelpFont);
        break;

    case ConfigKeyId::ChatColorSelfText:
    case ConfigKeyId::ChatColorSelfName:
    case ConfigKeyId::ChatColorOpsText:
    case ConfigKeyId::ChatColorOpsName:
    case ConfigKeyId::ChatColorMutedText:
    case ConfigKeyId::ChatColorMutedName:
    case ConfigKeyId::ChatColorText:
    case ConfigKeyId::ChatColorName:
    case ConfigKeyId::ChatColorMenuOption:
    case ConfigKeyId::ChatColorInput:
    case ConfigKeyId::ChatColorSystemMessage:
    case ConfigKeyId::ChatColorConferenceMenuBackground:
    case ConfigKeyId::ChatColorCommandMenuBackground:
    case ConfigKeyId::ChatColorUserListBackground:
    case ConfigKeyId::ChatColorTextBackground:
    case ConfigKeyId::ChatColorInputBackground:
    case ConfigKeyId::ChatColorDialogBackground:
    case ConfigKeyId::ToolTipTextColor:
        ApplyColorOfSameName(id, value);
        break;
    case ConfigKeyId::PopupHelpTextColor:
        config.popupHelpColor = ParseColorText(value);
        StoreColorOption(key, config.popupHelpColor);
        break;
    case ConfigKeyId::HighlightColorInnocent:
    case ConfigKeyId::HighlightColorFriend:
    case ConfigKeyId::HighlightColorCanAttack:
    case ConfigKeyId::HighlightColorCriminal:
    case ConfigKeyId::HighlightColorEnemy:
    case ConfigKeyId::HighlightColorMurderer:
        ApplyHighlightColor(id, value);
        break;
    case ConfigKeyId::PartyMessageColor:
        StoreColorOption(key, ParseConfigInteger(value));
        config.partyMessageHue = static_cast<uint16_t>(ParseConfigInteger(value));
        break;
    case ConfigKeyId::GuildChatColor:
    case ConfigKeyId::AllianceChatColor:
        StoreColorOption(key, ParseConfigInteger(value));
        break;

    case ConfigKeyId::PageFlip:
    {
        // An explicit GDIFullScreen line wins in either order. Until one has been seen, PageFlip
        // clears that option and sets it again for the word "gdi"; a GDIFullScreen line that comes
        // later overwrites the result, and one that came earlier blocks both changes through
        // gdiFullScreenSeen.
        if (!config.gdiFullScreenSeen)
            StoreSecondToggleOption("GDIFullScreen", false);
        const bool on = IsOnWord(value);
        StoreSecondToggleOption("PageFlip", on);
        if (!on && ConfigWordEquals(value, "gdi") && !config.gdiFullScreenSeen)
            StoreSecondToggleOption("GDIFullScreen", true);
        break;
    }
    case ConfigKeyId::GDIFullScreen:
        StoreSecondToggleOption("GDIFullScreen", IsOnWord(value));
        config.gdiFullScreenSeen = true;
        break;
    case ConfigKeyId::Use565:
        OptionEffects().ResetPixelConstants();
        StoreSecondToggleOption("Use565", IsOnWord(value));
        break;
    case ConfigKeyId::EnableMessenger:
    case ConfigKeyId::ZQMessengerPing:
        StoreSecondToggleOption(key, IsTrueWord(value));
        break;
    case ConfigKeyId::UnicodeSpeech:
    case ConfigKeyId::Sound8Bit:
    case ConfigKeyId::ReverseSpeakers:
        StoreSecondToggleOption(key, IsOnWord(value));
        break;
    case ConfigKeyId::MouseThread:
        StoreSecondToggleOption("MouseThread", IsOnWord(value) || ConfigWordEquals(value, "fast"));
        break;
    // Another way to set the MouseThread option, so whichever of the two keys comes later in the
    // file wins. Words other than "slow" and "fast" change nothing.
    case ConfigKeyId::Mouse:
        if (ConfigWordEquals(value, "slow"))
            StoreSecondToggleOption("MouseThread", false);
        else if (ConfigWordEquals(value, "fast"))
            StoreSecondToggleOption("MouseThread", true);
        break;

    case ConfigKeyId::FullScreenRes:
        StoreStringOption(key, value);
        break;
    case ConfigKeyId::GamePlayWindowSize:
    {
        StoreStringOption(key, value);
        int width = 0;
        int height = 0;
        const std::string text(value);
        // Both numbers are required: "800x600" sets 800 and 600, while "800" converts only the
        // width, so the size is passed on as 0 by 0.
        if (std::sscanf(text.c_str(), "%dx%d", &width, &height) != 2)
            width = height = 0;
        OptionEffects().SetGameAreaSize(width, height);
        break;
    }
    case ConfigKeyId::ItemPropsMode:
        StoreStringOption(key, value);
        // The option keeps the text as written, even an unknown one; the numeric mode changes only
        // for a text that ItemPropsModeFromText recognises.
        if (const std::optional<int32_t> mode = ItemPropsModeFromText(value))
        {
            config.itemPropsMode = *mode;
            OptionEffects().SetItemPropsMode(*mode);
        }
        break;

    case ConfigKeyId::EditServer:
        if (std::optional<ServerAddress> dotted = ParseDottedAddress(value))
            config.editServer = *dotted;
        else
            config.editServer = ResolveServerAddress(value);
        break;
    case ConfigKeyId::FrameCounter:
        config.frameCounter = IsOnWord(value);
        break;
    case ConfigKeyId::AutoLogIn:
        config.autoLogIn = IsOnWord(value);
        break;
    case ConfigKeyId::OrderCache:
    {
        bool startup = false;
        size_t pos = 0;
        // Walks a comma-separated list. For "startup" end is 7 and pos becomes 8, past the size,
        // which ends the loop; the "<=" still admits pos equal to the size, the empty piece after
        // a trailing comma. A list without the word switches the option off.
        while (pos <= value.size())
        {
            size_t end = value.find(',', pos);
            if (end == std::string_view::npos)
                end = value.size();
            if (ConfigWordEquals(value.substr(pos, end - pos), "startup"))
                startup = true;
            pos = end + 1;
        }
        StoreToggleOption("OrderCacheOnStartup", startup);
        break;
    }
    case ConfigKeyId::LoginServerFile:
        config.loginServerFile = std::string(value);
        break;
    case ConfigKeyId::LoginServer:
        // InitClientState loads the main file with perCharacter true, so server lines there are
        // passed over and the login server file supplies them. Several lines add up to a list
        // rather than replacing each other.
        if (!perCharacter)
            AppendLoginServer(config.loginServers, value, "LoginServer");
        break;
    case ConfigKeyId::BackupLoginServer:
        if (!perCharacter)
            AppendLoginServer(config.backupLoginServers, value, "BackupLoginServer");
        break;
    case ConfigKeyId::AcctID:
        if (!value.empty())
            config.accountName = std::string(value);
        break;
    case ConfigKeyId::AcctLastName:
        if (!value.empty())
            config.accountLastName = std::string(value);
        break;
    case ConfigKeyId::NextLoginKey:
        config.nextLoginKey = static_cast<uint8_t>(ParseConfigInteger(value) & 0xFF);
        break;
    case ConfigKeyId::DefaultChar:
    {
        const int32_t slot = ParseConfigInteger(value);
        // A number outside 0 to 4 keeps the old choice. ApplySelectedSlot in ClientState.cpp uses
        // the result to pick the hue slot.
        if (slot >= 0 && slot <= 4)
            config.defaultChar = slot;
        break;
    }
    case ConfigKeyId::JournalSaveFile:
        config.journalSaveFile = std::string(value);
        // Naming a journal file is what switches SaveJournal on; a SaveJournal line itself is
        // accepted without effect further down.
        StoreToggleOption("SaveJournal", true);
        break;
    case ConfigKeyId::ShowTips:
        config.showTips = IsOnWord(value);
        break;
    case ConfigKeyId::LastTip:
        config.lastTip = ParseConfigInteger(value);
        break;
    case ConfigKeyId::CurrentVer:
        config.currentVer = ParseConfigInteger(value);
        break;
    case ConfigKeyId::CombatHueColor:
        config.combatHueColor = ParseColorText(value);
        break;
    case ConfigKeyId::ChatSpaceWidth:
        config.chatSpaceWidth = ParseConfigInteger(value);
        break;
    case ConfigKeyId::ChatAntiAlias:
        config.chatAntiAlias = IsOnWord(value);
        break;
    case ConfigKeyId::ProfileColor1:
        config.profileColor1 = ParseColorText(value);
        break;
    case ConfigKeyId::ProfileColor2:
        config.profileColor2 = ParseColorText(value);
        break;
    case ConfigKeyId::PopupHelpEnabled:
        // Any value switches popup help off, and the language rule no longer switches it on.
        DisablePopupHelpOption();
        config.popupHelpLive = false;
        config.popupHelpNamed = true;
        break;
    case ConfigKeyId::PopupHelpSticky:
    {
        const bool on = IsTrueWord(value);
        StoreToggleOption(key, on);
        if (on)
            config.popupHelpStickyLive = true;
        break;
    }
    case ConfigKeyId::PopupHelpPersistant:
        // Everything but a false word counts as on here, the reverse of the plain toggles above.
        if (IsFalseWord(value))
        {
            StoreToggleOption(key, false);
            config.popupHelpPersistentLive = false;
        }
        else
        {
            StoreToggleOption(key, true);
        }
        break;
    case ConfigKeyId::CensorFlesh:
        config.censorFlesh = IsOnWord(value);
        break;
    case ConfigKeyId::CensorBlood:
        config.censorBlood = IsOnWord(value);
        break;
    case ConfigKeyId::CensoredBloodColor:
        config.censoredBloodColor = ParseColorText(value);
        break;
    case ConfigKeyId::OmitBlood:
        config.omitBlood = IsOnWord(value);
        break;
    case ConfigKeyId::TranslationServer:
    {
        const bool on = IsTrueWord(value);
        StoreToggleOption(key, on);
        if (on)
            config.translationLinkEnabled = true;
        break;
    }
    case ConfigKeyId::TranslationServerIPAddress:
        if (std::optional<ServerAddress> dotted = ParseDottedAddress(value))
        {
            config.translationServerAddress = dotted->address;
            config.translationServerPort = dotted->port;
        }
        break;
    case ConfigKeyId::TranslationServerTranslatorName:
        config.translatorName = std::string(value);
        break;
    case ConfigKeyId::TranslationServerSystranNFWMarker:
        config.translationMarker = std::string(value);
        break;
    case ConfigKeyId::TranslationServerSystranTopicalGlossaries:
        config.translationGlossaries = std::string(value);
        break;
    case ConfigKeyId::TranslationServerSystranDocumentType:
        config.translationDocumentType = std::string(value);
        break;
    case ConfigKeyId::TranslationServerAutomatic:
    {
        const bool on = IsTrueWord(value);
        StoreToggleOption(key, on);
        // The two flags are kept opposite, so exactly one of the modes is on after this line.
        config.automaticTranslation = on;
        config.manualTranslation = !on;
        break;
    }
    case ConfigKeyId::SpamLimit:
        config.spamLimit = ParseConfigInteger(value);
        break;
    case ConfigKeyId::AllowWindowResize:
        // A word that is neither true nor false keeps the current setting instead of counting as
        // off.
        if (IsTrueWord(value))
            config.allowWindowResize = true;
        else if (IsFalseWord(value))
            config.allowWindowResize = false;
        break;
    case ConfigKeyId::FileManagerAddSearchPath:
        FileManager::AddSearchPath(std::string(value).c_str());
        break;
    case ConfigKeyId::ClientFirstLaunch:
        config.clientFirstLaunch = IsOnWord(value);
        break;
    case ConfigKeyId::LastServerID:
        config.lastServerId = std::max(ParseConfigInteger(value), 0);
        break;
    case ConfigKeyId::FilterWeather:
        config.filterWeather = IsOnWord(value);
        break;
    case ConfigKeyId::ClientLogin:
        config.clientLogin = ParseConfigInteger(value);
        break;
    case ConfigKeyId::RuntimeDebugMsg:
        if (ConfigWordEquals(value, "on"))
            config.runtimeDebugMsg = true;
        break;
    case ConfigKeyId::AutoCastSpellTarget:
        if (IsTrueWord(value))
            config.autoCastSpellTarget = true;
        else if (IsFalseWord(value))
            config.autoCastSpellTarget = false;
        break;
    case ConfigKeyId::BuffIconsGumpOrientation:
    {
        const int32_t orientation = ParseConfigInteger(value);
        // A number outside 0 to 3 falls back to 1 rather than to the nearer end, so 7 gives 1, not
        // 3.
        StoreBuffIconOption(key, orientation >= 0 && orientation <= 3 ? orientation : 1);
        break;
    }
    case ConfigKeyId::BuffIconsGumpMinMinorAxisSize:
        StoreBuffIconOption(key, std::max(ParseConfigInteger(value), 2));
        break;
    case ConfigKeyId::ShowBuffIconsGumpAtStartup:
    {
        const int32_t show = ParseConfigInteger(value);
        StoreBuffIconOption(key, show == 0 || show == 1 ? show : 1);
        break;
    }

    // Accepted and ignored.
    case ConfigKeyId::HdUsage:
    case ConfigKeyId::ObsceneWord:
    case ConfigKeyId::SavePassword:
    case ConfigKeyId::UserLanguageCodeString:
    case ConfigKeyId::UserCentral:
    case ConfigKeyId::UseVerData:
    case ConfigKeyId::SaveJournal:
    case ConfigKeyId::AltKeyModNum:
    case ConfigKeyId::GMHelpQueueLinesPerRequest:
    case ConfigKeyId::GMHelpQueueMaxCharactersPerLine:
    case ConfigKeyId::SaveDesktop:
    case ConfigKeyId::CancelGumpOpen:
    case ConfigKeyId::Season:
    case ConfigKeyId::NumPassTries:
    case ConfigKeyId::NoKey:
        break;
    }
}

namespace
{

bool IsPasswordLine(std::string_view lineText)
{
    const ConfigKeyId id = FindConfigKey(SplitConfigLine(lineText).key);
    return IsPasswordLikeKey(id) || id == ConfigKeyId::Password;
}

bool EndsWithLineEnd(std::string_view bytes)
{
    return bytes.empty() || bytes.back() == '\n' || bytes.back() == '\r';
}

std::string AppendedLine(std::string_view bytes, ConfigKeyId id, std::string_view value, bool newline)
{
    std::string out(bytes);
    // A last line without its line end would otherwise run into the new one.
    if (!newline && !EndsWithLineEnd(out))
        out.append("\r\n");
    // After a terminated last line this makes a blank line; after an unterminated one it merely
    // ends that line, which is why the branch above leaves this case out.
    if (newline)
        out.append("\r\n");
    out.append(GetConfigKeyText(id));
    out.push_back('=');
    // A line break inside the value would start another configuration line, so the value passes
    // through OneLineValue first.
    out.append(OneLineValue(value));
    out.append("\r\n");
    return out;
}

// A file's text together with its origin. isPerCharacter implies opened, and bytes is empty when
// neither file could be read.
struct SourceFile
{
    std::string bytes;
    bool isPerCharacter = false;
    bool opened = false;
};

// Whole files are chosen, not single keys: the main file is read only when no character file name
// is given or that file cannot be read.
SourceFile ReadSource(const std::optional<std::string>& perCharacterName)
{
    SourceFile source;
    if (perCharacterName && ReadConfigFileBytes(*perCharacterName, source.bytes))
    {
        source.isPerCharacter = true;
        source.opened = true;
        return source;
    }
    source.opened = ReadConfigFileBytes(kMainConfigName, source.bytes);
    if (!source.opened)
        source.bytes.clear();
    return source;
}

bool HasKeyLine(std::string_view bytes, ConfigKeyId id)
{
    for (const ConfigLine& line : SplitConfigLines(bytes))
    {
        if (FindConfigKey(SplitConfigLine(line.text).key) == id)
            return true;
    }
    return false;
}

void LogPasswordNotStored(ConfigKeyId id)
{
    const std::string key(GetConfigKeyText(id));
    LogMessage("%s is not remembered: no secret store is available", key.c_str());
}

} // namespace

// Works in two passes: the first finds the key's last line, the second copies the text around it.
// With the lines Sound=on, Music=on, Sound=off and a new Sound value, the third line is replaced
// and the first stays, which is enough because the later line wins on loading. Without a value,
// every line of the key is removed. A new value for a key that has no line is appended.
std::string RewriteConfigText(std::string_view bytes, ConfigKeyId id, std::optional<std::string_view> value,
                              bool newline, bool dropPasswordLines)
{
    const std::vector<ConfigLine> lines = SplitConfigLines(bytes);
    std::optional<size_t> lastMatch;
    for (size_t i = 0; i < lines.size(); ++i)
    {
        if (FindConfigKey(SplitConfigLine(lines[i].text).key) == id)
            lastMatch = i;
    }

    std::string out;
    out.reserve(bytes.size() + 64);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        const ConfigLine& line = lines[i];
        const bool isKeyLine = FindConfigKey(SplitConfigLine(line.text).key) == id;
        // Tested before the replacement below, so a password line goes even if it belongs to the
        // key being set.
        if (dropPasswordLines && IsPasswordLine(line.text))
            continue;
        if (isKeyLine && !value)
            continue;
        if (value && lastMatch == i)
        {
            out.append(GetConfigKeyText(id));
            out.push_back('=');
            out.append(OneLineValue(*value));
            out.append("\r\n");
            continue;
        }
        // Copied from the original bytes by range rather than rebuilt from key and value, so
        // comments, unknown keys and spacing survive.
        out.append(bytes.substr(line.start, line.end - line.start));
    }
    if (value && !lastMatch)
        return AppendedLine(out, id, *value, newline);
    return out;
}

// Two flags are at work. perCharacter is the caller's request and makes the fileName argument give
// way to the main file's name; perCharacterMode also needs a selected character and turns on the
// key filters. The filters hold even when the character has no file and the main one is read in
// its place. False means that no file could be opened and no line was applied.
bool LoadConfigFile(std::string_view fileName, bool perCharacter)
{
    bool perCharacterMode = false;
    std::string name(fileName);
    std::string bytes;
    bool opened = false;
    if (perCharacter)
    {
        // Has to come before the lines are applied; afterwards it would undo the options just
        // read.
        if (IsServerStoredSettings())
            ResetDesktopDefaults();
        name = kMainConfigName;
        if (IsCharacterSelected())
        {
            perCharacterMode = true;
            if (const std::optional<std::string> characterName = GetPerCharacterFileName(kMainConfigName))
            {
                opened = ReadConfigFileBytes(*characterName, bytes);
                if (opened)
                    name = *characterName;
            }
        }
    }
    if (!opened)
        opened = ReadConfigFileBytes(name, bytes);
    if (!opened)
        return false;

    const std::vector<ConfigLine> lines = SplitConfigLines(bytes);
    for (size_t i = 0; i < lines.size(); ++i)
    {
        // The key reader skips leading delimiters, so "=value" would read its value as the key.
        const std::string_view text = lines[i].text;
        const size_t first = text.find_first_not_of(" \t\f");
        if (first != std::string_view::npos && text[first] == '=')
        {
            LogMessage("%s line %zu: no key before the '='; ignored", name.c_str(), i + 1);
            continue;
        }
        const ConfigKeyValue pair = SplitConfigLine(text);
        const ConfigKeyId id = FindConfigKey(pair.key);
        if (id == ConfigKeyId::NoKey)
        {
            // Blank lines and lines whose key starts with ';' are skipped without a message. An
            // unknown name is cut to 64 characters in the log.
            if (!pair.key.empty() && pair.key.front() != ';')
                LogMessage("%s line %zu: '%.*s' is no key; ignored", name.c_str(), i + 1,
                           static_cast<int>(std::min<size_t>(pair.key.size(), 64)), pair.key.data());
            continue;
        }
        // A key with nothing after it is no setting, so "Sound=" does not switch sound off.
        if (pair.value.empty())
            continue;
        if (perCharacterMode && IsExcludedPerCharacter(id))
        {
            if (IsPathBearingKey(id))
                LogError("%s line %zu: %s is not taken from a per-character file", name.c_str(), i + 1,
                         std::string(GetConfigKeyText(id)).c_str());
            continue;
        }
        // With a character selected, FullScreen is taken from the file only if the settings are
        // stored on the server; otherwise the present mode stays.
        if (perCharacterMode && id == ConfigKeyId::FullScreen && !IsServerStoredSettings())
            continue;
        ApplyConfigValue(id, pair.value, perCharacter);
    }

    // Once per run: the first logins start with the obscenity filter off.
    if (!g_clientConfig.obscenityRuleApplied)
    {
        // Reached only after a file was opened, so a failed load leaves the rule for the next one.
        // It also has to follow the line loop, because the file may have just set clientLogin.
        g_clientConfig.obscenityRuleApplied = true;
        if (g_clientConfig.clientLogin == 0 || g_clientConfig.clientLogin == 1)
        {
            // Changes the running option first and the file second, so a failed write costs only
            // the stored value.
            StoreToggleOption("ObscenityFilter", false);
            if (!SetConfigValue(ConfigKeyId::ObscenityFilter, "off", false))
                LogError("ObscenityFilter=off could not be written back");
        }
    }
    return true;
}

// Writes one key to disk and leaves the settings in memory alone, so a caller that wants both must
// store the option itself, as LoadConfigFile does for ObscenityFilter. True also covers the case
// where nothing had to be written.
bool SetConfigValue(ConfigKeyId id, std::string_view value, bool newline)
{
    if (GetConfigKeyText(id).empty())
        return false;
    const bool perCharacterMode = IsCharacterSelected();
    const bool remember = GetToggleOption(u"RememberAcctPW") != 0;
    const bool storedPassword = IsStoredPasswordKey(id);
    // A stored password never reaches a file. A password-like key is written only to the main
    // file, with no character selected and RememberAcctPW on; in the other cases its old lines are
    // taken out.
    const bool leaveOut = storedPassword || (IsPasswordLikeKey(id) && (perCharacterMode || !remember));
    if (storedPassword)
        LogPasswordNotStored(id);

    const std::optional<std::string> characterName =
        perCharacterMode ? GetPerCharacterFileName(kMainConfigName) : std::nullopt;
    const SourceFile source = ReadSource(characterName);
    const std::optional<std::string_view> newValue = leaveOut ? std::nullopt : std::optional(value);
    const bool found = HasKeyLine(source.bytes, id);

    if (!found && leaveOut)
        return true; // nothing to remove, nothing to add

    // The per-character file first; it starts as a copy of the main file, or, for a key that the main
    // file lacks, with only the new line.
    if (characterName)
    {
        const std::string_view base = found || source.isPerCharacter ? std::string_view(source.bytes) : "";
        // Password lines are dropped here because the text may have started as a copy of the main
        // file.
        const std::string text = RewriteConfigText(base, id, newValue, newline, true);
        if (WriteConfigFileBytes(*characterName, text, source.isPerCharacter))
            return true;
        if (source.isPerCharacter)
            return false; // never let the character's settings overwrite the main file
    }
    std::string mainBytes;
    // A main file that cannot be read counts as empty, so the text written below then holds just
    // the new line.
    if (source.isPerCharacter || !source.opened)
    {
        if (!ReadConfigFileBytes(kMainConfigName, mainBytes))
            mainBytes.clear();
    }
    else
    {
        mainBytes = source.bytes;
    }
    return WriteConfigFileBytes(kMainConfigName, RewriteConfigText(mainBytes, id, newValue, newline));
}

// Works like SetConfigValue, but the selected character plays no part: the main file is the one
// read and written, and a password-like key depends on RememberAcctPW alone.
bool SetMainConfigValue(ConfigKeyId id, std::string_view value)
{
    if (GetConfigKeyText(id).empty())
        return false;
    const bool remember = GetToggleOption(u"RememberAcctPW") != 0;
    const bool storedPassword = IsStoredPasswordKey(id);
    const bool leaveOut = storedPassword || (IsPasswordLikeKey(id) && !remember);
    if (storedPassword)
        LogPasswordNotStored(id);

    std::string bytes;
    if (!ReadConfigFileBytes(kMainConfigName, bytes))
        bytes.clear();
    if (leaveOut && !HasKeyLine(bytes, id))
        return true;
    const std::optional<std::string_view> newValue = leaveOut ? std::nullopt : std::optional(value);
    return WriteConfigFileBytes(kMainConfigName, RewriteConfigText(bytes, id, newValue, false));
}

// Reads the disk, not the values in memory. When the character's file opens it is the only one
// searched, so a key that it lacks yields nothing even if the main file has it. A key without a
// value yields an empty string, not nullopt.
std::optional<std::string> ReadConfigValue(ConfigKeyId id)
{
    const std::optional<std::string> characterName =
        IsCharacterSelected() ? GetPerCharacterFileName(kMainConfigName) : std::nullopt;
    const SourceFile source = ReadSource(characterName);
    if (!source.opened)
        return std::nullopt;
    std::optional<std::string> result;
    for (const ConfigLine& line : SplitConfigLines(source.bytes))
    {
        const ConfigKeyValue pair = SplitConfigLine(line.text, kBlankValueDelimiters);
        // The loop has no early exit, because the last line of the key is the one that counts.
        if (FindConfigKey(pair.key) == id)
            result = std::string(pair.value);
    }
    return result;
}
