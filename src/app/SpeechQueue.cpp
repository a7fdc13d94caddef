/*
 * Holds speech back in arrival order and keeps the running count that limits it. New records join
 * the end of g_queuedSpeech and are taken from its front, while g_speechBudget rises with
 * AddToSpeechBudget and falls with DrainSpeechBudget.
 */
#include "app/SpeechQueue.h"

#include <algorithm>
#include <list>
#include <string>

SpeechBudget g_speechBudget;

namespace
{

std::list<QueuedSpeech> g_queuedSpeech;

} // namespace

void QueueSpeechW(const CWideString& text, uint32_t first, uint32_t second)
{
    QueuedSpeech& record = g_queuedSpeech.emplace_back();
    record.wide = true;
    record.text = text;
    record.first = first;
    record.second = second;
}

void QueueSpeechA(const char* text, uint32_t speechMode)
{
    QueuedSpeech& record = g_queuedSpeech.emplace_back();
    record.wide = false;
    record.text8.Assign(text);
    record.first = speechMode;
}

bool PeekOldestQueuedSpeechIsWide()
{
    return !g_queuedSpeech.empty() && g_queuedSpeech.front().wide;
}

std::optional<QueuedSpeech> TakeOldestQueuedSpeech()
{
    if (g_queuedSpeech.empty())
        return std::nullopt;
    std::optional<QueuedSpeech> record(std::move(g_queuedSpeech.front()));
    g_queuedSpeech.pop_front();
    return record;
}

size_t QueuedSpeechCount()
{
    return g_queuedSpeech.size();
}

size_t QueuedSpeechLength()
{
    size_t total = 0;
    // 8-bit text may be null and then counts as 0.
    for (const QueuedSpeech& record : g_queuedSpeech)
        total += record.wide ? static_cast<size_t>(std::max(record.text.GetLength(), 0))
                 : record.text8.GetText() != nullptr ? std::char_traits<char>::length(record.text8.GetText())
                                                     : 0;
    return total;
}

void ClearQueuedSpeech()
{
    g_queuedSpeech.clear();
}

void AddToSpeechBudget(int32_t amount)
{
    g_speechBudget.count += amount;
}

void DrainSpeechBudget(uint32_t now, int32_t spamLimit)
{
    // Unsigned subtraction stays right when the millisecond clock wraps. The time is stored even
    // without a limit, so that stretch is not drained later.
    const uint32_t elapsed = now - g_speechBudget.lastDrain;
    g_speechBudget.lastDrain = now;
    if (spamLimit <= 0)
        return;
    // At a limit of 3, 500 ms gives 1500: one unit goes and 500 is carried. The next 500 ms gives
    // 2000, so two go, three in the second.
    const uint64_t scaled =
        static_cast<uint64_t>(elapsed) * static_cast<uint64_t>(spamLimit) + g_speechBudget.carry;
    const uint64_t drained = scaled / 1000;
    g_speechBudget.carry = static_cast<uint32_t>(scaled % 1000);
    // A negative count becomes huge in the cast, hence the second test.
    if (drained >= static_cast<uint64_t>(g_speechBudget.count) || g_speechBudget.count <= 0)
    {
        g_speechBudget.count = 0;
        g_speechBudget.carry = 0; // an empty budget keeps no credit for later speech
        return;
    }
    g_speechBudget.count -= static_cast<int32_t>(drained);
}
