#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CSpeechLineGump;

// The speech entry line: what the player types while no window has the keyboard focus. Up to 128 characters
// and a speech mode; single-character prefixes switch the mode, Enter sends the line (speech, a party or
// game-master command, or the answer to a pending prompt), Ctrl+Q and Ctrl+W walk the last 50 lines, and
// the eight navigation keys walk.

inline constexpr int32_t kSpeechLineLimit = 128;
inline constexpr int32_t kPartyLineLimit = 116;
inline constexpr int32_t kSpeechHistorySize = 50;

enum SpeechMode : int32_t
{
    kSpeechModeNormal = 0,
    kSpeechModeEmote = 2,
    kSpeechModeGameMasterCommand = 5,
    kSpeechModeWhisper = 8,
    kSpeechModeYell = 9,
    kSpeechModeParty = 11,
    kSpeechModeGuild = 13,
    kSpeechModeAlliance = 14,
    kSpeechModeGameMaster = 15,
};

class CSpeechEntry
{
public:
    CSpeechEntry();
    ~CSpeechEntry();
    CSpeechEntry(const CSpeechEntry&) = delete;
    CSpeechEntry& operator=(const CSpeechEntry&) = delete;

    // 1 when the key was used, 0 to let the window procedure go on.
    [[nodiscard]] int32_t HandleKeyDown(uint8_t virtualKey, uint32_t keyData);
    void HandleChar(char16_t character);
    void Redraw();
    // Once a frame while FrameCounter is on: the line's text again, so the rate stays current.
    void RenderFrameCounter();
    // Answer type 1 answered, 0 cancelled.
    void AnswerPromptA(uint32_t answerType, const char* text);
    void AnswerPrompt(uint32_t answerType, const char16_t* text);

    [[nodiscard]] const std::u16string& Text() const { return m_text; }
    [[nodiscard]] int32_t Mode() const { return m_mode; }
    [[nodiscard]] CSpeechLineGump* LineGump() const { return m_lineGump; }
    // The line as last shown: the mode's prefix, the text and the cursor.
    [[nodiscard]] const std::u16string& ShownLine() const { return m_shownLine; }

private:
    struct HistoryEntry
    {
        std::u16string text;
        int32_t mode = 0;
    };

    void Append(char16_t character, bool glyphTest);
    void Send();
    void Clear();
    void RunGameMasterCommand();
    void RunPartyCommand();

    std::u16string m_text;
    int32_t m_mode = kSpeechModeNormal;
    CSpeechLineGump* m_lineGump = nullptr;
    std::vector<HistoryEntry> m_history;
    int32_t m_historyPosition = 0;
    std::u16string m_shownLine;
};

extern CSpeechEntry* g_speechEntry;
extern int32_t g_speechHistoryNext;
extern bool g_speechHistoryRecalled;

void CreateSpeechEntry();
void DeleteSpeechEntry();
// Redraws the speech entry line when it exists (the focus routines).
void RedrawSpeechEntry();
// A typed character for the speech entry line; false when there is none. Escape cancels a pending prompt.
bool SendKeyToSpeechEntry(uint32_t code);
// Gives the keyboard focus back to the main window.
void FocusMainWindow();

// Skips leading blanks, copies the next word lower-cased (A-Z) into out (at most capacity - 1 characters,
// then a NUL) and returns the position after the word and one following blank.
const char* ReadLowerCaseWord(const char* text, char* out, size_t capacity);
