/*
 * Turns typed characters and keys into a speech line, shows it through a line gump and sends it on
 * Enter. HandleKeyDown sees a key first and deals with walking and history recall; characters then
 * arrive through SendKeyToSpeechEntry and HandleChar, which either switch the mode or go through
 * Append. Every line sent is stored in the history before it is routed to a pending prompt, a
 * game-master or party command, or ordinary speech. The text and the mode belong together: Redraw
 * derives the prefix, hue and cursor from them, so a change to either is followed by a Redraw to
 * become visible. The history position and the recall flag are globals that outlive the entry
 * object.
 */
#include "comm/SpeechEntry.h"

#include "app/MainWindow.h"
#include "app/OptionTables.h"
#include "comm/SpeechSending.h"
#include "comm/SystemMessages.h"
#include "comm/TranslationLink.h"
#include "core/ClientConfig.h"
#include "core/Log.h"
#include "data/AsciiFont.h"
#include "data/UnicodeFont.h"
#include "gump/GumpManager.h"
#include "net/GameConnection.h"
#include "net/PacketBuilders.h"
#include "net/Prompts.h"
#include "platform/Keys.h"
#include "windows/character/SpeechLineGump.h"
#include "world/Mobile.h"
#include "world/Walking.h"

#include <array>
#include <cstring>

// Owned by CreateSpeechEntry and DeleteSpeechEntry, and null outside that span, so the free
// functions below test it before use.
CSpeechEntry* g_speechEntry = nullptr;
// The history slot the next sent line goes to, from 0 to kSpeechHistorySize - 1. It is not reset
// when the entry is deleted, so it can be larger than the size of a new, empty history.
int32_t g_speechHistoryNext = 0;
// Set by a Ctrl+Q or Ctrl+W recall and cleared by the next character, which HandleChar drops.
bool g_speechHistoryRecalled = false;

namespace
{

constexpr uint16_t kGameMasterBody = 987;
// Compared with the width of the text alone; the mode prefix and the cursor are not counted.
constexpr int32_t kMaxLineWidth = 600;
constexpr int kGlyphFont = 3;
constexpr uint16_t kPartyHue = 1153;
constexpr uint16_t kGameMasterHue = 34;
constexpr uint16_t kCommandHue = 995;
// Applies where a byte answer is widened for a Unicode prompt; the other prompt replies are cut at
// 512.
constexpr size_t kMaxPromptUnits = 254;

// Reads the option on each call, so a change takes effect with the next character, redraw or send.
bool UnicodeSpeech()
{
    return GetToggleOption(u"UnicodeSpeech") != 0;
}

bool IsGameMasterBody()
{
    return g_playerMobile != nullptr && g_playerMobile->GetGraphic() == kGameMasterBody;
}

// Keeps the low byte of each unit, so the result has as many characters as the input has units.
// Units above 0xFF change meaning: U+0141 becomes 0x41, the letter A.
std::string Narrow(const std::u16string& text)
{
    std::string narrow;
    for (const char16_t unit : text)
        narrow.push_back(static_cast<char>(unit & 0xFF));
    return narrow;
}

// Null gives an empty string. The step through uint8_t prevents sign extension: where char is
// signed, byte 0xE9 would otherwise become U+FFE9 instead of U+00E9.
std::u16string Widen(const char* text)
{
    std::u16string wide;
    for (; text != nullptr && *text != 0; ++text)
        wide.push_back(static_cast<char16_t>(static_cast<uint8_t>(*text)));
    return wide;
}

const char16_t* ModePrefix(int32_t mode)
{
    switch (mode)
    {
    case kSpeechModeEmote:
        return u"Emote: ";
    case kSpeechModeGameMasterCommand:
        return u"C: ";
    case kSpeechModeWhisper:
        return u"Whisper: ";
    case kSpeechModeYell:
        return u"Yell: ";
    case kSpeechModeParty:
        return u"Party: ";
    case kSpeechModeGuild:
        return u"Guild: ";
    case kSpeechModeAlliance:
        return u"Alliance: ";
    case kSpeechModeGameMaster:
        return u"GM: ";
    default:
        return u"";
    }
}

// Whisper and yell have no hue of their own and take the speech hue along with normal speech.
uint16_t ModeHue(int32_t mode)
{
    switch (mode)
    {
    case kSpeechModeEmote:
        return g_clientConfig.emoteHue;
    case kSpeechModeGameMasterCommand:
        return kCommandHue;
    case kSpeechModeParty:
        return kPartyHue;
    case kSpeechModeGuild:
        return static_cast<uint16_t>(GetColorOption(u"GuildChatColor"));
    case kSpeechModeAlliance:
        return static_cast<uint16_t>(GetColorOption(u"AllianceChatColor"));
    case kSpeechModeGameMaster:
        return kGameMasterHue;
    default:
        return g_clientConfig.speechHue;
    }
}

// Measures with the same kind of font that HasGlyph tests, so the width limit and the glyph test
// follow the same option.
int32_t MeasureLine(const std::u16string& text)
{
    int32_t width = 0;
    if (UnicodeSpeech())
    {
        int32_t height = 0;
        int32_t baseline = 0;
        MeasureUnicodeLine(text.c_str(), width, height, baseline);
        return width;
    }
    int32_t height = 0;
    int32_t ascent = 0;
    static_cast<void>(MeasureAsciiText(kGlyphFont, Narrow(text).c_str(), width, height, ascent));
    return width;
}

bool HasGlyph(char16_t character)
{
    if (UnicodeSpeech())
        return HasUnicodeGlyph(character);
    // Units from 256 up are refused before the ASCII font is asked.
    return character < 256 && AsciiFontHasGlyph(kGlyphFont, character);
}

} // namespace

