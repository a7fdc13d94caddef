/*
 * Turns printf-style calls into single lines on stderr, and shows an entry on screen when its mask
 * asks for that. A call formats into a stack buffer with FormatEntry, then WriteEntry opens the
 * log if needed, writes the line and decides about the box. Because writing opens the log by
 * itself, entries work before InitLog. The opened, closed and silenced flags, the client count and
 * its counter are globals shared by these functions; the closed flag is only reported, and stops
 * no entry.
 */
#include "core/Log.h"

#include "platform/Exit.h"
#include "platform/MessageBox.h"
#include "platform/Text.h"

#include <cstdarg>
#include <cstdio>
#include <string>

namespace
{

constexpr const char* kCaptionFatal = "fatal: ";
constexpr const char* kCaptionError = "error: ";
constexpr const char* kCaptionMessage = "message: ";
constexpr const char* kCaptionPlain = "";

constexpr int kFatalExitStatus = 1;

bool g_logOpened = false;
bool g_logClosed = false;
bool g_logSilenced = false;
int g_runningClients = 0;
RunningClientCounter g_runningClientCounter = nullptr;

void OpenLog()
{
    if (g_logOpened)
        return;
    // Set before the counter runs, so a counter that logs something comes back here and returns at
    // once instead of recursing.
    g_logOpened = true;
    g_runningClients = g_runningClientCounter != nullptr ? g_runningClientCounter() : 0;
}

// Formats into the caller's buffer, cut to fit and always terminated.
void FormatEntry(char (&message)[kLogMessageSize], const char* format, va_list args)
{
    message[0] = '\0';
    if (format == nullptr)
        return;
    // The array is passed by reference, so sizeof gives the full 2048 bytes, not the size of a
    // pointer. A result of 2048 or more means the text was cut and is still usable; only a
    // negative one is a failure, after which the buffer content is dropped.
    const int written = std::vsnprintf(message, sizeof message, format, args);
    if (written < 0)
        message[0] = '\0';
    message[kLogMessageSize - 1] = '\0';
}

// One line on stderr: line breaks inside the message become spaces, trailing ones are dropped, and what
// is left of control characters and bytes that are not UTF-8 is shown escaped, never sent to the terminal.
void WriteStderrLine(const char* caption, const char* message, const bool write)
{
    std::string text = message;
    // Trailing breaks go before the inner ones are replaced, or they would be left as trailing
    // spaces: "a\nb\r\n" becomes "a b".
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r'))
        text.pop_back();
    for (char& c : text)
        if (c == '\n' || c == '\r')
            c = ' ';
    std::string line = caption + platform::EscapeForLog(text);
    // Tested after the escaping, so a silenced entry still runs through all of the text handling.
    // The line is empty only with the plain caption and no text; with another caption an empty
    // message still prints the caption.
    if (line.empty() || !write)
        return;
    line += '\n';
    std::fputs(line.c_str(), stderr);
    std::fflush(stderr);
}

// Returns whether the entry is one to be shown on screen.
bool WriteEntry(const char* caption, uint32_t mask, const char* message)
{
    OpenLog();
    // Silencing spares the entries that are shown on screen: a fatal one is still written.
    WriteStderrLine(caption, message, !g_logSilenced || IsShownLogMask(mask));
    // Both bits of 0x28 are needed: 0x3F & 0x28 is 0x28 and is shown, while 0x1F & 0x28 is 0x08
    // and 0x15 & 0x28 is 0, so those stop here.
    if (!IsShownLogMask(mask))
        return false;
    // The box gets the message as formatted, with its line breaks and without the escaping done
    // for stderr.
    platform::ShowMessageBox(caption, message);
    return true;
}

} // namespace

// Must run before the log is opened, be it by InitLog, GetRunningInstanceCount or a first entry:
// the count is taken once, and a counter set later is not asked.
void SetRunningClientCounter(RunningClientCounter counter)
{
    g_runningClientCounter = counter;
}

void InitLog()
{
    OpenLog();
}

int GetRunningInstanceCount()
{
    OpenLog();
    return g_runningClients;
}

void CloseLog()
{
    g_logClosed = true;
}

bool IsLogOpened()
{
    return g_logOpened;
}

bool IsLogClosed()
{
    return g_logClosed;
}

// The installed counter stays, so the next opening asks it again.
void ResetLogForTests()
{
    g_logOpened = false;
    g_logClosed = false;
    g_logSilenced = false;
    g_runningClients = 0;
}

void SetLogSilenced(const bool silenced)
{
    g_logSilenced = silenced;
}

// Unlike the lower levels, a null format does not return early: the message is then empty, but the
// box is shown and the program still ends.
void LogFatal(const char* format, ...)
{
    char message[kLogMessageSize];
    va_list args;
    va_start(args, format);
    FormatEntry(message, format, args);
    va_end(args);
    WriteEntry(kCaptionFatal, kLogMaskFatal, message);
    platform::ExitProgram(kFatalExitStatus);
}

// The levels below fatal: formatted, written to stderr, never shown.
#define ZQ_LOG_ENTRY(name, caption, mask)                                                                    \
    void name(const char* format, ...)                                                                       \
    {                                                                                                        \
        if (format == nullptr)                                                                               \
            return;                                                                                          \
        char message[kLogMessageSize];                                                                       \
        va_list args;                                                                                        \
        va_start(args, format);                                                                              \
        FormatEntry(message, format, args);                                                                  \
        va_end(args);                                                                                        \
        WriteEntry(caption, mask, message);                                                                  \
    }

ZQ_LOG_ENTRY(LogError, kCaptionError, kLogMaskError)
ZQ_LOG_ENTRY(LogMessage, kCaptionMessage, kLogMaskMessage)
ZQ_LOG_ENTRY(LogPrint, kCaptionPlain, kLogMaskPlain)

#undef ZQ_LOG_ENTRY
