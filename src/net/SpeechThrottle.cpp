#include "net/SpeechThrottle.h"

#include "app/ClientConfig.h"
#include "app/Log.h"
#include "app/SpeechQueue.h"
#include "comm/CommServices.h"
#include "comm/SystemMessages.h"
#include "render/BackBuffer.h"

#include <list>
#include <string>

namespace
{

SpeechSenders g_senders;

int32_t SpamLimit()
{
    return g_clientConfig.spamLimit;
}

} // namespace

bool CanSpeakNow()
{
    return g_speechBudget.count < SpamLimit();
}

void AddSpeechCost(const int32_t characters)
{
    AddToSpeechBudget(characters);
}

void QueueSpeech(const std::string_view text, const uint32_t speechMode)
{
    QueueSpeechA(std::string(text).c_str(), speechMode);
}

std::string SpamQueuedMessageText()
{
    const int32_t limit = SpamLimit();
    if (limit <= 0)
        return {};
    const int64_t seconds =
        (int64_t{g_speechBudget.count} + static_cast<int64_t>(QueuedSpeechLength()) - limit) / limit;
    return "[Spam detected, speech queued for " + std::to_string(seconds) + " seconds]";
}

void ShowSpamQueuedMessage()
{
    const std::string text = SpamQueuedMessageText();
    if (!text.empty())
        ShowSystemMessage(0, 3, text.c_str());
}

void SetSpeechSenders(SpeechSenders senders)
{
    g_senders = std::move(senders);
}

void FlushSpeechQueue()
{
    while (QueuedSpeechCount() > 0 && CanSpeakNow())
    {
        const bool wide = PeekOldestQueuedSpeechIsWide();
        if ((wide && !g_senders.wide) || (!wide && !g_senders.narrow))
            return; // no sender yet: the line keeps its place
        std::optional<QueuedSpeech> line = TakeOldestQueuedSpeech();
        if (!line)
            return;
        if (line->wide)
            g_senders.wide(line->text, line->first, line->second);
        else
            g_senders.narrow(line->text8.GetText() != nullptr ? line->text8.GetText() : "", line->first);
    }
}

void ClearGameViewArea()
{
    const int32_t width = g_backBuffer.GetGameAreaWidth();
    const int32_t height = g_backBuffer.GetGameAreaHeight();
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            g_backBuffer.ViewPixel(x, y) = 0;
}