CSpeechEntry::CSpeechEntry() = default;

CSpeechEntry::~CSpeechEntry() = default;

int32_t CSpeechEntry::HandleKeyDown(uint8_t virtualKey, uint32_t keyData)
{
    // The window procedure recorded the modifiers of this very key message.
    const platform::ModifierState modifiers = MainWindow().modifiers;
    // Alt+F4 and Alt+Tab are tested before anything else, so they reach the window procedure even
    // outside the world or under a modal gump.
    if (modifiers.alt && (virtualKey == platform::kVkF1 + 3 || virtualKey == platform::kVkTab))
        return 0;
    // Outside the world or under a modal gump the key counts as used, so it neither walks nor
    // recalls a line.
    if (!g_inWorld || g_modalGump != nullptr)
        return 1;
    // Page Up, Page Down, End, Home, Left, Up, Right, Down: one step each, Control running.
    static constexpr int32_t kWalkDirections[] = {1, 3, 5, 7, 6, 0, 2, 4};
    // The eight navigation keys have consecutive codes in the order of the table, so the distance
    // from Page Up is the index: Up is the sixth key, index 5, direction 0.
    if (virtualKey >= platform::kVkPageUp && virtualKey <= platform::kVkDown)
    {
        RequestKeyWalk(kWalkDirections[virtualKey - platform::kVkPageUp], keyData, modifiers.ctrl);
        return 1;
    }
    const uint8_t q = platform::kVkLetterA + ('Q' - 'A');
    const uint8_t w = platform::kVkLetterA + ('W' - 'A');
    const uint8_t v = platform::kVkLetterA + ('V' - 'A');
    if (virtualKey != q && virtualKey != w && virtualKey != v)
        return 0;
    // V gets this far only to be reported as used; it never recalls a line.
    if (modifiers.ctrl && virtualKey != v && !m_history.empty())
    {
        const auto count = static_cast<int32_t>(m_history.size());
        // Q steps to older lines and W to newer ones, both wrapping around. After three sent lines
        // the position is 3: Q gives 2, the newest line, while W gives 0, the oldest.
        if (virtualKey == q)
            m_historyPosition = m_historyPosition <= 0 ? count - 1 : m_historyPosition - 1;
        else
            m_historyPosition = m_historyPosition >= count - 1 ? 0 : m_historyPosition + 1;
        // The position is copied from g_speechHistoryNext, which can exceed the count when the
        // entry was created anew. With a position of 8 and one stored line, Q gives 7 and the
        // clamp brings it to 0.
        m_historyPosition = std::clamp(m_historyPosition, 0, count - 1);
        const HistoryEntry& entry = m_history[static_cast<size_t>(m_historyPosition)];
        // The recalled line replaces whatever was being typed, and its mode comes back with it, so
        // no prefix has to be typed again.
        m_text = entry.text;
        m_mode = entry.mode;
        Redraw();
        // The key press that recalled the line also produces a character, which must not end up in
        // the recalled text.
        g_speechHistoryRecalled = true;
    }
    return 1;
}

