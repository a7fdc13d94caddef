/*
 * Keeps the client's language code and the translation settings, and decides whether a line is in
 * a foreign language. InitTranslationLink copies the configuration into g_link once, filling in
 * defaults, and StopTranslationLink allows it to run again. Since the connect step fails and
 * QueueTranslation returns -1, callers go on with the untranslated text.
 */
#include "comm/TranslationLink.h"

#include "core/ClientConfig.h"
#include "core/Log.h"
#include "platform/MessageBox.h"

#include <cctype>
#include <cstring>

namespace
{

constexpr uint32_t kLoopback = (127u << 24) | 1u;
constexpr uint16_t kDefaultPort = 28888;
constexpr const char* kDefaultTranslator = "Systran";
constexpr const char* kDefaultMarker = ">?>";

char g_clientLanguageCode[4] = "enu";
char g_sourceLanguage[4] = "";
TranslationLinkSettings g_link;

// The connect step: this client has no transport, so it always fails.
bool ConnectToTranslationServer()
{
    return false;
}

} // namespace

void SetClientLanguageCode(const char* code)
{
    if (code == nullptr)
        return;
    // At most three characters are copied and shorter codes are padded with NULs. A longer code
    // fills all three places, so the NUL must be written separately.
    std::strncpy(g_clientLanguageCode, code, 3);
    g_clientLanguageCode[3] = 0;
}

const char* GetClientLanguageCode()
{
    return g_clientLanguageCode;
}

const TranslationLinkSettings& GetTranslationLinkSettings()
{
    return g_link;
}

void InitTranslationLink()
{
    if (g_link.initialised)
        return;
    g_link.enabled = g_clientConfig.translationLinkEnabled;
    g_link.address = g_clientConfig.translationServerAddress;
    g_link.port = g_clientConfig.translationServerPort;
    g_link.translatorName = g_clientConfig.translatorName;
    g_link.marker = g_clientConfig.translationMarker.empty() ? kDefaultMarker
                                                             : g_clientConfig.translationMarker.substr(0, 15);
    // Only the first character counts; an empty setting keeps the default 'S'.
    if (!g_clientConfig.translationGlossaries.empty())
        g_link.glossaries = g_clientConfig.translationGlossaries[0];
    if (!g_clientConfig.translationDocumentType.empty())
        g_link.documentType = g_clientConfig.translationDocumentType[0];
    g_link.automatic = g_clientConfig.automaticTranslation;
    if (g_link.enabled)
    {
        if (g_link.address == 0 || g_link.port == 0)
        {
            g_link.address = kLoopback;
            g_link.port = kDefaultPort;
        }
        if (g_link.translatorName.empty())
            g_link.translatorName = kDefaultTranslator;
        if (g_link.address == kLoopback)
            g_link.connected = ConnectToTranslationServer();
        else
            platform::ShowMessageBox("Language Translation Server",
                                     "Translation server must be on this computer");
    }
    g_link.initialised = true;
}

void StopTranslationLink()
{
    if (!g_link.initialised)
        return;
    g_link.translatorName.clear();
    g_link.connected = false;
    // With an empty client code, IsForeignLanguage takes any code that is not empty as foreign
    // until SetClientLanguageCode is called again.
    g_clientLanguageCode[0] = 0;
    g_link.initialised = false;
}

void PollTranslationServer()
{
    // Nothing is ever received without a connection.
}

bool IsTranslationLinkEnabled()
{
    return g_link.enabled;
}

bool IsAutomaticTranslation()
{
    return g_link.automatic;
}

bool IsForeignLanguage(const char* code)
{
    // Text without a language code counts as the client's own, and the remembered source language
    // stays as it was.
    if (code == nullptr || code[0] == 0)
        return false;
    const auto lower = [](char c) { return std::tolower(static_cast<unsigned char>(c)); };
    // Against the client code "enu", "ENG" matches on its first two letters and is not foreign,
    // while "fra" is. A one-letter code matches only a one-letter client code, which also keeps
    // code[2] from being looked at.
    if (lower(code[0]) == lower(g_clientLanguageCode[0]) &&
        (code[1] == 0 ? g_clientLanguageCode[1] == 0 : lower(code[1]) == lower(g_clientLanguageCode[1])))
        return false;
    std::strncpy(g_sourceLanguage, code, 3);
    g_sourceLanguage[3] = 0;
    return true;
}

int32_t QueueTranslation(const char16_t*, const char16_t*, TranslationCallback, CWorldObject*, uint32_t)
{
    // A request needs a connected link, and the connection never exists.
    return -1;
}

void ResetTranslationLinkForTests()
{
    g_link = {};
    std::memcpy(g_clientLanguageCode, "enu", 4);
    g_sourceLanguage[0] = 0;
}
