#pragma once

#include <cstdint>
#include <string>

// The communication services the shell and the gump framework use: system messages, the journal, the
// speech entry line (it takes the typed characters that no gump has the focus for), the help request and
// the translation link. Until the communication subsystem is built these keep the least
// state their callers read.

// An unowned system message; for now it goes to the diagnostic log.
void ShowSystemMessage(uint16_t hue, int32_t font, const char* text);
// The last system message shown (tests).
[[nodiscard]] const std::string& LastSystemMessage();

// A line of speech from the server (packet 0xAE). Until the speech overhead and journal are built, the line
// goes to the diagnostic log and is kept as the last one heard.
struct IncomingSpeech
{
    uint32_t serial = 0;
    uint16_t graphic = 0;
    uint8_t type = 0;
    uint16_t hue = 0;
    uint16_t font = 0;
    std::string language; // up to 4 characters
    std::string name;     // up to 30 characters
    std::u16string text;
};
void ShowIncomingSpeechW(const IncomingSpeech& speech);
// The last line heard (tests).
[[nodiscard]] const IncomingSpeech& LastIncomingSpeech();

void InitJournal();
void DestroyJournal(); // exit handler: closes the open journal log file, if any
void CloseJournalLog();

// The speech entry line: one instance made by start-up after the game area, deleted at shut-down.
class CSpeechEntry
{
public:
    CSpeechEntry();
    CSpeechEntry(const CSpeechEntry&) = delete;
    CSpeechEntry& operator=(const CSpeechEntry&) = delete;

    void HandleChar(char16_t character);
    // Non-zero when the line used the key.
    [[nodiscard]] int32_t HandleKeyDown(uint8_t virtualKey, uint32_t keyData);
    void AnswerPromptA(const char* text);

    [[nodiscard]] const std::u16string& Text() const { return m_text; }

private:
    std::u16string m_text;
};

extern CSpeechEntry* g_speechEntry;
void CreateSpeechEntry();
void DeleteSpeechEntry();
// Redraws the speech entry line when it exists.
void RedrawSpeechEntry();
// A character, Backspace, Tab, Enter or Escape for the speech entry line; false when there is none.
bool SendKeyToSpeechEntry(uint32_t code);

// Gives the keyboard focus back to the main window.
void FocusMainWindow();

void SendHelpRequestPacket();

void InitTranslationLink();
// The client's language code for the speech packets and the link (up to 3 characters).
void SetClientLanguageCode(const char* code);
[[nodiscard]] const char* GetClientLanguageCode();
void PollTranslationServer();
void StopTranslationLink(); // exit handler
