#pragma once

#include <cstdint>
#include <string>

class CWorldObject;

// The link to a machine-translation server on this computer. It holds the client's language code, the
// link's settings (from the configuration) and the language test; the link itself never connects here, so
// no request is ever made and every caller shows the untranslated text.

// The client's language code: three letters and a NUL.
void SetClientLanguageCode(const char* code);
[[nodiscard]] const char* GetClientLanguageCode();

struct TranslationLinkSettings
{
    bool enabled = false;
    bool initialised = false;
    bool connected = false;
    uint32_t address = 0; // host order
    uint16_t port = 0;
    std::string translatorName;
    std::string marker; // at most 15 characters
    char glossaries = 'S';
    char documentType = 'S';
    bool automatic = true; // incoming speech and chat lines; else on click
};
[[nodiscard]] const TranslationLinkSettings& GetTranslationLinkSettings();

// Once: takes the settings of the configuration; a server that is not 127.0.0.1 is refused with a message
// box. The link counts as initialised either way.
void InitTranslationLink();
void StopTranslationLink(); // exit handler
void PollTranslationServer();

[[nodiscard]] bool IsTranslationLinkEnabled();
// Incoming speech is translated as it arrives (the receive switch).
[[nodiscard]] bool IsAutomaticTranslation();
// True when the code's first two letters differ from the client's (any case); remembers it as the source.
[[nodiscard]] bool IsForeignLanguage(const char* code);

using TranslationCallback = void (*)(uint32_t serial, const char16_t* translated);
// The request id, or -1 when no request could be made (always, while the link is not connected).
int32_t QueueTranslation(const char16_t* prefix, const char16_t* text, TranslationCallback callback,
                         CWorldObject* object, uint32_t serial);

// Tests: the link back to its start state.
void ResetTranslationLinkForTests();
