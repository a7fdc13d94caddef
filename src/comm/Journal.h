#pragma once

#include <cstdint>
#include <string>

// The journal: the last 100 texts shown over objects or in the system column, oldest first, for the journal
// window and the mahjong board's game journal; optionally appended to a log file. Main thread only.

struct JournalEntry
{
    std::string text;    // 8-bit line (isUnicode 0)
    std::u16string wide; // UTF-16 line (isUnicode 1)
    int32_t hue = 0;
    int32_t height = 0;
    int32_t verticalOffset = 0;
    uint8_t isUnicode = 0;
    JournalEntry* next = nullptr;     // newer
    JournalEntry* previous = nullptr; // older
};

inline constexpr int32_t kJournalCapacity = 100;

extern JournalEntry* g_journalHead; // oldest
extern JournalEntry* g_journalTail; // newest
extern int32_t g_journalCount;
// While set nothing is journaled or logged (re-created overhead texts).
extern bool g_journalSuppressed;

// Empties the list and resets the overhead texts' journal prefix.
void InitJournal();
// Exit: frees the list and closes the log file.
void DestroyJournal();
void CloseJournalLog();

void AddJournalLineA(const char* text, uint16_t hue);
void AddJournalLineW(const char16_t* text, uint16_t hue);
// Store only; the new count.
int32_t AddJournalEntryA(const char* text, uint16_t hue);
int32_t AddJournalEntryW(const char16_t* text, uint16_t hue);
// Log only (SaveJournal, JournalSaveFile, JournalSaveUnicode). A file that cannot be opened is logged once
// and tried again with the next line; the journal goes on in memory.
void WriteJournalLogA(const char* text);
void WriteJournalLogW(const char16_t* text);
