#pragma once

#include "app/WideString.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

// Typed speech is not sent faster than "SpamLimit" characters a second: each sent character costs one unit
// of the speech budget (app/SpeechQueue.h), which drains over time; while the budget is full, new speech
// waits in the queue and the player is told how long.

[[nodiscard]] bool CanSpeakNow();
void AddSpeechCost(int32_t characters);
// Appends 8-bit speech (UTF-16 speech is queued by its sender with QueueSpeechW).
void QueueSpeech(std::string_view text, uint32_t speechMode);
// "[Spam detected, speech queued for N seconds]", counting what already waits.
void ShowSpamQueuedMessage();
// Its text (empty with no spam limit).
[[nodiscard]] std::string SpamQueuedMessageText();

// The speech senders that take queued speech once the budget allows it; they charge the budget themselves.
struct SpeechSenders
{
    std::function<void(const CWideString& text, uint32_t first, uint32_t second)> wide;
    std::function<void(std::string_view text, uint32_t speechMode)> narrow;
};
void SetSpeechSenders(SpeechSenders senders);

// The world step: while speech waits and the budget is below the limit, the oldest line goes out.
void FlushSpeechQueue();

// Zeroes the game view in the ring back buffer (the world view is reset).
void ClearGameViewArea();
