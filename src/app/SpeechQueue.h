#pragma once

#include "core/StringBuffer.h"
#include "core/WideString.h"

#include <cstddef>
#include <cstdint>
#include <optional>

// Typed speech that the speech budget did not let through at once, oldest first, and the budget itself.

struct QueuedSpeech
{
    bool wide = true; // UTF-16 text, else 8-bit
    CWideString text;
    CStringBuffer text8;
    uint32_t first = 0; // handed back to the sender unchanged
    uint32_t second = 0;
};

void QueueSpeechW(const CWideString& text, uint32_t first, uint32_t second);
// 8-bit speech; the speech mode is kept in the first value.
void QueueSpeechA(const char* text, uint32_t speechMode);
[[nodiscard]] bool PeekOldestQueuedSpeechIsWide();
// Takes the oldest record.
[[nodiscard]] std::optional<QueuedSpeech> TakeOldestQueuedSpeech();
[[nodiscard]] size_t QueuedSpeechCount();
// The lengths of the queued lines added up (UTF-16 units, or bytes for 8-bit lines).
[[nodiscard]] size_t QueuedSpeechLength();
void ClearQueuedSpeech();

// What was said lately, drained at SpamLimit units a second.
struct SpeechBudget
{
    int32_t count = 0;
    uint32_t lastDrain = 0;
    uint32_t carry = 0; // the part of a unit drained but not yet taken off, times 1000
};

extern SpeechBudget g_speechBudget;

void AddToSpeechBudget(int32_t amount);
// Drains the budget for the time since the last drain. The fraction of a unit left over is carried to the
// next drain, so the budget drains at the full rate however often this runs.
void DrainSpeechBudget(uint32_t now, int32_t spamLimit);