// Ends both a sent line and an answered prompt. The history and its position stay as they are.
void CSpeechEntry::Clear()
{
    m_text.clear();
    m_mode = kSpeechModeNormal;
    Redraw();
}

// Adds one character or silently refuses it; the tests run from the length limit to the measured
// width, and the line is redrawn only when something was added.
void CSpeechEntry::Append(char16_t character, bool glyphTest)
{
    // The limit follows the current mode, so the same text can have room in normal speech and be
    // full in party mode, at 116 characters instead of 128.
    const auto limit = static_cast<size_t>(m_mode == kSpeechModeParty ? kPartyLineLimit : kSpeechLineLimit);
    if (m_text.size() >= limit)
        return;
    // A unit above 0xFF would lose its high byte in Narrow and be sent as a different character.
    if (!UnicodeSpeech() && character > 0xFF)
        return;
    if (glyphTest && !HasGlyph(character))
        return;
    // The width is taken before the new character is added, so the last accepted character may
    // carry the line past the limit.
    if (MeasureLine(m_text) >= kMaxLineWidth)
        return;
    m_text.push_back(character);
    Redraw();
}

// Handles editing keys and mode prefixes first; what remains is text for Append. Two kinds of
// prefix exist: some act at once on an empty line, others only when a space follows them.
void CSpeechEntry::HandleChar(char16_t character)
{
    if (!g_inWorld)
        return;
    // Swallows exactly one character after a recall.
    if (g_speechHistoryRecalled)
    {
        g_speechHistoryRecalled = false;
        return;
    }
    const bool empty = m_text.empty();
    switch (character)
    {
    case u'\b':
        if (!empty)
        {
            m_text.pop_back();
            // Deleting the last character ends emote, whisper, yell and command mode, but party,
            // guild, alliance and game-master mode stay on, so several lines can be typed in a row
            // without repeating the prefix.
            if (m_text.empty() && m_mode != kSpeechModeParty && m_mode != kSpeechModeGuild &&
                m_mode != kSpeechModeAlliance && m_mode != kSpeechModeGameMaster)
                m_mode = kSpeechModeNormal;
        }
        else if (m_mode == kSpeechModeParty || m_mode == kSpeechModeGuild || m_mode == kSpeechModeAlliance)
            m_mode = kSpeechModeNormal;
        Redraw();
        return;
    case u'\r':
    case u'\n':
        // Enter on an empty line only returns to normal mode. Nothing is sent or stored, and a
        // pending prompt stays pending.
        if (empty)
        {
            m_mode = kSpeechModeNormal;
            Redraw();
            return;
        }
        Send();
        return;
    case u' ':
        // A prefix counts only as the sole character before the space: typing a colon and a space
        // gives an empty line in emote mode, while "a: " remains text.
        if (m_text.size() == 1)
        {
            int32_t mode = -1;
            switch (m_text[0])
            {
            case u'!':
                mode = kSpeechModeYell;
                break;
            // The apostrophe leads back to normal speech from another mode.
            case u'\'':
                mode = kSpeechModeNormal;
                break;
            case u':':
                mode = kSpeechModeEmote;
                break;
            case u';':
                mode = kSpeechModeWhisper;
                break;
            // The backslash can be in the line as text because the immediate switch below is off
            // while IgnoreGuildChat is set; the same holds for the bar and IgnoreAllianceChat.
            case u'\\':
                mode = kSpeechModeGuild;
                break;
            case u'|':
                mode = kSpeechModeAlliance;
                break;
            case u'[':
                mode = g_gmNoticeShown ? kSpeechModeGameMaster : -1;
                break;
            default:
                break;
            }
            // With -1 no prefix was recognised and the space is added like any other.
            if (mode >= 0)
            {
                m_mode = mode;
                m_text.clear();
                Redraw();
                return;
            }
        }
        // The space skips the glyph test, so it is accepted even if the font has no glyph for it.
        Append(character, false);
        return;
    default:
        break;
    }
    // These prefixes act without a space and are not kept in the text. On a line that already has
    // text the same characters are ordinary input.
    if (empty)
    {
        if (character == u'/')
        {
            m_mode = kSpeechModeParty;
            Redraw();
            return;
        }
        if (character == u'\\' && GetToggleOption(u"IgnoreGuildChat") == 0)
        {
            m_mode = kSpeechModeGuild;
            Redraw();
            return;
        }
        if (character == u'|' && GetToggleOption(u"IgnoreAllianceChat") == 0)
        {
            m_mode = kSpeechModeAlliance;
            Redraw();
            return;
        }
        if (character == u'[' && g_gmNoticeShown)
        {
            m_mode = kSpeechModeGameMaster;
            Redraw();
            return;
        }
        if ((character == u'.' || character == u'=') && IsGameMasterBody())
        {
            m_mode = kSpeechModeGameMasterCommand;
            return;
        }
    }
    if (character < u' ')
        return; // other control characters are not text
    // The three command characters are accepted even when the current font has no glyph for them.
    const bool glyphTest = character != u'/' && character != u'.' && character != u'=';
    Append(character, glyphTest);
}

