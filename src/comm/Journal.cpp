/*
 * Stores journal lines in a doubly linked list that owns its entries, and optionally appends them
 * to a log file. AddJournalLineA and AddJournalLineW check the suppress flag, then store, then
 * log; the entry and log functions beneath them do not look at the flag. The log is opened by the
 * first line that needs it and stays open until CloseJournalLog. List and log are independent, so
 * a failed write leaves the stored line in place.
 */
#include "comm/Journal.h"

#include "app/OptionTables.h"
#include "core/ClientConfig.h"
#include "core/FileManager.h"
#include "core/Log.h"
#include "data/AsciiFont.h"
#include "data/UnicodeFont.h"
#include "windows/character/BarkGump.h"

#include <cstdio>
#include <vector>

JournalEntry* g_journalHead = nullptr;
JournalEntry* g_journalTail = nullptr;
int32_t g_journalCount = 0;
bool g_journalSuppressed = false;

namespace
{

constexpr int kJournalAsciiFont = 9;

FILE* g_journalLog = nullptr;
bool g_journalLogFailureReported = false;

void FreeEntries()
{
    for (JournalEntry* entry = g_journalHead; entry != nullptr;)
    {
        // The link is read before the delete, since it lives in the entry being freed.
        JournalEntry* const next = entry->next;
        delete entry;
        entry = next;
    }
    g_journalHead = nullptr;
    g_journalTail = nullptr;
    g_journalCount = 0;
}

// Must run before Append to keep the cap: at 100 entries it frees the head, leaving 99, and Append
// brings the count back to 100. Removing one is enough because both entry functions call it for
// each line they add.
void DropOldestWhenFull()
{
    if (g_journalCount < kJournalCapacity || g_journalHead == nullptr)
        return;
    // The journal windows that start at the oldest line would start at the next one; none is built yet.
    JournalEntry* const oldest = g_journalHead;
    g_journalHead = oldest->next;
    if (g_journalHead != nullptr)
        g_journalHead->previous = nullptr;
    else
        g_journalTail = nullptr;
    delete oldest;
    --g_journalCount;
}

// Takes ownership of the entry. Its next is still null from the initializer, which is what ends
// the list at the new tail.
int32_t Append(JournalEntry* entry)
{
    entry->previous = g_journalTail;
    if (g_journalTail != nullptr)
        g_journalTail->next = entry;
    else
        g_journalHead = entry;
    g_journalTail = entry;
    return ++g_journalCount;
}

FILE* OpenJournalLog()
{
    // Tested before the open handle is reused, so switching SaveJournal off stops the writing at
    // once even though the file stays open.
    if (GetToggleOption(u"SaveJournal") == 0 || g_clientConfig.journalSaveFile.empty())
        return nullptr;
    if (g_journalLog != nullptr)
        return g_journalLog;
    // Mode "a+" creates a missing file and writes at the end, so lines from earlier runs are kept.
    g_journalLog = FileManager::OpenPath(g_clientConfig.journalSaveFile.c_str(), "a+");
    if (g_journalLog == nullptr)
    {
        if (!g_journalLogFailureReported)
            LogError("journal log \"%s\" cannot be opened; the journal is kept in memory only",
                     g_clientConfig.journalSaveFile.c_str());
        g_journalLogFailureReported = true;
        return nullptr;
    }
    // A success re-arms the report, so a later failure to open is logged again.
    g_journalLogFailureReported = false;
    return g_journalLog;
}

void WriteBytes(FILE* file, const void* bytes, size_t size)
{
    if (size == 0)
        return;
    // Flushing after each line hands it to the system at once, so a later crash of the client does
    // not lose it.
    if (FileManager::Write(bytes, 1, size, file) != size || std::fflush(file) != 0)
        LogError("journal log \"%s\": a line could not be written", g_clientConfig.journalSaveFile.c_str());
}

// UTF-16 units in little-endian order, then the units 0x000A and 0x000D.
void WriteWideLine(FILE* file, std::u16string_view units)
{
    std::vector<uint8_t> bytes;
    bytes.reserve(units.size() * 2 + 4);
    // Splitting by mask and shift fixes the byte order whatever the host uses: 0x20AC is stored as
    // AC 20.
    const auto put = [&bytes](char16_t unit)
    {
        bytes.push_back(static_cast<uint8_t>(unit & 0xFF));
        bytes.push_back(static_cast<uint8_t>(unit >> 8));
    };
    for (const char16_t unit : units)
        put(unit);
    put(u'\n');
    put(u'\r');
    WriteBytes(file, bytes.data(), bytes.size());
}

void RefreshJournalViews()
{
    // The journal window and the mahjong game journal scroll to the new line; neither is built yet.
}

} // namespace

