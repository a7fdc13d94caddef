#pragma once

#include "core/WideString.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Typed speech is not sent faster than "SpamLimit" characters a second: each sent character costs one unit
// of the speech budget (app/SpeechQueue.h), which drains over time; while the budget is full, new speech
// waits in the queue and the player is told how long.

[[nodiscard]] bool CanSpeakNow();
void AddSpeechCost(int32_t characters);
// Appends 8-bit speech (the speech senders of comm/SpeechSending.h queue theirs with QueueSpeechW, and
// show the queued-time notice, ShowSpamQueuedMessage, themselves).
void QueueSpeech(std::string_view text, uint32_t speechMode);

// The world step: while speech waits and the budget is below the limit, the oldest line goes out through
// the speech senders, which charge the budget.
void FlushSpeechQueue();

// Zeroes the game view in the ring back buffer (the world view is reset).
void ClearGameViewArea();