// Stores the line first, so prompt answers and commands can be recalled as well as speech.
void CSpeechEntry::Send()
{
    // Copies the text, because m_text is still needed for sending below.
    HistoryEntry entry{m_text, m_mode};
    // The history grows until it holds 50 lines and then overwrites the oldest. The index in the
    // other branch is always valid: either the history is full and the slot is below 50, or the
    // slot is already below the current size.
    if (m_history.size() < static_cast<size_t>(kSpeechHistorySize) &&
        static_cast<size_t>(g_speechHistoryNext) >= m_history.size())
        m_history.push_back(std::move(entry));
    else
        m_history[static_cast<size_t>(g_speechHistoryNext)] = std::move(entry);
    // Slot 49 is followed by slot 0.
    g_speechHistoryNext = (g_speechHistoryNext + 1) % kSpeechHistorySize;
    // Places the recall position just behind the newest line, so the first Ctrl+Q after sending
    // brings that line back.
    m_historyPosition = g_speechHistoryNext;

    // A pending prompt takes the line whatever its mode. The answer functions clear the line
    // themselves, hence the return before Clear.
    if (g_promptPending)
    {
        if (UnicodeSpeech())
            AnswerPrompt(1, m_text.c_str());
        else
            AnswerPromptA(1, Narrow(m_text).c_str());
        return;
    }
    const auto length = static_cast<int32_t>(m_text.size());
    if (m_mode == kSpeechModeGameMasterCommand)
    {
        // Tested again at sending time, since the mode may come from a recalled line and the body
        // may have changed since. Without the body the line is cleared and not sent.
        if (IsGameMasterBody())
            RunGameMasterCommand();
    }
    else if (m_mode == kSpeechModeParty)
        RunPartyCommand();
    else if (UnicodeSpeech())
        SendSpeechW(m_text.c_str(), length, static_cast<uint8_t>(m_mode));
    else
    {
        // Narrow yields one byte per unit, so the length taken from m_text is right for this
        // string too.
        const std::string narrow = Narrow(m_text);
        SendSpeechA(narrow.c_str(), length, static_cast<uint8_t>(m_mode));
    }
    Clear();
}

// Runs "next" and the session words here and passes any other command on as speech.
void CSpeechEntry::RunGameMasterCommand()
{
    const std::string line = Narrow(m_text);
    std::array<char, 64> word{};
    // The returned pointer points into line, so line must stay alive and unchanged while rest is
    // used.
    const char* const rest = ReadLowerCaseWord(line.c_str(), word.data(), word.size());
    const std::string command = word.data();
    if (command == "next")
    {
        std::array<uint8_t, 300> buffer{};
        // At most 250 characters after the command word go into the packet.
        static_cast<void>(
            SendPacket(BuildTextCommandPacket(buffer, 0xDA, std::string_view(rest).substr(0, 250))));
        return;
    }
    if (command == "con" || command == "dis" || command == "sw")
    {
        // The shard sessions' menu and switch are not part of this client yet.
        LogMessage("game-master command \"%s\" needs the shard session menu; nothing done", command.c_str());
        return;
    }
    // HandleChar consumed the leading character when it switched the mode, so "=" is put in front
    // again, also when the player typed a period. The line goes out as type 0, not as the mode's
    // number.
    const std::string speech = "=" + line;
    SendSpeechA(speech.c_str(), static_cast<int32_t>(speech.size()), 0);
}

