#pragma once

#include <cstddef>
#include <cstdint>

// The diagnostic log. Only fatal entries are shown on screen (a message box, then the program ends);
// every entry is also written as one line to standard error with its caption.

constexpr uint32_t kLogMaskFatal = 0x3F;
constexpr uint32_t kLogMaskError = 0x1F;
constexpr uint32_t kLogMaskMessage = 0x15;
constexpr uint32_t kLogMaskPlain = 0x15;

// An entry is shown on screen only when its mask has both of these bits.
constexpr uint32_t kLogShownBits = 0x20 | 0x08;

// Room for one formatted entry; longer messages are cut to kLogMessageSize - 1 characters.
constexpr size_t kLogMessageSize = 2048;

[[nodiscard]] constexpr bool IsShownLogMask(uint32_t mask)
{
    return (mask & kLogShownBits) == kLogShownBits;
}

// Counts the other clients running beside this one (0 or 1). Start-up wires it to the named "report" lock;
// until then no other client is counted.
using RunningClientCounter = int (*)();
void SetRunningClientCounter(RunningClientCounter counter);

// Opens the log and takes the count of other running clients. The first entry does the same when this has
// not run.
void InitLog();

// The count of other running clients taken when the log was opened.
[[nodiscard]] int GetRunningInstanceCount();

// Exit handler: marks the log closed; later entries behave as before.
void CloseLog();

[[nodiscard]] bool IsLogOpened();
[[nodiscard]] bool IsLogClosed();

// Forgets the opened and closed state and the count (tests that open the log more than once).
void ResetLogForTests();

// Fuzz targets: entries below fatal are still formatted and escaped, but not written.
void SetLogSilenced(bool silenced);

// A fatal entry shows a box captioned "fatal: " and ends the program through the exit list with status 1.
[[noreturn]] [[gnu::format(printf, 1, 2)]] void LogFatal(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void LogError(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void LogMessage(const char* format, ...);
[[gnu::format(printf, 1, 2)]] void LogPrint(const char* format, ...);
