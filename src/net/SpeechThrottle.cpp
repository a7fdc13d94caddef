/*
 * Holds speech back while the speech budget is at its limit and sends the waiting lines, oldest
 * first, once it has drained below it. It also blanks the game view.
 */
#include "net/SpeechThrottle.h"

#include "app/SpeechQueue.h"
#include "comm/SpeechSending.h"
#include "core/ClientConfig.h"
#include "core/Log.h"
#include "render/BackBuffer.h"

#include <list>
#include <string>

namespace
{

int32_t SpamLimit()
{
    return g_clientConfig.spamLimit;
}

} // namespace

bool CanSpeakNow()
{
    // Only the present count matters, not the length of the next line: with a limit of 100 and a
    // count of 99, a line of 40 characters still goes out whole.
    return g_speechBudget.count < SpamLimit();
}

void AddSpeechCost(const int32_t characters)
{
    AddToSpeechBudget(characters);
}

void QueueSpeech(const std::string_view text, const uint32_t speechMode)
{
    // A string_view need not end in a NUL, so a terminated copy is made.
    QueueSpeechA(std::string(text).c_str(), speechMode);
}

void FlushSpeechQueue()
{
    // The budget is asked again before each line, because the senders charge it as they go.
    while (QueuedSpeechCount() > 0 && CanSpeakNow())
    {
        std::optional<QueuedSpeech> line = TakeOldestQueuedSpeech();
        if (!line)
            return;
        // A wide line carries its length and speech type as the two values its sender gave.
        if (line->wide)
            SendSpeechW(line->text.GetText() != nullptr ? line->text.GetText() : u"",
                        static_cast<int32_t>(line->first), static_cast<uint8_t>(line->second));
        else
        {
            const char* const text = line->text8.GetText() != nullptr ? line->text8.GetText() : "";
            SendSpeechA(text, line->text8.GetLength(), static_cast<uint8_t>(line->first));
        }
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
