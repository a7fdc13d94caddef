#pragma once

#include <cstdint>
#include <string>

class CGump;
class CWorldObject;

// Texts turned into overhead texts: the client's own system messages, what an object says, and the speech
// the server sends, routed by speech type over the speaker, into the system column or nowhere.

// The client state's speech font (an ASCII font).
inline constexpr uint16_t kSpeechFont = 3;

// 8-bit system message in the system column; nothing while the ASCII fonts are not loaded.
void ShowSystemMessage(uint16_t hue, int32_t font, const char* text);
void ShowSystemMessageW(uint16_t hue, int32_t font, const char16_t* text, const char* language);
// Over the object after trimming its barks; the journal prefix is whatever the caller set.
void ShowOverheadTextW(CWorldObject* object, const char16_t* text, uint16_t hue, uint16_t font,
                       const char* language, CGump* related);

// A line of speech from the server (0xAE, 0xC1, 0xCC).
struct IncomingSpeech
{
    uint32_t serial = 0;
    uint16_t graphic = 0; // not used
    uint8_t type = 0;
    uint16_t hue = 0;
    uint16_t font = 0;
    std::string language; // up to 4 characters
    std::string name;     // up to 30 characters
    std::u16string text;
};
void ShowIncomingSpeechW(const IncomingSpeech& speech);

// Set after the first game-master line; a type-16 line clears it. The speech entry line reads it.
extern bool g_gmNoticeShown;