// Answers with local system messages. Text that is no known command, or a tell to a slot from 1 to
// 10, is shown back to the player as a note.
void CSpeechEntry::RunPartyCommand()
{
    // The party roster is not part of this client yet: the player is never in a party and has no invitation.
    const std::string line = Narrow(m_text);
    std::array<char, 64> word{};
    // Only the command word is lower-cased; the notes are cut from line and keep the player's
    // capitals.
    const char* const rest = ReadLowerCaseWord(line.c_str(), word.data(), word.size());
    std::string command = word.data();
    // "t" followed by a number 1..9 is the tell "t1".."t9".
    if (command == "t" && rest[0] >= '1' && rest[0] <= '9' && (rest[1] == 0 || rest[1] == ' '))
        command = std::string("t") + rest[0];
    const auto note = [](const std::string& text)
    {
        const std::string message = "Note to self: " + text;
        ShowSystemMessage(0, 3, message.c_str());
    };
    if (command == "rem")
        ShowSystemMessage(0, 3, "You are not in a party.");
    else if (command == "accept" || command == "decline")
        ShowSystemMessage(0, 3, "No one has invited you to be in a party.");
    else if (command == "add" || command == "quit" || command == " " || command == "list")
    {
        // Adding and leaving ask the party system, which is not built.
    }
    else if (command.size() >= 2 && command.size() <= 3 && command[0] == 't' && command[1] >= '1' &&
             command[1] <= '9' && (command.size() == 2 || (command[1] == '1' && command[2] == '0')))
    {
        // The message starts at unit 3 ("t10": 4), one further for each space after the "t".
        size_t start = command.size() == 3 ? 4 : 3;
        // For "t 3 hi" the one space after the "t" moves the start from 3 to 4, the position of
        // "hi"; "t3 hi" stays at 3.
        for (size_t index = 1; index < line.size() && line[index] == ' '; ++index)
            ++start;
        // A tell without a message, such as "t3", gives an empty note instead of reading past the
        // end.
        note(start < line.size() ? line.substr(start) : std::string());
    }
    else
        note(line);
}

// Builds the visible line from the mode and the text, and creates the line gump when there is none
// alive.
void CSpeechEntry::Redraw()
{
    // The cursor shows only while no gump has the focus, which is why focus changes have to
    // trigger a redraw.
    const bool cursor = !IsLiveObject(g_focusGump);
    std::u16string shown = ModePrefix(m_mode);
    if (m_mode == kSpeechModeParty && m_text.size() >= 2 && (m_text[0] == u't' || m_text[0] == u'T') &&
        m_text[1] >= u'1' && m_text[1] <= u'9')
    {
        // A tell: the roster member's name comes with the party roster; without it, the slot number.
        size_t digits = 1;
        int32_t slot = m_text[1] - u'0';
        // Slot 10 must be recognised by its second digit, or "t10" would show as slot 1 with a
        // message starting with 0.
        if (m_text.size() >= 3 && m_text[1] == u'1' && m_text[2] == u'0')
        {
            digits = 2;
            slot = 10;
        }
        // Skips the letter, the digits and the blanks: "t10 hi" is shown as "Tell [10]: hi". At
        // the end of the text the start equals its size, for which substr returns an empty string.
        size_t start = 1 + digits;
        while (start < m_text.size() && m_text[start] == u' ')
            ++start;
        shown = u"Tell [" + Widen(std::to_string(slot).c_str()) + u"]: " + m_text.substr(start);
    }
    else
        shown += m_text;
    if (cursor)
        shown += u'_';
    m_shownLine = shown;
    const uint16_t hue = ModeHue(m_mode);
    // Party lines are drawn with the Unicode font even when the UnicodeSpeech option is off.
    const bool unicode = UnicodeSpeech() || m_mode == kSpeechModeParty;
    // The gump can be gone although the pointer is still set, so it is checked for life and not
    // just for null.
    if (!IsLiveObject(m_lineGump))
    {
        m_lineGump = unicode ? new CSpeechLineGump(shown.c_str(), hue, kSpeechFont, true)
                             : new CSpeechLineGump(Narrow(shown).c_str(), hue, kSpeechFont);
        return;
    }
    if (unicode)
        m_lineGump->SetUnicodeText(shown.c_str(), hue, kSpeechFont);
    else
        m_lineGump->SetText(Narrow(shown).c_str(), hue, kSpeechFont);
}

// Refreshes an existing line gump only; creating one is left to Redraw.
void CSpeechEntry::RenderFrameCounter()
{
    if (IsLiveObject(m_lineGump))
        m_lineGump->SetText(Narrow(m_text).c_str(), g_clientConfig.speechHue, kSpeechFont);
}

