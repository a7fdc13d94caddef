#pragma once

#include "app/ClientState.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Typed lines as speech requests (0xAD) on the game connection, under the speech budget: a line over the
// budget waits in the queue and is sent later, never dropped. Emotes go between asterisks; a line that
// matches entries of the keyword table goes in the keyword form.

// The client state's fonts for speech and emotes (ASCII font numbers).
inline constexpr uint16_t kSpeechFontNumber = 3;
inline constexpr uint16_t kEmoteFontNumber = 3;
inline constexpr uint8_t kSpeechTypeEmote = 2;

void SendSpeechW(const char16_t* text, int32_t length, uint8_t type);
void SendSpeechA(const char* text, int32_t length, uint8_t type);
void SendSpeechUnbudgeted(const char* text, int32_t length, uint8_t type);
void SendUnicodeSpeechPacket(const char16_t* text, int32_t length, uint8_t type);
// The number of keywords found; above 0 the keyword form has been sent.
int32_t EncodeSpeechKeywords(const char16_t* text, int32_t length, uint8_t type);

// The ids of the table's entries (the start-up loader's is GetSpeechKeywords) whose patterns match the
// lower-cased UTF-8 text, ascending, without duplicates.
[[nodiscard]] std::vector<uint16_t> MatchSpeechKeywords(const std::string& lowerUtf8,
                                                        std::span<const SpeechKeyword> table);
// The keyword block: the count and the ids as 12-bit values, most significant bit first, padded.
[[nodiscard]] std::vector<uint8_t> PackSpeechKeywords(std::span<const uint16_t> ids);

// The budget's side: the spam message for a line that has to wait.
void ShowSpamQueuedMessage();
