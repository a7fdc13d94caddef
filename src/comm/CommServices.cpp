#include "comm/CommServices.h"

#include "app/Log.h"
#include "app/MainWindow.h"
#include "gump/GumpManager.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "platform/Keys.h"
#include "platform/Text.h"
#include "world/Walking.h"

#include <array>
#include <cstdio>

CSpeechEntry* g_speechEntry = nullptr;

namespace
{

std::string g_lastSystemMessage;
bool g_journalReady = false;
bool g_translationLinkUp = false;
char g_clientLanguageCode[4] = "enu";

} // namespace

void ShowSystemMessage(uint16_t hue, int32_t font, const char* text)
{
    g_lastSystemMessage = text != nullptr ? text : "";
    LogMessage("system message (hue %u, font %d): %s", hue, font, g_lastSystemMessage.c_str());
}

const std::string& LastSystemMessage()
{
    return g_lastSystemMessage;
}

void InitJournal()
{
    g_journalReady = true;
}

void DestroyJournal()
{
    CloseJournalLog();
    g_journalReady = false;
}

void CloseJournalLog() {}

CSpeechEntry::CSpeechEntry()
{
    FocusMainWindow();
}

void CSpeechEntry::HandleChar(char16_t character)
{
    constexpr size_t kMaxLine = 240;
    if (character == u'\r')
        m_text.clear(); // Enter sends; nothing to send to yet
    else if (character == u'\b')
    {
        if (!m_text.empty())
            m_text.pop_back();
    }
    else if (character >= u' ' && m_text.size() < kMaxLine)
        m_text.push_back(character);
}

int32_t CSpeechEntry::HandleKeyDown(uint8_t virtualKey, uint32_t keyData)
{
    // The window procedure recorded the modifiers of this very key message.
    const platform::ModifierState modifiers = MainWindow().modifiers;
    if (modifiers.alt && (virtualKey == platform::kVkF1 + 3 || virtualKey == platform::kVkTab))
        return 0;
    if (!g_inWorld || g_modalGump != nullptr)
        return 1;
    // Page Up, Page Down, End, Home, Left, Up, Right, Down: one step each, Control running.
    static constexpr int32_t kWalkDirections[] = {1, 3, 5, 7, 6, 0, 2, 4};
    if (virtualKey >= platform::kVkPageUp && virtualKey <= platform::kVkDown)
    {
        RequestKeyWalk(kWalkDirections[virtualKey - platform::kVkPageUp], keyData, modifiers.ctrl);
        return 1;
    }
    // The history keys (Ctrl+Q, Ctrl+W) come with the history.
    return 0;
}

void CSpeechEntry::AnswerPromptA(const char* /*text*/)
{
    m_text.clear();
}

void CreateSpeechEntry()
{
    if (g_speechEntry == nullptr)
        g_speechEntry = new CSpeechEntry();
}

void DeleteSpeechEntry()
{
    delete g_speechEntry;
    g_speechEntry = nullptr;
}

void RedrawSpeechEntry() {}

bool SendKeyToSpeechEntry(uint32_t code)
{
    if (g_speechEntry == nullptr || code > 0xFFFF)
        return false;
    g_speechEntry->HandleChar(static_cast<char16_t>(code));
    return true;
}

void FocusMainWindow() {}

void SendHelpRequestPacket()
{
    std::array<uint8_t, 260> buffer{};
    static_cast<void>(SendPacket(BuildHelpRequestPacket(buffer, 0, "")));
}

void InitTranslationLink()
{
    g_translationLinkUp = true;
}

void SetClientLanguageCode(const char* code)
{
    std::snprintf(g_clientLanguageCode, sizeof g_clientLanguageCode, "%s", code != nullptr ? code : "");
}

const char* GetClientLanguageCode()
{
    return g_clientLanguageCode;
}

void PollTranslationServer() {}

void StopTranslationLink()
{
    g_translationLinkUp = false;
}

namespace
{

IncomingSpeech g_lastSpeech;

} // namespace

void ShowIncomingSpeechW(const IncomingSpeech& speech)
{
    g_lastSpeech = speech;
    const std::string text = platform::Utf16ToUtf8(speech.text);
    LogMessage("%s: %s", speech.name.c_str(), text.c_str());
}

const IncomingSpeech& LastIncomingSpeech()
{
    return g_lastSpeech;
}