// Answers from byte text: a Unicode prompt gets it widened, a text prompt gets the bytes as they
// are. Null counts as an empty answer. The line is cleared in both cases, so a cancelled prompt
// also discards what was typed.
void CSpeechEntry::AnswerPromptA(uint32_t answerType, const char* text)
{
    const std::string answer = text != nullptr ? text : "";
    std::array<uint8_t, 1100> buffer{};
    if (g_promptIsUnicode)
    {
        const std::u16string wide = Widen(answer.substr(0, kMaxPromptUnits).c_str());
        static_cast<void>(SendPacket(BuildUnicodePromptReplyPacket(
            buffer, g_promptSerial, g_promptId, answerType, GetClientLanguageCode(), wide)));
        g_promptIsUnicode = false;
    }
    else
        static_cast<void>(SendPacket(BuildTextPromptReplyPacket(buffer, g_promptSerial, g_promptId,
                                                                answerType, answer.substr(0, 512))));
    // Cleared after the packet is built, so from here on Enter sends speech again.
    g_promptPending = false;
    Clear();
}

// The counterpart for UTF-16 text, with the same closing steps: pending flag off, line cleared.
void CSpeechEntry::AnswerPrompt(uint32_t answerType, const char16_t* text)
{
    const std::u16string answer = text != nullptr ? text : u"";
    // 512 units of UTF-16 are 1024 bytes, which leaves 76 bytes of the buffer for the other
    // fields.
    std::array<uint8_t, 1100> buffer{};
    if (g_promptIsUnicode)
    {
        static_cast<void>(SendPacket(BuildUnicodePromptReplyPacket(
            buffer, g_promptSerial, g_promptId, answerType, GetClientLanguageCode(),
            std::u16string_view(answer).substr(0, 512))));
        g_promptIsUnicode = false;
    }
    else
    {
        // A text prompt gets ASCII only: units from 128 up are left out here, not cut to their low
        // byte as Narrow does.
        std::string narrow;
        for (const char16_t unit : answer)
            if (unit < 128)
                narrow.push_back(static_cast<char>(unit));
        static_cast<void>(SendPacket(BuildTextPromptReplyPacket(
            buffer, g_promptSerial, g_promptId, answerType, std::string_view(narrow).substr(0, 512))));
    }
    g_promptPending = false;
    Clear();
}

// Calling it again keeps the existing entry with its text and history.
void CreateSpeechEntry()
{
    if (g_speechEntry == nullptr)
        g_speechEntry = new CSpeechEntry();
    FocusMainWindow();
}

// The stored lines go with the object. Resetting the pointer makes later keys and redraws do
// nothing instead of touching freed memory.
void DeleteSpeechEntry()
{
    delete g_speechEntry;
    g_speechEntry = nullptr;
}

void RedrawSpeechEntry()
{
    if (g_speechEntry != nullptr)
        g_speechEntry->Redraw();
}

bool SendKeyToSpeechEntry(uint32_t code)
{
    // Larger codes are refused because the cast to char16_t would turn them into other characters.
    if (g_speechEntry == nullptr || code > 0xFFFF)
        return false;
    // Escape counts as used even without a pending prompt and never reaches HandleChar, so it
    // leaves the typed line alone in that case.
    if (code == platform::kVkEscape)
    {
        if (g_promptPending)
            g_speechEntry->AnswerPromptA(0, "");
        return true;
    }
    g_speechEntry->HandleChar(static_cast<char16_t>(code));
    return true;
}

void FocusMainWindow()
{
    // The platform window keeps the keyboard for the whole run; typed characters reach the speech entry
    // line whenever no gump holds the focus.
}

const char* ReadLowerCaseWord(const char* text, char* out, size_t capacity)
{
    // Terminated before the null test, so the caller gets an empty word even for null text.
    if (out != nullptr && capacity > 0)
        out[0] = 0;
    if (text == nullptr)
        return text;
    while (*text == ' ' || *text == '\t')
        ++text;
    size_t length = 0;
    while (*text != 0 && *text != ' ' && *text != '\t')
    {
        // One place is kept for the NUL: a buffer of 64 takes 63 characters. The rest of a longer
        // word is skipped, so the returned position is still behind the whole word.
        if (out != nullptr && length + 1 < capacity)
        {
            const char c = *text;
            out[length++] = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        }
        ++text;
    }
    if (out != nullptr && capacity > 0)
        out[length] = 0;
    // Only one blank is taken; any further blanks stay at the start of the returned text.
    if (*text == ' ' || *text == '\t')
        ++text;
    return text;
}