void InitJournal()
{
    FreeEntries();
    ResetBarkPrefix();
}

void DestroyJournal()
{
    FreeEntries();
    CloseJournalLog();
}

void CloseJournalLog()
{
    if (g_journalLog != nullptr)
        FileManager::Close(g_journalLog);
    // Clearing the handle makes a second close harmless and lets the next logged line open the
    // file again.
    g_journalLog = nullptr;
}

int32_t AddJournalEntryA(const char* text, uint16_t hue)
{
    DropOldestWhenFull();
    auto* const entry = new JournalEntry;
    entry->text = text != nullptr ? text : "";
    entry->hue = hue;
    int32_t width = 0;
    // Measures the entry's own copy, which is "" for a null text. Height and vertical offset are
    // kept with the entry; the width is dropped.
    static_cast<void>(MeasureAsciiText(kJournalAsciiFont, entry->text.c_str(), width, entry->height,
                                       entry->verticalOffset));
    return Append(entry);
}

int32_t AddJournalEntryW(const char16_t* text, uint16_t hue)
{
    DropOldestWhenFull();
    auto* const entry = new JournalEntry;
    entry->wide = text != nullptr ? text : u"";
    entry->hue = hue;
    entry->isUnicode = 1;
    int32_t width = 0;
    MeasureUnicodeLine(entry->wide.c_str(), width, entry->height, entry->verticalOffset);
    return Append(entry);
}

void WriteJournalLogA(const char* text)
{
    FILE* const file = OpenJournalLog();
    if (file == nullptr)
        return;
    const std::string line = text != nullptr ? text : "";
    if (GetToggleOption(u"JournalSaveUnicode") != 0)
    {
        std::u16string wide;
        // The step through uint8_t stops sign extension: where char is signed, byte 0xE9 would
        // otherwise become 0xFFE9 instead of 0x00E9.
        for (const char byte : line)
            wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(byte)));
        WriteWideLine(file, wide);
        return;
    }
    const std::string withEnd = line + "\n";
    WriteBytes(file, withEnd.data(), withEnd.size());
}

void WriteJournalLogW(const char16_t* text)
{
    FILE* const file = OpenJournalLog();
    if (file == nullptr)
        return;
    const std::u16string_view units = text != nullptr ? std::u16string_view(text) : std::u16string_view();
    if (GetToggleOption(u"JournalSaveUnicode") != 0)
    {
        WriteWideLine(file, units);
        return;
    }
    // Units from 128 up have no place in the 8-bit log and are left out, so 0x0041 0x00E9 is
    // written as "A" and a newline.
    std::string narrow;
    for (const char16_t unit : units)
        if (unit < 128)
            narrow.push_back(static_cast<char>(unit));
    narrow.push_back('\n');
    WriteBytes(file, narrow.data(), narrow.size());
}

void AddJournalLineA(const char* text, uint16_t hue)
{
    if (g_journalSuppressed)
        return;
    static_cast<void>(AddJournalEntryA(text, hue));
    WriteJournalLogA(text);
    RefreshJournalViews();
}

void AddJournalLineW(const char16_t* text, uint16_t hue)
{
    if (g_journalSuppressed)
        return;
    static_cast<void>(AddJournalEntryW(text, hue));
    WriteJournalLogW(text);
    RefreshJournalViews();
}
