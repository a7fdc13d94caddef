#pragma once

#include "core/ConfigText.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// Values that the configuration keys set outside the option tables, kept here for the subsystems that
// read them (session, login, sound, journal, translation link, popup help, drawing). Defaults are the
// values before any file is read.
struct ClientConfigValues
{
    // Session names and secrets. The passwords are held decoded, in memory only.
    std::string playerName = "ZQ Player"; // up to 31 characters
    std::string characterPassword;
    std::string filterPassword;
    std::string accountName;
    std::string accountLastName;
    std::string accountPassword;
    std::string shardName; // from the server list
    std::string cdRomDataPath;
    int32_t cacheSize = 0;
    int32_t hdUsage = 1;
    uint8_t nextLoginKey = 0;
    int32_t defaultChar = 0; // selected character slot

    // Per-slot speech and emote hues and the current ones.
    static constexpr int kSlotCount = 6;
    std::array<uint16_t, kSlotCount> slotSpeechHues{52, 52, 52, 52, 52, 52};
    std::array<uint16_t, kSlotCount> slotEmoteHues{549, 549, 549, 549, 549, 549};
    uint16_t speechHue = 52;
    uint16_t emoteHue = 995;

    // Login.
    static constexpr size_t kMaxLoginServers = 8;
    std::string loginServerFile; // empty: "login.cfg"
    // Entries not in the dotted form keep their whole 'host,port' text for ResolveServerAddress.
    std::vector<ServerAddress> loginServers;
    std::vector<ServerAddress> backupLoginServers;
    ServerAddress editServer;
    bool autoLogIn = false;
    int32_t lastServerId = 0;
    int32_t clientLogin = 0;
    int32_t spamLimit = 30;

    // Journal.
    std::string journalSaveFile;

    // Translation link.
    bool translationLinkEnabled = false;
    uint32_t translationServerAddress = PackAddress(127, 0, 0, 1);
    uint16_t translationServerPort = 28888;
    std::string translatorName;
    std::string translationMarker;
    std::string translationGlossaries;
    std::string translationDocumentType;
    bool automaticTranslation = true;
    bool manualTranslation = false;

    // Popup help and tool tips in use.
    bool popupHelpLive = false;
    bool popupHelpNamed = false; // the configuration named PopupHelpEnabled
    bool popupHelpStickyLive = false;
    bool popupHelpPersistentLive = true;
    int32_t popupHelpDelay = 1000;
    int32_t popupHelpColor = 0x7FFF;
    int32_t popupHelpFont = 1;
    int32_t toolTipFont = 1;

    // Chat, speech and drawing.
    uint16_t partyMessageHue = 144;
    int32_t chatSpaceWidth = 6;
    bool chatAntiAlias = false;
    int32_t profileColor1 = 0x860;
    int32_t profileColor2 = 0x860;
    std::array<int32_t, 6> highlightColors{}; // innocent, friend, can attack, criminal, enemy, murderer
    int32_t combatHueColor = 0;
    bool censorFlesh = false;
    bool censorBlood = false;
    int32_t censoredBloodColor = 0x3E0;
    bool omitBlood = false;
    bool frameCounter = false;
    bool filterWeather = false;
    int32_t circleTransOffsetX = 0;
    int32_t circleTransOffsetY = 0;

    // Windows and start-up.
    bool showTips = true;
    int32_t lastTip = -1;
    int32_t currentVer = -1;
    bool allowWindowResize = true;
    bool clientFirstLaunch = true;
    bool runtimeDebugMsg = false;
    bool autoCastSpellTarget = false;
    int32_t itemPropsMode = 2;

    // Reader state.
    bool gdiFullScreenSeen = false;    // GDIFullScreen occurred, so PageFlip leaves it alone
    bool obscenityRuleApplied = false; // the once-per-run ClientLogin rule ran
};

extern ClientConfigValues g_clientConfig;

// Back to the defaults (tests, and a fresh start of the reader).
void ResetClientConfigValues();
